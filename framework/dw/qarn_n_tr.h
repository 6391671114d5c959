// The framework's transaction object (the class of sqlca): a runtime
// transaction with the framework's constants and message-box family, a name
// under which the database-error log reports it, one operation per
// transaction statement, and an auto-rollback rule for its destruction.
//
// Statements: of_connect, of_commit, of_rollback, of_disconnect and
// of_execute run their statement on this object and answer its SQLCode
// unchanged (0 ok, 100 not found, -1 failed). of_commit, of_rollback and
// of_execute run only while connected; otherwise they run nothing, log
// nothing and answer -1, -10 (rollback) and -1. A statement ending in -1 is
// written to the database-error log (event qarn_sqlerror_log of
// gnv_app->inv_dberrorlog, raised by name) while gnv_app is valid and its
// log service is on, with the texts "connect using this;", "commit using
// this;", "rollback using this;", "disconnect using this;" and "execute
// immediate <statement> using this;". A statement's values are bound
// parameters: the logged text carries their "?" placeholders, never the
// values. The error fields the log reads (SQLDBCode, SQLErrText,
// SQLReturnData, SQLNRows) are the runtime's, set by that statement.
// Nothing is ever shown to the operator.
//
// Destruction (rt::destroy): while connected, rolls back (of_get_autorollback
// true, the default) or commits (false), then disconnects.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/transaction.h"

class n_tr;

class qarn_n_tr : public rt::Transaction, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_tr(QObject* parent = nullptr) : rt::Transaction(parent) {}

    // The name the database-error log shows; empty: the class name stands in.
    QString is_name = QStringLiteral("");
    // At destruction: roll back (true) or commit (false) open work.
    bool ib_autorollback = true;

    // Keeps the name as given, a null string included.
    Q_INVOKABLE void of_set_name(const QString& as_name);
    // The name; the class name (for sqlca "n_tr") when it is empty; null
    // when a null name was set.
    Q_INVOKABLE QString of_get_name() const;

    Q_INVOKABLE qint32 of_connect();
    Q_INVOKABLE qint32 of_commit();
    // dbHandle() is not 0.
    Q_INVOKABLE bool of_is_connected() const;
    // Copies the connection settings and the status fields (DBMS, Database,
    // LogId, LogPass, ServerName, UserId, DBPass, Lock, DBParm, AutoCommit,
    // SQLCode, SQLDBCode, SQLNRows, SQLErrText, SQLReturnData), the
    // auto-rollback flag and the name (a name equal to this class name goes
    // as empty, so the target reports its own class name); not the
    // connection. 1, or -1 without a valid target (nothing changed).
    Q_INVOKABLE qint16 of_copyto(qarn_n_tr* atr_target) const;
    Q_INVOKABLE qint16 of_disconnect();
    // One statement text made by code, run as it is (DDL included).
    Q_INVOKABLE qint16 of_execute(const QString& as_sqlstatement);
    // One statement with "?" placeholders for args, bound as parameters.
    qint16 of_execute(const QString& as_sqlstatement, const rt::Args& args);
    Q_INVOKABLE qint16 of_rollback();
    Q_INVOKABLE void of_set_autorollback(bool ab_autorollback) { ib_autorollback = ab_autorollback; }
    Q_INVOKABLE bool of_get_autorollback() const { return ib_autorollback; }

    // Ends open work by the auto-rollback flag, then disconnects.
    Q_INVOKABLE qint32 destructor();

private:
    // Answers the statement's code; a -1 goes to the database-error log.
    long logged(long code, const QString& text);
};
