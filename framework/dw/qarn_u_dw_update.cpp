// The DataWindow control's update protocol, its statement filter by the
// update argument, and its database and run-time errors.
#include "framework/dw/qarn_u_dw.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/n_cst_dwsvr_multitableupdate.h"
#include "framework-ext/n_tr.h"
#include "framework/dw/qarn_dwds.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/strings.h"


qint16 qarn_u_dw::of_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit, bool ab_prompt)
{
    // Linkage is asked first, then multi-table update. Either one takes over the whole save, so
    // nothing below runs, and a service that gives no answer yields 0.
    if (of_is_linkagesvr()) {
        return rt::trigger<qint16>(inv_linkage.data(), QStringLiteral("qarn_update"), ab_accept, ab_resetflag,
                                   ab_autocommit, ab_prompt)
            .value_or(0);
    }
    if (of_is_multitableupdatesvr()) {
        return rt::trigger<qint16>(inv_multitableupdate.data(), QStringLiteral("qarn_update"), ab_accept, ab_resetflag,
                                   ab_autocommit, ab_prompt)
            .value_or(0);
    }
    // The pending edit must be accepted before the counts are read, or a change still in the edit
    // field would be missed and the save would end as having nothing to do.
    if (ab_accept && acceptText() != 1)
        return -1;
    // Nothing to write counts as success, and no hook is called for it.
    if (modifiedCount() <= 0 && deletedCount() <= 0)
        return 1;
    // Any answer other than 0 ends the save and goes back to the caller as it is.
    if (const qint16 stop = qarn_before_own_save(*this, itr_trans, ab_prompt, ab_resetflag))
        return stop;
    if (!qarn_before_update_consents(*this))
        return -1;

    // The update flags are not reset here, so after a rollback the rows still count as changed and
    // can be saved again. ab_resetflag is passed on to qarn_finish_save, which is reached only
    // after success.
    const int updated = update(ab_accept, false);
    if (updated != 1) {
        qarn_rollback_bound(itr_trans, transObject());
        return qint16(updated);
    }
    // The statements have already been sent at this point, so a refusal has to roll them back
    // before -1 is returned.
    if (qarn_after_update_refuses(*this)) {
        qarn_rollback_bound(itr_trans, transObject());
        return -1;
    }
    return qarn_finish_save(*this, itr_trans, ab_autocommit, ab_resetflag);
}

void qarn_u_dw::of_set_updatearg(const QString& as_updatearg)
{
    is_updatearg = qarn_updatearg_normalized(as_updatearg);
}

qint32 qarn_u_dw::sqlpreview(const rt::Value&, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                             const rt::Value& buffer, const rt::Value&)
{
    return qarn_sqlpreview_result(sqltype, sqlsyntax, buffer, of_get_updatearg());
}

qint32 qarn_u_dw::dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer, qint32 row)
{
    // The rollback comes before the hook and the application's handler, so neither runs with the
    // failed transaction still open.
    qarn_rollback_bound(itr_trans, transObject());
    triggerEvent(QStringLiteral("qarn_before_dberror"), {sqldbcode, sqlerrtext, sqlsyntax, buffer, row});
    if (rt::isValid(gnv_app)) {
        // The application object's answer is the event's result; only without that object, or
        // without an answer from it, does messageReturn decide.
        if (auto answer = rt::trigger<qint32>(gnv_app.data(), QStringLiteral("qarn_dberror"), this, sqldbcode,
                                              sqlerrtext, sqlsyntax, buffer, row))
            return *answer;
    }
    return messageReturn();
}

void qarn_u_dw::qarn_before_dberror(qint32, const QString&, const QString&, int, qint32) {}

void qarn_u_dw::error(const rt::Value& errornumber, const rt::Value& errortext, const rt::Value& errorwindowmenu,
                      const rt::Value& errorobject, const rt::Value& errorscript, const rt::Value& errorline,
                      const rt::Value&, const rt::Value&)
{
    reportError(errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline);
}
