/*
 * Turns system errors and reported errors into labelled text blocks and appends each, under a
 * timestamp header, to a log in the application folder. Both entry points end in of_write_log,
 * which creates the log if needed, rotates it when it is too large, and lifts its read-only
 * attribute for the write. It works through the application manager's disk-file service, so
 * without a valid manager nothing is written.
 */
#include "framework/qarn_n_cst_errorlog.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/datetime.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Creates the file empty, readable and writable by its owner only, when it
// does not exist; an existing file is left alone.
void createLogFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the open fail if the file appeared after the caller's existence check, so
    // existing content is never touched; the failure is ignored.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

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

QString qarn_n_cst_errorlog::entryHeader(const QDateTime& at)
{
    return QStringLiteral("----- ") + rt::formatDateTime(at, QStringLiteral("yyyy/mm/dd  hh:mm:ss"))
           + QStringLiteral(" -----");
}

bool qarn_n_cst_errorlog::of_write_log(const QString& as_logtext)
{
    if (!rt::isValid(gnv_app))
        return false;
    const QString folder = gnv_app->of_get_applocation();
    // Only a null folder stops here. File names are appended directly, so the folder must end with
    // its separator: "/app/" gives "/app/error1.log".
    if (folder.isNull())
        return false;
    const QString current = folder + QStringLiteral("error1.log");
    const QString previous = folder + QStringLiteral("error2.log");

    if (!rt::fileExists(current))
        createLogFile(current);

    // Remembers whether the service was off, so that only a service switched on here is switched
    // off again at the end.
    const bool borrowed = !gnv_app->of_is_diskfilesvr();
    if (borrowed)
        gnv_app->of_set_diskfilesvr(true);
    if (!gnv_app->of_is_diskfilesvr())
        return false;
    n_cst_diskfile* diskfile = gnv_app->inv_diskfile;

    // The size is checked before writing, so one entry can carry the log past the limit. If the
    // move fails, no new file is made and the entry joins the oversized log.
    if (rt::fileLength(current) > rotationSize) {
        if (rt::fileExists(previous))
            diskfile->of_file_delete(previous, false);
        if (diskfile->of_file_move(current, previous, false))
            createLogFile(current);
    }

    diskfile->of_file_setattributes(current, QStringLiteral("R-"));
    bool written = false;
    const int handle = rt::fileOpen(current, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite,
                                    rt::WriteMode::Append);
    if (handle > 0) {
        const QByteArray header = rt::toGbk(entryHeader(rt::nowDateTime()));
        const QByteArray text = rt::toGbk(as_logtext);
        // Both byte counts must match; after a short header write the text is not attempted.
        written = rt::fileWrite(handle, header) == header.size() && rt::fileWrite(handle, text) == text.size();
        rt::fileClose(handle);
    }
    // Runs even when the open failed, so the log does not stay writable.
    diskfile->of_file_setattributes(current, QStringLiteral("R+"));

    if (borrowed)
        gnv_app->of_set_diskfilesvr(false);
    return written;
}
