#include "sharedkit/dbbusy.h"

#include "framework/app/qarn_busy.h"
#include "runtime/dberror.h"
#include "runtime/transaction.h"

bool sk_database_busy(const rt::Transaction& tr)
{
    if (tr.sqlDbCode() == rt::DbCode::Busy)
        return true;
    // The server ended the statement at its statement time-out and kept the
    // connection (a server that did not answer at all is a lost connection,
    // 10025, with the same SQLReturnData).
    static const QString timedOut = QStringLiteral("57014");
    return tr.sqlReturnData() == timedOut && tr.sqlDbCode() == rt::pgStateCode(timedOut);
}

QString sk_busy_text(const QString& unsaved) { return qarn_busy_text(unsaved); }

QString sk_failure_text(const rt::Transaction& tr, const QString& text, const QString& unsaved)
{
    return sk_database_busy(tr) ? sk_busy_text(unsaved) : text + tr.sqlErrText();
}
