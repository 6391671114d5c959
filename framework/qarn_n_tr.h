// The framework's transaction object (the class of sqlca): a runtime
// transaction with the framework's constants and message-box family, and a
// name under which the database-error log reports it. The error fields the
// log reads (SQLDBCode, SQLErrText, SQLReturnData, SQLNRows) are the
// runtime's, set by the last statement run on the object.
#pragma once

#include "framework/qarn_base.h"
#include "runtime/transaction.h"

class qarn_n_tr : public rt::Transaction, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_tr(QObject* parent = nullptr) : rt::Transaction(parent) {}

    // The name the database-error log shows; empty: the class name stands in.
    QString is_name = QStringLiteral("");

    // Keeps the name as given, a null string included.
    Q_INVOKABLE void of_set_name(const QString& as_name);
    // The name; the class name (for sqlca "n_tr") when it is empty; null
    // when a null name was set.
    Q_INVOKABLE QString of_get_name() const;
    // Commit and rollback of the open transaction: the SQL code (0 done).
    Q_INVOKABLE qint32 of_commit() { return qint32(commit()); }
    Q_INVOKABLE qint16 of_rollback() { return qint16(rollback()); }
};
