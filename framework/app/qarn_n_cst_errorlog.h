// The application error log: one entry per run-time error, appended to
// "error1.log" in the application folder and rotated into "error2.log" by
// the framework's log-file procedure (framework/app/qarn_logfile.h), which the
// database-error log shares. The service shows nothing; the application
// manager holds the one instance and feeds it from its error events.
#pragma once

#include "framework-ext/n_base.h"


class qarn_n_cst_errorlog : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_errorlog(QObject* parent = nullptr) : n_base(parent) {}

    // Logs the global error object (rt::error()) as a system error.
    Q_INVOKABLE void qarn_systemerror_log();
    // Logs the values of an object's error event.
    Q_INVOKABLE void qarn_error_log(quint16 errornumber, const QString& errortext, const QString& errorwindowmenu,
                                    const QString& errorobject, const QString& errorscript, quint16 errorline);

    // Appends one entry with the text as given (the caller supplies the line
    // breaks inside it). False when there is no application manager, the
    // application folder cannot be read, or the entry could not be written.
    Q_INVOKABLE bool of_write_log(const QString& as_logtext);
};
