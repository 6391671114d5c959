/*
 * Binds a datastore to a transaction, fills it from stored arguments and saves its changes, with
 * the shared steps done by qarn_ helpers that receive the datastore or its fields. The stored
 * itr_trans and the runtime's own binding are separate: of_settransobject sets both and has to run
 * before of_retrieve and of_update if these are to end the stored transaction. is_save carries
 * what a save left behind, and of_retrieve clears it. A refused statement arrives in dberror,
 * which rolls back before gnv_app hears of it.
 */
#include "framework/dw/qarn_n_ds.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_tr.h"
#include "runtime/events.h"
#include "runtime/sysobjects.h"

// Columns -------------------------------------------------------------------------

QString qarn_n_ds::of_get_colname(qint16 ai_colno) const { return qarn_colname(*this, ai_colno); }

QString qarn_n_ds::of_get_ccolname(const QString& as_colname) const { return qarn_ccolname(*this, as_colname); }

QString qarn_n_ds::of_get_ccolname(qint16 ai_colno) const
{
    return of_get_ccolname(of_get_colname(ai_colno));
}

// Transaction -------------------------------------------------------------------

qint16 qarn_n_ds::of_settransobject(n_tr* atr_trans)
{
    // A QPointer, so it reads as null once the transaction object is deleted.
    itr_trans = atr_trans;
    return qint16(setTransObject(itr_trans));
}

qint16 qarn_n_ds::of_settrans(n_tr* atr_trans) { return of_settransobject(atr_trans); }

n_tr* qarn_n_ds::of_get_trans() const { return itr_trans; }

// Retrieve ----------------------------------------------------------------------

long qarn_n_ds::of_retrieve()
{
    is_save.clear();  // the rows are replaced
    const long rows = retrieve(qarn_retrieve_arguments(iany_retrievearg));
    // Runs after the row count is taken, so the count answered is the retrieve's own, -1 included.
    qarn_rollback_after_retrieve(itr_trans, ib_autorollbackafterretrieve);
    return rows;
}

long qarn_n_ds::retrieverow(long) { return messageReturn(); }

// Save --------------------------------------------------------------------------

qint16 qarn_n_ds::of_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit, bool ab_prompt)
{
    // Comes before the counts below: a value still in the edit field would otherwise not count as
    // a modification.
    if (acceptText() != 1)
        return -1;
    if (modifiedCount() <= 0 && deletedCount() <= 0)
        return 1;
    // 0 lets the save go on; another answer ends it here, before a statement is sent, and becomes
    // the result.
    if (const qint16 stop = qarn_before_own_save(*this, itr_trans, ab_prompt, ab_resetflag))
        return stop;
    // The flags are cleared only once the save is permanent: a commit that
    // fails leaves the rows modified, to be saved again.
    const int result = update(ab_accept, false);
    if (result != 1) {
        qarn_rollback_bound(itr_trans, transObject());
        return qint16(result);
    }
    return qarn_finish_save(*this, itr_trans, ab_autocommit, ab_resetflag);
}

void qarn_n_ds::of_set_updatearg(const QString& as_updatearg)
{
    is_updatearg = qarn_updatearg_normalized(as_updatearg);
}

// Events ------------------------------------------------------------------------

qint32 qarn_n_ds::constructor()
{
    // Each slot becomes null, so of_retrieve without stored values passes nulls.
    iany_retrievearg.fill(rt::Value());
    return messageReturn();
}

qint32 qarn_n_ds::dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                          qint32 row)
{
    qarn_rollback_bound(itr_trans, transObject());
    // Without an answer from the event the result is 0.
    if (rt::isValid(gnv_app))
        return rt::trigger<qint32>(gnv_app.data(), QStringLiteral("qarn_dberror"), static_cast<rt::Object*>(this),
                                   sqldbcode, sqlerrtext, sqlsyntax, buffer, row)
            .value_or(0);
    return messageReturn();
}

qint32 qarn_n_ds::sqlpreview(const rt::Value&, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                             const rt::Value& buffer, const rt::Value&)
{
    // Reads the argument through the getter at each statement, so a change by of_set_updatearg
    // takes effect with the next one.
    return qarn_sqlpreview_result(sqltype, sqlsyntax, buffer, of_get_updatearg());
}

void qarn_n_ds::error(const rt::Value& errornumber, const rt::Value& errortext, const rt::Value& errorwindowmenu,
                      const rt::Value& errorobject, const rt::Value& errorscript, const rt::Value& errorline,
                      const rt::Value&, const rt::Value&)
{
    reportError(errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline);
}
