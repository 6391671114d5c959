/*
 * Wraps the runtime's transaction statements so that each failure reaches the database-error log
 * and the SQLCode still goes back to the caller. The statement methods run the runtime call and
 * pass its code with a descriptive text through logged(); those that need an open connection ask
 * of_is_connected first. destructor uses the same methods to end open work.
 */
#include "framework/dw/qarn_n_tr.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework-ext/n_tr.h"
#include "runtime/events.h"

void qarn_n_tr::of_set_name(const QString& as_name)
{
    is_name = as_name;
}

QString qarn_n_tr::of_get_name() const
{
    // isEmpty() is true for a null string too, so null is ruled out first and comes back as null.
    if (!is_name.isNull() && is_name.isEmpty())
        return className();
    return is_name;
}

long qarn_n_tr::logged(long code, const QString& text)
{
    // The statement has already run, its code being an argument here. 100 (not found) is no
    // failure and is not logged.
    if (code == -1 && rt::isValid(gnv_app) && gnv_app->of_is_dberrorlogsvr())
        rt::trigger<qint16>(gnv_app->inv_dberrorlog.data(), "qarn_sqlerror_log", text, static_cast<rt::Object*>(this));
    return code;
}

qint32 qarn_n_tr::of_connect()
{
    return qint32(logged(connect(), QStringLiteral("connect using this;")));
}

qint32 qarn_n_tr::of_commit()
{
    if (!of_is_connected())
        return -1;
    return qint32(logged(commit(), QStringLiteral("commit using this;")));
}

bool qarn_n_tr::of_is_connected() const
{
    return dbHandle() != 0;
}

qint16 qarn_n_tr::of_copyto(qarn_n_tr* atr_target) const
{
    if (!rt::isValid(atr_target))
        return -1;
    atr_target->setDbms(dbms());
    atr_target->setDatabase(database());
    atr_target->setLogId(logId());
    atr_target->setLogPass(logPass());
    atr_target->setServerName(serverName());
    atr_target->setUserId(userId());
    atr_target->setDbPass(dbPass());
    atr_target->setLock(lock());
    atr_target->setDbParm(dbParm());
    atr_target->setAutoCommit(autoCommit());
    atr_target->setSqlCode(sqlCode());
    atr_target->setSqlDbCode(sqlDbCode());
    atr_target->setSqlNRows(sqlNRows());
    atr_target->setSqlErrText(sqlErrText());
    atr_target->setSqlReturnData(sqlReturnData());
    atr_target->of_set_autorollback(of_get_autorollback());
    QString name = of_get_name();
    // of_get_name answers the class name for an empty name, so that is turned back into empty
    // here. A source of class "n_tr" with name "" yields "n_tr", and the target receives "". A
    // name set explicitly to the class name goes the same way.
    if (name == className())
        name = QStringLiteral("");
    atr_target->of_set_name(name);
    return 1;
}

qint16 qarn_n_tr::of_disconnect()
{
    return qint16(logged(disconnect(), QStringLiteral("disconnect using this;")));
}

qint16 qarn_n_tr::of_execute(const QString& as_sqlstatement)
{
    if (!of_is_connected())
        return -1;
    return qint16(logged(executeImmediate(as_sqlstatement),
                         QStringLiteral("execute immediate ") + as_sqlstatement + QStringLiteral(" using this;")));
}

qint16 qarn_n_tr::of_execute(const QString& as_sqlstatement, const rt::Args& args)
{
    if (!of_is_connected())
        return -1;
    // The log text is built from the statement alone; args stay out of it.
    return qint16(logged(execute(as_sqlstatement, args),
                         QStringLiteral("execute immediate ") + as_sqlstatement + QStringLiteral(" using this;")));
}

qint16 qarn_n_tr::of_rollback()
{
    if (!of_is_connected())
        return -10;
    return qint16(logged(rollback(), QStringLiteral("rollback using this;")));
}

qint32 qarn_n_tr::destructor()
{
    // The work is ended before of_disconnect, because of_rollback and of_commit refuse to run once
    // the handle is 0.
    if (of_is_connected()) {
        if (of_get_autorollback())
            of_rollback();
        else
            of_commit();
        of_disconnect();
    }
    return messageReturn();
}
