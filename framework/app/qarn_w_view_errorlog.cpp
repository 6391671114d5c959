/*
 * Shows the application-error log in a text control that the constructor creates, open fills and
 * resize lays out.
 */
#include "framework/app/qarn_w_view_errorlog.h"

#include "framework/app/qarn_logviewer.h"
#include "runtime/ui/windows.h"

qarn_w_view_errorlog::qarn_w_view_errorlog(QObject* parent) : w_main(parent)
{
    setText(QStringLiteral("应用错误日志查看"));
    mle_1 = qarn_logviewer_create(this);
}

qint32 qarn_w_view_errorlog::open()
{
    const qint32 result = w_main::open();
    // Read only here, so entries appended while the sheet is open do not appear in it.
    const std::optional<QString> text = qarn_logviewer_read(QStringLiteral("error1.log"));
    if (!text) {
        rt::ui::close(this);
        return result;
    }
    mle_1->setText(*text);
    return result;
}

qint32 qarn_w_view_errorlog::resize(quint32 sizetype, int newwidth, int newheight)
{
    const qint32 result = w_main::resize(sizetype, newwidth, newheight);
    // Runs after the base class has handled the new size.
    qarn_logviewer_layout(this, mle_1);
    return result;
}
