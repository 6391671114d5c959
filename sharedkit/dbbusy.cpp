/*
 * Words the message of a failed save from the state the transaction still holds at the call.
 */
#include "sharedkit/dbbusy.h"

#include "framework/app/qarn_busy.h"
#include "runtime/transaction.h"

QString sk_busy_text(const QString& unsaved) { return qarn_busy_text(unsaved); }

QString sk_failure_text(const rt::Transaction& tr, const QString& text, const QString& unsaved)
{
    return tr.busy() ? sk_busy_text(unsaved) : text + tr.sqlErrText();
}
