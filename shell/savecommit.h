// The one checked commit of a save, its outcome found out when the answer to
// the COMMIT is lost (every business save, the password change, and the
// framework's own saves through shell_settle_commit).
//
// shell_commit_save(scope, tr, probe) commits `scope`, the save's
// rt::TransactionScope on `tr` (sqlca), and says whether the save is stored:
// - committed: Stored;
// - failed for a known reason (anything but a COMMIT in doubt,
//   rt::Transaction::commitInDoubt()): NotStored, with the transaction's
//   status as the commit left it and the scope still open; the caller reports
//   its failure as always;
// - in doubt (PostgreSQL: the connection went after the COMMIT left): the
//   connection is made again (rt::Transaction::reconnect), the server made to
//   end the lost session (endLostSession: nothing of it can commit later),
//   and `probe` run on the new connection, its read rolled back:
//     a row: Stored, the scope closed; the caller goes on exactly as after
//       its own commit;
//     no row: NotStored, SQLDBCode 10025 and SQLErrText
//       "提交时与数据库服务器的连接断开，重新连接后查明本次没有保存。" for the
//       caller's failure message, the scope still open;
//     the server cannot be reached, the lost session does not end in time,
//       the probe fails or has no SELECT: Unknown, already told under
//       "错误信息":
//       "提交时与数据库服务器 <server> 的连接断开，重新连接没有成功，不能确定
//       本次是否已保存！！", then "请在连接恢复后到<check>，确认后再操作，切勿
//       重复录入！！" (reached but not settled: "……断开，本次是否已保存暂时不能
//       确定！！", then "请稍后到<check>……"); the caller keeps the screen as
//       after a failure and says nothing more.
//   A failed reconnect or probe is written to the database-error log.
// SQLite never leaves a COMMIT in doubt: there this is scope.commit() alone.
#pragma once

#include "runtime/value.h"

#include <QString>

namespace rt {
class Transaction;
class TransactionScope;
}  // namespace rt

// What a save looks for to know that it is stored: a SELECT of its own marks
// (its flow numbers, its stock rows as it marked them, its entries ...), with
// bound values, giving rows exactly when they are there (the first one
// answers); and where the operator looks when that cannot be found out, e.g.
// "《票号查询》查看票证号 999 票号 0023000041 是否已售出".
struct SaveProbe {
    QString sql;
    rt::Args args;
    QString check;
};

enum class SaveOutcome { Stored, NotStored, Unknown };

SaveOutcome shell_commit_save(rt::TransactionScope& scope, rt::Transaction& tr, const SaveProbe& probe);
// The part of it after a COMMIT found in doubt (already logged by the
// caller): reconnect, end the lost session, look, tell, as above; Stored
// leaves nothing open, NotStored and Unknown leave the rollback to the
// caller. The framework's own saves reach it by name,
// "shell_settle_commit" (framework/dw/qarn_saveprobe.h): arguments the
// transaction, the probe's SELECT, where to look, then the probe's values;
// the answer 0 Stored, 1 NotStored, 2 Unknown (null for no transaction).
SaveOutcome shell_settle_commit(rt::Transaction& tr, const SaveProbe& probe);

// The probe of a save marked by the history entry it has just written: the
// last entry of the sale history of flow_id (pf_tkt_log), or of the stock
// history of tkt_id (pf_tkt_status_log), read back inside the save's
// transaction (its number, kind, operator and time) before the commit; "%1"
// in `check` becomes the entry's ticket ("票证号 999 票号 0023000041"). When
// it cannot be read (none, or a key 0 for a save that wrote no entry) the
// probe has no SELECT, and a COMMIT in doubt stays Unknown.
SaveProbe shell_sale_log_probe(rt::Transaction& tr, qint32 flowId, const QString& check);
SaveProbe shell_stock_log_probe(rt::Transaction& tr, qint32 tktId, const QString& check);
