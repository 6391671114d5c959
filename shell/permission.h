// Whether the logged-in operator holds one function of the permission
// catalogue (qxb): a grant row in czyqxb for the operator number of gnv_app
// (of_get_userid), application id 1 and the function number al_id.
//
// of_super_permission(al_id): true when such a row exists. The count runs
// on sqlca with bound values. False without a valid gnv_app or sqlca, and on
// a failed statement, which is written to the database-error log
// (of_log_sqlca_error, with the statement's "?" placeholders); no message.
// It ends its own read with a rollback only when sqlca holds no pending
// writes (rt::Transaction::hasPendingWrites): a caller's uncommitted changes
// are never discarded, and a failed statement inside the caller's
// transaction is left for the caller to roll back.
//
// By name: "of_super_permission" (long) -> boolean.
#pragma once

#include <QString>
#include <QtGlobal>

bool of_super_permission(qint32 al_id);
// The same check, telling a grant that cannot be read: 1 held, 0 not held
// (also without gnv_app or sqlca), -1 the read failed (logged as above).
qint32 shell_super_permission(qint32 al_id);

// The holders of the permission-setting item (the catalogue row whose m_name
// is "m_base.m_emp_power", application id 1): employees who may log in
// (if_login null or anything but "N"/"n", as the login reads it) and hold a
// grant of that row.
//
// shell_power_holders(tr): their number, read on `tr` with the caller's
// uncommitted writes counted (a save checks it after its writes, before its
// commit); -1 on a failed statement, written to the database-error log when
// `tr` is sqlca. It neither commits nor rolls back.
// shell_power_holders_for_save(tr): the same number, first taking the
// item's catalogue row for this transaction (an UPDATE that changes
// nothing), so that saves that count the holders run one after another: a
// second one waits at this call until the first has committed or rolled
// back, then counts what the first left. A save calls it before its writes
// and shell_power_holders after them; the row stays taken until the save's
// commit or rollback. -1 on a failed statement (a wait past the server's
// statement time-out included), logged as above.
// A save that would take the item from its last holder (the number before
// its writes above 0, after them 0) is refused with shell_last_holder_text()
// under "错误信息" and rolled back whole.
namespace rt {
class Transaction;
}
qint32 shell_power_holders(rt::Transaction& tr);
qint32 shell_power_holders_for_save(rt::Transaction& tr);
QString shell_last_holder_text();
