/*
 * Shows the database-error log in a text control that the constructor creates, open fills and
 * resize lays out.
 */
#include "framework/app/qarn_w_view_dberrorlog.h"

#include "framework/app/qarn_logviewer.h"
#include "runtime/ui/windows.h"

qarn_w_view_dberrorlog::qarn_w_view_dberrorlog(QObject* parent) : w_main(parent)
{
    setText(QStringLiteral("数据库错误日志查看"));
    mle_1 = qarn_logviewer_create(this);
}

qint32 qarn_w_view_dberrorlog::open()
{
    const qint32 result = w_main::open();
    const std::optional<QString> text = qarn_logviewer_read(QStringLiteral("dberror1.log"));
    // No value closes the sheet, while an empty text is still a value and shows an empty page. The
    // base class's result is returned in both cases.
    if (!text) {
        rt::ui::close(this);
        return result;
    }
    mle_1->setText(*text);
    return result;
}

qint32 qarn_w_view_dberrorlog::resize(quint32 sizetype, int newwidth, int newheight)
{
    const qint32 result = w_main::resize(sizetype, newwidth, newheight);
    qarn_logviewer_layout(this, mle_1);
    return result;
}
