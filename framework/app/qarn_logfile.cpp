#include "framework/app/qarn_logfile.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_errorlog.h"
#include "runtime/datetime.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/strings.h"

#include <QtDebug>

namespace {

// A log that cannot take its entry because the name holds something that is
// not the program's own file says so on the standard error output: the log
// itself is not there to say it.
void reportRefused(const QString& folder, const QString& name, rt::FileRefusal why)
{
    if (why != rt::FileRefusal::None)
        qWarning().noquote() << rt::ownFileRefusalText(folder + name, why);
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

    // A name that cannot even be looked at goes on to the open, which says
    // what the system said.
    const rt::OwnFileInfo current = rt::ownFileInfo(folder, as_current);
    if (current.refusal != rt::FileRefusal::None && current.refusal != rt::FileRefusal::Failed) {
        reportRefused(folder, as_current, current.refusal);
        return false;
    }
    // A failed rotation leaves the entry to the long file; the next entry
    // tries again.
    bool exists = current.exists && current.refusal == rt::FileRefusal::None;
    if (exists && current.size > qarn_log_rotationsize)
        exists = rt::ownFileRename(folder, as_current, as_previous) != 1;
    if (exists)
        rt::ownFileSetReadOnly(folder, as_current, false);

    rt::FileRefusal why = rt::FileRefusal::None;
    rt::WriteResult result;
    bool written = false;
    const int handle = rt::ownFileOpen(folder, as_current, rt::FileMode::Line, rt::FileAccess::Write,
                                       rt::FileLock::LockWrite, rt::WriteMode::Append, &why, &result);
    if (handle > 0) {
        // The entry in one write: whole, or not there at all.
        const QByteArray entry = rt::toGbk(qarn_log_entryheader(rt::nowDateTime())) + "\r\n" + rt::toGbk(as_logtext);
        written = rt::fileWrite(handle, entry, &result) == entry.size();
        rt::fileClose(handle);
    }
    // What failed, with its cause ("…，磁盘已满") where the system gave one.
    if (!written && !result)
        qWarning().noquote() << result.text();
    else
        reportRefused(folder, as_current, why);
    rt::ownFileSetReadOnly(folder, as_current, true);
    return written;
}

void qarn_log_line(const QString& as_line)
{
    if (rt::isValid(gnv_app) && gnv_app->of_is_errorlogsvr() && rt::isValid(gnv_app->inv_errorlog.data())
        && gnv_app->inv_errorlog->of_write_log(as_line))
        return;
    qWarning().noquote() << as_line;
}
