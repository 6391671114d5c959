/*
 * Routes a datastore's database and run-time errors to the application manager. A database error
 * first rolls back a valid bound transaction, which releases its locks before the manager's
 * handler runs. A run-time error is raised by event name and is dropped when no manager is valid.
 */
#include "framework/qarn_n_ds.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/sysobjects.h"
#include "runtime/transaction.h"

qint32 qarn_n_ds::dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                          qint32 row)
{
    rt::Transaction* trans = transObject();
    if (rt::isValid(trans))
        trans->rollback();
    if (rt::isValid(gnv_app))
        return gnv_app->qarn_dberror(this, sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
    return messageReturn();
}

void qarn_n_ds::error(const rt::Value& errornumber, const rt::Value& errortext, const rt::Value& errorwindowmenu,
                      const rt::Value& errorobject, const rt::Value& errorscript, const rt::Value& errorline,
                      const rt::Value&, const rt::Value&)
{
    if (rt::isValid(gnv_app))
        gnv_app->triggerEvent(QStringLiteral("qarn_error"),
                              {errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline});
}
