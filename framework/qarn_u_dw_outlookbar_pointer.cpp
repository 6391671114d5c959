// The navigation bar's pointer handling and the opening of an item's window.
#include "framework/qarn_u_dw_outlookbar.h"

qint32 qarn_u_dw_outlookbar::qarn_lbuttonup(int, int, qint32, rt::ui::DwObjectRef*) { return 0; }
qint32 qarn_u_dw_outlookbar::qarn_mousemove(quint32, int, int) { return 0; }
void qarn_u_dw_outlookbar::qarn_itemclicked(qint32, qint32, qint16) {}
void qarn_u_dw_outlookbar::qarn_rbuttondown_icon(int, int, qint32, rt::ui::DwObjectRef*, qint32) {}

// Passes the click on to qarn_u_dw with all four arguments unchanged and hands back its result, so
// what the caller sees is decided there and not in this class.
qint32 qarn_u_dw_outlookbar::clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    return qarn_u_dw::clicked(xpos, ypos, row, dwo);
}

// Takes the same path as clicked for the right button: the result of qarn_u_dw goes back as it is,
// and a change there shows here too.
qint32 qarn_u_dw_outlookbar::rbuttondown(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    return qarn_u_dw::rbuttondown(xpos, ypos, row, dwo);
}

bool qarn_u_dw_outlookbar::of_is_windowopen(const QString&) { return false; }
bool qarn_u_dw_outlookbar::of_is_sheetopen(const QString&) { return false; }
bool qarn_u_dw_outlookbar::of_is_first_sheet(const QString&) { return false; }
bool qarn_u_dw_outlookbar::of_set_sheet_min(const QString&) { return false; }
bool qarn_u_dw_outlookbar::of_close_sheet(const QString&) { return false; }
