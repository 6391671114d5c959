// The one message of a busy database.
//
// A statement kept waiting on another connection's lock past the database's
// wait, or ended by the server to undo a deadlock or a conflict between
// sessions (SQLDBCode 1205), or a save's statement the server ended at its
// statement time-out with the connection kept (57014; both
// rt::Transaction::busy(), runtime/transaction.h), stored nothing of its
// save, and the same save can simply be made again. The operator reads that in one
// sentence, never the server's words, a code or the statement (the
// database-error log keeps them): a DataWindow's error (gnv_app's
// qarn_dberror) and the business saves' own messages alike
// (sharedkit/dbbusy.h).
//
// qarn_busy_text(unsaved): "数据库正忙（其他程序正在写入），" + unsaved +
//   "，请稍后再保存！！", where `unsaved` names what was not stored
//   ("本次销售未保存"); a DataWindow's error says "本次修改未保存".
#pragma once

#include <QString>

QString qarn_busy_text(const QString& unsaved = QStringLiteral("本次修改未保存"));
