// The write procedure of the framework's two log files, the application
// error log ("error1.log") and the database-error log ("dberror1.log"):
// one entry per call, appended to the current file in the application
// folder (gnv_app->of_get_applocation()). Before the entry, a current file
// longer than 1,400,000 bytes becomes the previous file (replacing an older
// one) and a new current file starts, so at most two files exist. The files
// are GBK text with CR LF line ends, created readable and writable by their
// owner only, and read-only between entries. An entry is the header line
// "----- yyyy/mm/dd  hh:mm:ss -----" (local time) followed by its text.
// The disk-file service of gnv_app is borrowed for the length of a call.
#pragma once

#include <QDateTime>
#include <QString>

// The size above which the current file is rotated before an entry.
constexpr qint64 qarn_log_rotationsize = 1400000;

// The header line of an entry written at `at` (without its CR LF).
QString qarn_log_entryheader(const QDateTime& at);

// Appends one entry (header and the text as given; the caller supplies the
// line breaks inside it) to the file named as_current in the application
// folder, rotating it to as_previous first when it is too long. False when
// there is no application manager, the application folder cannot be read,
// the disk-file service cannot be had, or the entry could not be written.
bool qarn_write_logentry(const QString& as_current, const QString& as_previous, const QString& as_logtext);
