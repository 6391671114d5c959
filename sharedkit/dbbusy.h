// A save stopped by another program writing to the database, in the
// system's words.
//
// Whether a failure is one is the transaction's to say, from its codes
// (rt::Transaction::busy(), runtime/transaction.h): the last statement
// failed with 1205 (SQLite still locked by another connection past its busy
// time-out, a PostgreSQL deadlock, serialisation failure or lock not
// granted), or the PostgreSQL server ended it at its statement time-out
// with the connection kept (57014): a save's statements find their rows by
// their keys (sharedkit/salemoney.h, sk_hold_sales), so one that runs that
// long is waiting for another session's lock. Nothing of the save is stored
// then, and the same save can simply be made again. A server that did not
// answer at all (the connection dropped, SQLDBCode 10025) is not busy. Ask
// before a rollback that reports success (n_tr's of_rollback,
// rt::Transaction::rollback), which clears the code; a TransactionScope's
// rollback keeps it.
//
// sk_busy_text(unsaved): what the operator reads then,
// "数据库正忙（其他程序正在写入），" + unsaved + "，请稍后再保存！！", where
// `unsaved` names what was not stored ("本次销售未保存"): the framework's
// one sentence (framework/app/qarn_busy.h), which a DataWindow's save shows
// too.
//
// sk_failure_text(tr, text, unsaved): the message of a save whose statement
// on tr failed: sk_busy_text(unsaved) when tr is busy, else `text` followed
// by the server's reason (tr's SQLErrText). Ask before a rollback that
// clears the code.
#pragma once

#include <QString>

namespace rt {
class Transaction;
}

QString sk_busy_text(const QString& unsaved);
QString sk_failure_text(const rt::Transaction& tr, const QString& text, const QString& unsaved);
