#include "framework/app/qarn_n_cst_errorlog.h"

#include "framework/app/qarn_logfile.h"
#include "runtime/sysobjects.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

void qarn_n_cst_errorlog::qarn_systemerror_log()
{
    const rt::Error* error = rt::error();
    const QString text = QStringLiteral("错误类别：systemerror") + kCrLf
                         + QStringLiteral("错 误 号：") + QString::number(error->number()) + kCrLf
                         + QStringLiteral("窗口菜单：") + error->windowMenu() + kCrLf
                         + QStringLiteral("对    象：") + error->object() + kCrLf
                         + QStringLiteral("事    件：") + error->objectEvent() + kCrLf
                         + QStringLiteral("行    号：") + QString::number(error->line()) + kCrLf
                         + QStringLiteral("错误信息：") + error->text();
    of_write_log(text);
}

void qarn_n_cst_errorlog::qarn_error_log(quint16 errornumber, const QString& errortext,
                                         const QString& errorwindowmenu, const QString& errorobject,
                                         const QString& errorscript, quint16 errorline)
{
    const QString text = QStringLiteral("错误类别：error") + kCrLf
                         + QStringLiteral("错 误 号：") + QString::number(errornumber) + kCrLf
                         + QStringLiteral("窗口菜单：") + errorwindowmenu + kCrLf
                         + QStringLiteral("对    象：") + errorobject + kCrLf
                         + QStringLiteral("代    码：") + errorscript + kCrLf
                         + QStringLiteral("行    号：") + QString::number(errorline) + kCrLf
                         + QStringLiteral("错误信息：") + errortext;
    of_write_log(text);
}

bool qarn_n_cst_errorlog::of_write_log(const QString& as_logtext)
{
    return qarn_write_logentry(QStringLiteral("error1.log"), QStringLiteral("error2.log"), as_logtext);
}
