#include "framework/app/qarn_logfile.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework/app/qarn_service_scope.h"
#include "runtime/datetime.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/strings.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Creates the file empty, readable and writable by its owner only, when it
// does not exist; an existing file is left alone.
void createLogFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

}  // namespace

QString qarn_log_entryheader(const QDateTime& at)
{
    return QStringLiteral("----- ") + rt::formatDateTime(at, QStringLiteral("yyyy/mm/dd  hh:mm:ss"))
           + QStringLiteral(" -----");
}

bool qarn_write_logentry(const QString& as_current, const QString& as_previous, const QString& as_logtext)
{
    if (!rt::isValid(gnv_app))
        return false;
    const QString folder = gnv_app->of_get_applocation();
    if (folder.isNull())
        return false;
    const QString current = folder + as_current;
    const QString previous = folder + as_previous;

    if (!rt::fileExists(current))
        createLogFile(current);

    const qarn_service_scope diskfileService(qarn_service::diskfile);
    if (!diskfileService)
        return false;
    n_cst_diskfile* diskfile = gnv_app->inv_diskfile;

    if (rt::fileLength(current) > qarn_log_rotationsize) {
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
        const QByteArray header = rt::toGbk(qarn_log_entryheader(rt::nowDateTime()));
        const QByteArray text = rt::toGbk(as_logtext);
        written = rt::fileWrite(handle, header) == header.size() && rt::fileWrite(handle, text) == text.size();
        rt::fileClose(handle);
    }
    diskfile->of_file_setattributes(current, QStringLiteral("R+"));
    return written;
}
