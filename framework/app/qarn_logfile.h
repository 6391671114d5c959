// The write procedure of the framework's two log files, the application
// error log ("error1.log") and the database-error log ("dberror1.log"):
// one entry per call, appended to the current file in the application
// folder (gnv_app->of_get_applocation()). Before the entry, a current file
// longer than 1,400,000 bytes becomes the previous file (replacing an older
// one) and a new current file starts, so at most two files exist. The files
// are GBK text with CR LF line ends, created readable and writable by their
// owner only, and read-only between entries. An entry is the header line
// "----- yyyy/mm/dd  hh:mm:ss -----" (local time) followed by its text.
// The files are the program's own files of the application folder
// (runtime/files.h): a link, a name that is no regular file, or a file the
// program did not make (another owner, a second link) is never written,
// rotated or made read-only; the entry is then lost and one line on the
// standard error output says why. An entry is written whole or not at all:
// one the disk or the file-size limit has no room for leaves the file as it
// was, and the standard error output names the file and why
// ("无法写入文件 <file>，磁盘已满"); so does a file that cannot even be
// opened or made (a full disk, a folder without write permission), with the
// cause the system gave.
#pragma once

#include <QDateTime>
#include <QString>

// The size above which the current file is rotated before an entry.
constexpr qint64 qarn_log_rotationsize = 1400000;

// The header line of an entry written at `at` (without its CR LF).
QString qarn_log_entryheader(const QDateTime& at);

// Appends one entry (header and the text as given; the caller supplies the
// line breaks inside it) to the file named as_current in the application
// folder, rotating it to as_previous first when it is too long (the
// rotation replaces whatever as_previous names, a link without following
// it). False when there is no application manager, the application folder
// cannot be read, or the entry could not be written.
bool qarn_write_logentry(const QString& as_current, const QString& as_previous, const QString& as_logtext);

// One line for the application error log ("error1.log", an entry of its
// own) while gnv_app's error-log service is on; otherwise, or when the entry
// cannot be written, the standard error output.
void qarn_log_line(const QString& as_line);
