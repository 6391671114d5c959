// What the framework's DataWindow control (qarn_u_dw) and datastore
// (qarn_n_ds) share, so that both follow one rule:
// - the ten-slot retrieve-argument store: slot i is the i-th retrieval
//   argument, null until stored; storing copies the value;
// - the rollback after a retrieve, which ends the read transaction but
//   never discards writes the transaction has not committed;
// - the commit and rollback of a save and of a database error (the commit
//   whose answer may be lost: framework/dw/qarn_saveprobe.h);
// - the update argument (the letters I, U, D of the statement kinds an
//   update may send) and the statement preview that applies it;
// - the save question of the update protocol;
// - the column-name helpers.
#pragma once

#include "framework/dw/qarn_saveprobe.h"
#include "runtime/dw/datastore.h"
#include "runtime/value.h"

#include <array>
#include <span>

class n_tr;
namespace rt {
class Object;
}
class qarn_base;

using qarn_retrieveargs = std::array<rt::Value, 10>;

// Slots 1..n take copies of the values (a null value a null slot), slots
// n+1..10 become null; values past the tenth are ignored.
void qarn_store_retrieveargs(qarn_retrieveargs& store, std::span<const rt::Value> values);
// Slots 1..n take copies of the values; the others keep theirs. Values past
// the tenth are ignored.
void qarn_set_retrieveargs(qarn_retrieveargs& store, std::span<const rt::Value> values);
// The store as the ten arguments of a retrieve, slot 1 first.
rt::Args qarn_retrieve_arguments(const qarn_retrieveargs& store);
// After each retrieve: of_rollback on the bound transaction when the flag is
// on, unless the transaction holds writes not yet committed (they are kept)
// or none is bound. The rollback's result is not looked at.
void qarn_rollback_after_retrieve(n_tr* trans, bool autorollback);

// The rollback of a failed save or a database error: through the stored
// transaction (of_rollback) when there is one, else through the runtime
// binding `bound` (an object bound only with setTransObject), so a failed
// statement never leaves its transaction open.
void qarn_rollback_bound(n_tr* stored, rt::Transaction* bound);
// The end of a save whose rows were written (a control or a datastore):
// with ab_autocommit the stored transaction commits (qarn_commit_save, the
// probe made of the saved object's rows when `rows`, and its hook); a save
// that is not stored (refused, found not stored, not to be found out, or
// without a stored transaction to commit on) is rolled back and fails (-1),
// the flags kept for a save again; then, with ab_resetflag, the change flags
// are cleared. 1 when the save stands. Saved: qarn_u_dw or qarn_n_ds
// (of_saved(), transObject(), resetUpdate()).
template <class Saved>
qint16 qarn_finish_save(Saved& saved, n_tr* stored, bool ab_autocommit, bool ab_resetflag, bool rows = true)
{
    if (ab_autocommit && qarn_commit_save(stored, saved, {saved.of_saved()}, rows) != qarn_commit_outcome::Stored) {
        qarn_rollback_bound(stored, saved.transObject());
        return -1;
    }
    if (ab_resetflag)
        saved.resetUpdate();
    return 1;
}

// The update argument as stored: blanks around removed, upper case; a null
// string stays null.
QString qarn_updatearg_normalized(const QString& as_updatearg);
// Whether the statement preview lets a statement of this kind through under
// the update argument: a retrieve always, an insert, update or delete only
// when its letter (I, U, D) is in the argument (a null argument has none).
bool qarn_updatearg_lets_through(rt::dw::SqlType sqltype, const QString& updatearg);
// The statement kinds the update argument lets through, for an update that
// holds the others back before they are previewed (rt::dw::SqlKinds).
rt::dw::SqlKinds qarn_updatearg_kinds(const QString& updatearg);
// The statement preview's answer: 2 (skip) for a statement the update
// argument holds back; otherwise, and when sqltype, sqlsyntax or buffer is
// null, the message object's ReturnValue (0 without one).
qint32 qarn_sqlpreview_result(const rt::Value& sqltype, const rt::Value& sqlsyntax, const rt::Value& buffer,
                              const QString& updatearg);

// The save question, "数据已经修改！！\r\n\r\n是否保存?" under "提示信息"
// with the answers 是 (1), 否 (2) and 取消 (3), default 1, through the
// object's own message box.
qint16 qarn_ask_save(qarn_base& asker);
// The save question where a save of `saved` on `trans` asks it (ab_prompt):
// 0 when the save goes on (answer 1, or no question), else the save's own
// result: 1 for 2 (nothing saved, nothing failed), -1 for 3 (cancelled).
// The answer 2 drops the changes only when they may go (qarn_may_drop: after
// a commit found not stored, or a save whose outcome is unknown and not found
// stored, the operator is asked again, and 否 keeps the window and its
// changes, -1); dropped, their save state is forgotten.
qint16 qarn_save_question(qarn_base& asker, bool ab_prompt, n_tr* trans, const std::vector<qarn_saved>& saved);
// The steps before one control's or datastore's own save (of_update), once
// it holds changes, on its transaction `trans`: the save question
// (qarn_save_question), then a save left pending settled
// (qarn_settle_pending; found stored: the flags reset when ab_resetflag,
// answer 1). 0 when the save goes on, else the save's answer.
template <class Saver> qint16 qarn_before_own_save(Saver& saver, n_tr* trans, bool ab_prompt, bool ab_resetflag)
{
    const qarn_saved saved = saver.of_saved();
    if (const qint16 stop = qarn_save_question(saver, ab_prompt, trans, {saved}))
        return stop;
    switch (qarn_settle_pending(trans, saver, {saved})) {
    case 0: return 0;
    case 1:
        if (ab_resetflag)
            saver.resetUpdate();
        return 1;
    default: return -1;
    }
}
// The update hooks of a control: qarn_before_update lets the save go on only
// by answering 1 (no answer refuses); qarn_after_update stops it by
// answering anything but 1 (no answer lets it go on).
bool qarn_before_update_consents(rt::Object& control);
bool qarn_after_update_refuses(rt::Object& control);

// The name of column number ai_colno; "!" when there is none.
QString qarn_colname(const rt::dw::DataStore& ds, qint16 ai_colno);
// A column's caption: its tag, else the text of its header text
// "<column>_t", else the column's name as given.
QString qarn_ccolname(const rt::dw::DataStore& ds, const QString& as_colname);
