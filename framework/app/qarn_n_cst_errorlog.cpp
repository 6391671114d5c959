/*
 * Turns a run-time error into one labelled block of text and hands it to the framework's log-file
 * procedure. One method reads the global error object, the other takes the values of an error
 * event. Both join seven lines with qarn_crlf and pass them to of_write_log, which names the two
 * files.
 */
#include "framework/app/qarn_n_cst_errorlog.h"

#include "framework/app/qarn_logfile.h"
#include "runtime/sysobjects.h"

void qarn_n_cst_errorlog::qarn_systemerror_log()
{
    const rt::Error* error = rt::error();
    const QString text = QStringLiteral("错误类别：systemerror") + qarn_crlf + QStringLiteral("错 误 号：")
                         + QString::number(error->number()) + qarn_crlf + QStringLiteral("窗口菜单：")
                         + error->windowMenu() + qarn_crlf + QStringLiteral("对    象：") + error->object() + qarn_crlf
                         + QStringLiteral("事    件：") + error->objectEvent() + qarn_crlf
                         + QStringLiteral("行    号：") + QString::number(error->line()) + qarn_crlf
                         + QStringLiteral("错误信息：") + error->text();
    of_write_log(text);
}

void qarn_n_cst_errorlog::qarn_error_log(quint16 errornumber, const QString& errortext,
                                         const QString& errorwindowmenu, const QString& errorobject,
                                         const QString& errorscript, quint16 errorline)
{
    // Differs from the system-error entry in its fifth line, which holds the script where the
    // other holds the object's event. The first line tells the two kinds apart in the log.
    const QString text = QStringLiteral("错误类别：error") + qarn_crlf + QStringLiteral("错 误 号：")
                         + QString::number(errornumber) + qarn_crlf + QStringLiteral("窗口菜单：") + errorwindowmenu
                         + qarn_crlf + QStringLiteral("对    象：") + errorobject + qarn_crlf
                         + QStringLiteral("代    码：") + errorscript + qarn_crlf + QStringLiteral("行    号：")
                         + QString::number(errorline) + qarn_crlf + QStringLiteral("错误信息：") + errortext;
    of_write_log(text);
}

bool qarn_n_cst_errorlog::of_write_log(const QString& as_logtext)
{
    return qarn_write_logentry(QStringLiteral("error1.log"), QStringLiteral("error2.log"), as_logtext);
}
