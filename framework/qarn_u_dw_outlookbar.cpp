/*
 * Gives the bar its starting size, tab position and view object.
 */
#include "framework/qarn_u_dw_outlookbar.h"

qarn_u_dw_outlookbar::qarn_u_dw_outlookbar(QObject* parent) : rt::ui::DataWindow(parent)
{
    setSize(402, 1352);
    setTabOrder(1);
    setDataObject(QStringLiteral("d_outlookbar_view"));
}
