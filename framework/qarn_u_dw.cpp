/*
 * Handles the control's database and run-time errors. A database error passes through rollback,
 * the descendant hook and the manager in that order, so the hook already sees the transaction
 * rolled back.
 */
#include "framework/qarn_u_dw.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/sysobjects.h"
#include "runtime/transaction.h"

qint32 qarn_u_dw::dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                          qint32 row)
{
    rt::Transaction* trans = transObject();
    if (rt::isValid(trans))
        trans->rollback();
    triggerEvent(QStringLiteral("qarn_before_dberror"),
                 {sqldbcode, sqlerrtext, sqlsyntax, buffer, row});
    // Tested after the hook has run, so a manager destroyed by the hook is not called; the message
    // object's value is then the answer.
    if (rt::isValid(gnv_app))
        return gnv_app->qarn_dberror(this, sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
    return messageReturn();
}

void qarn_u_dw::qarn_before_dberror(qint32, const QString&, const QString&, int, qint32) {}

void qarn_u_dw::error(const rt::Value& errornumber, const rt::Value& errortext, const rt::Value& errorwindowmenu,
                      const rt::Value& errorobject, const rt::Value& errorscript, const rt::Value& errorline,
                      const rt::Value&, const rt::Value&)
{
    if (rt::isValid(gnv_app))
        gnv_app->triggerEvent(QStringLiteral("qarn_error"),
                              {errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline});
}
