#include "sharedkit/dbbusy.h"

#include "framework/app/qarn_busy.h"
#include "runtime/dberror.h"
#include "runtime/transaction.h"

bool sk_database_busy(const rt::Transaction& tr) { return tr.sqlDbCode() == rt::DbCode::Busy; }

QString sk_busy_text(const QString& unsaved) { return qarn_busy_text(unsaved); }

QString sk_failure_text(const rt::Transaction& tr, const QString& text, const QString& unsaved)
{
    return sk_database_busy(tr) ? sk_busy_text(unsaved) : text + tr.sqlErrText();
}
