// The framework's datastore (business code creates it as n_ds): a runtime
// datastore with the framework's constants and message-box family, the
// transaction it is bound to, retrieve with stored arguments, its own save,
// the update argument, and its database and run-time errors handed to the
// application manager gnv_app.
//
// Transaction: of_settransobject / of_settrans store the n_tr and bind it;
// the datastore never connects, disconnects or destroys it. Commit and
// rollback of the save and the rollback of dberror go through the stored
// transaction (of_commit / of_rollback); a datastore bound only through the
// runtime's setTransObject has none stored: dberror then rolls back the
// runtime binding, and a save that reaches its commit or rollback rolls
// back that binding and answers -1.
//
// Retrieve (shared with the DataWindow control, framework/dw/qarn_dwds.h): the
// forms with 1..10 arguments store them in iany_retrievearg (the slots past
// them become null) and call of_retrieve(); of_retrieve() retrieves with
// the ten slots and then, while ib_autorollbackafterretrieve is on, rolls
// the stored transaction back to end the read, unless it holds writes not
// yet committed. A descendant that redefines of_retrieve() changes every
// form.
//
// Save, of_update(accept, resetflag, autocommit, prompt): AcceptText (not 1:
// -1); nothing modified or deleted: 1 with no question and no statement; the
// question when prompt (否: 1, changes stay pending; 取消: -1); Update(accept)
// keeping the row flags; its failure: of_rollback, the Update's result;
// success: when autocommit the commit (qarn_commit_save; not stored:
// of_rollback and -1, the flags kept for another try), then ResetUpdate
// when resetflag; 1. Before sending, a pending save of these changes is
// settled and 否 after a commit found not stored asks again, as the
// DataWindow control's save does (framework/dw/qarn_saveprobe.h). The
// short forms pass false for the flags they lack (accept true for the form
// without arguments).
#pragma once

#include "framework/base/qarn_base.h"
#include "framework/dw/qarn_dwds.h"
#include "runtime/dw/datastore.h"

#include <QPointer>

class n_tr;

class qarn_n_ds : public rt::dw::DataStore, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_ds(QObject* parent = nullptr) : rt::dw::DataStore(parent) {}

    qarn_retrieveargs iany_retrievearg;             // stored retrieve arguments, null at construction
    QString is_updatearg = QStringLiteral("IUD");   // statement kinds an update sends
    QPointer<n_tr> itr_trans;                       // the bound transaction, not owned
    bool ib_autorollbackafterretrieve = true;
    qarn_savestate is_save;  // what its saves left (framework/dw/qarn_saveprobe.h)

    // The column's name by number ("!" when none); its caption: the tag
    // without blanks around, else the text of "<column>_t", else the name.
    Q_INVOKABLE QString of_get_colname(qint16 ai_colno) const;
    Q_INVOKABLE QString of_get_ccolname(const QString& as_colname) const;
    Q_INVOKABLE QString of_get_ccolname(qint16 ai_colno) const;

    // Stores the transaction (kept when the binding fails), then binds it:
    // 1 or -1.
    Q_INVOKABLE qint16 of_settransobject(n_tr* atr_trans);
    Q_INVOKABLE qint16 of_settrans(n_tr* atr_trans);
    Q_INVOKABLE n_tr* of_get_trans() const;

    // Rows retrieved, or -1.
    Q_INVOKABLE virtual long of_retrieve();
    template <class A1, class... A> long of_retrieve(const A1& aany_1, const A&... aany)
    {
        static_assert(sizeof...(A) < 10, "at most ten retrieve arguments");
        const rt::Value values[] = {rt::Value(aany_1), rt::Value(aany)...};
        qarn_store_retrieveargs(iany_retrievearg, values);
        return of_retrieve();
    }
    // Slots 1..n take the values; the others keep theirs; nothing retrieved.
    void of_set_retrievearg(const rt::Args& aany) { qarn_set_retrieveargs(iany_retrievearg, aany); }
    Q_INVOKABLE void of_set_autorollbackafterretrieve(bool ab_autorollbackafterretrieve)
    {
        ib_autorollbackafterretrieve = ab_autorollbackafterretrieve;
    }
    Q_INVOKABLE bool of_is_autorollbackafterretrieve() const { return ib_autorollbackafterretrieve; }

    Q_INVOKABLE virtual qint16 of_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit, bool ab_prompt);
    // The commit of a save whose answer is lost, as the DataWindow control's
    // (framework/dw/qarn_u_dw.h): the hook of the datastore's own marks, the
    // datastore as one object of a save.
    void of_set_saveprobe(qarn_saveprobe_hook hook) { is_save.hook = std::move(hook); }
    qarn_saved of_saved() { return {this, this, &is_save, qarn_updatearg_kinds(is_updatearg)}; }
    Q_INVOKABLE qint16 of_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit)
    {
        return of_update(ab_accept, ab_resetflag, ab_autocommit, false);
    }
    Q_INVOKABLE qint16 of_update(bool ab_accept, bool ab_resetflag) { return of_update(ab_accept, ab_resetflag, false, false); }
    Q_INVOKABLE qint16 of_update(bool ab_accept) { return of_update(ab_accept, false, false, false); }
    Q_INVOKABLE qint16 of_update() { return of_update(true, false, false, false); }

    // Blanks around removed, upper case; null stays null.
    Q_INVOKABLE void of_set_updatearg(const QString& as_updatearg);
    Q_INVOKABLE QString of_get_updatearg() const { return is_updatearg; }

    // Clears the stored retrieve arguments.
    Q_INVOKABLE qint32 constructor();
    // The database refused a statement: rolls back the bound transaction,
    // then raises gnv_app's qarn_dberror (by name) and answers its result
    // (1: reported, the engine shows nothing). Without a valid gnv_app the
    // answer is the message object's ReturnValue (0 when there is none).
    Q_INVOKABLE virtual qint32 dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax,
                                       int buffer, qint32 row);
    // 2 skips a statement the update argument holds back (read through
    // of_get_updatearg); retrieves always pass.
    Q_INVOKABLE virtual qint32 sqlpreview(const rt::Value& request, const rt::Value& sqltype,
                                          const rt::Value& sqlsyntax, const rt::Value& buffer, const rt::Value& row);
    // A run-time error on the datastore: its six values go to gnv_app's
    // qarn_error (by name) as received; action and return value are left
    // as the runtime set them.
    Q_INVOKABLE virtual void error(const rt::Value& errornumber, const rt::Value& errortext,
                                   const rt::Value& errorwindowmenu, const rt::Value& errorobject,
                                   const rt::Value& errorscript, const rt::Value& errorline,
                                   const rt::Value& action, const rt::Value& returnvalue);
    // Each retrieved row: the message object's ReturnValue (1 would stop
    // the retrieve after the row).
    Q_INVOKABLE virtual long retrieverow(long row);
};
