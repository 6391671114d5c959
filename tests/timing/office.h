// The timing programs' office (login_time, startup_time): the program's
// folders (settings, data, application) in a temporary folder of the
// caller's, and in it the SQLite database "ticketry.db" with the built-in
// schema, named in the registry as the server; with a password record, the
// operator E01 ("张三") holding it (else no operator: the default one logs
// in).
#pragma once

#include "runtime/registry.h"
#include "runtime/schema.h"
#include "runtime/transaction.h"
#include "shell/a_orvex.h"

#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace timing {

// Points the program's folders into `dir`; before the application object.
inline void useFolders(const QTemporaryDir& dir)
{
    for (const char* name : {"config", "data", "app"})
        qputenv((QByteArray("TICKETRY_") + QByteArray(name).toUpper() + "_DIR").constData(),
                dir.filePath(QString::fromLatin1(name)).toLocal8Bit());
}

// Makes the database and names it in the registry; false, with a line on
// the standard error naming `program`, when a step fails.
inline bool prepareOffice(const char* program, const std::optional<QString>& record)
{
    rt::Transaction t;
    t.setServerName(QStringLiteral("ticketry.db"));
    t.setAutoCommit(false);
    bool ok = t.connect() == 0 && rt::Schema::builtIn().upgrade(t) == 0;
    if (ok && record)
        ok = t.execute(QStringLiteral("INSERT INTO employee (emp_no, emp_name, pwd) VALUES ('E01', '张三', ?)"),
                       {*record})
                 == 0
             && t.commit() == 0;
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(t.sqlErrText()));
        return false;
    }
    t.disconnect();
    return rt::registrySet(a_orvex::kDbServerKey, a_orvex::kDbServerValue, QStringLiteral("ticketry.db")) == 1;
}

}  // namespace timing
