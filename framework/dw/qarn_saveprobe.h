// The commit of the framework's own saves (a DataWindow control's or a
// datastore's of_update, the linkage service's cascaded save) when the
// answer to the COMMIT may be lost, and what such a save leaves for the next
// one.
//
// qarn_commit_save(stored, asker, saved) commits `stored` (of_commit, which
// logs a failure) for the controls and datastores `saved`, and says what
// became of the save:
// - committed: Stored;
// - refused for a known reason (not a COMMIT in doubt): rolled back,
//   NotStored, and the operator reads under "错误信息":
//   "提交修改失败，本次修改未保存！！\r\n<the transaction's error text>";
// - in doubt (rt::Transaction::commitInDoubt): the save's probe (below) goes
//   up to the shell by name, "shell_settle_commit" (shell/savecommit.h:
//   reconnect, end the lost session, look): found, Stored, exactly as after
//   the commit; not found, rolled back, NotStored, told as above with the
//   shell's text "提交时与数据库服务器的连接断开，重新连接后查明本次没有保存。";
//   not to be found out, Unknown, told by the shell alone, rolled back. Without
//   the shell (nothing registered under the name) the outcome is Unknown,
//   told under "错误信息" as "提交修改失败！！\r\n<the transaction's error text>".
// Each saved object's state (qarn_savestate) follows the outcome: Stored
// clears it; NotStored marks the changes as left unsaved (notstored: the
// save question then warns before 否 drops them, qarn_may_drop); Unknown
// keeps the probe and the pending changes (pending), which the next save of
// the same objects settles first (qarn_settle_pending) so that it never
// writes them twice, and which 否 to the save question looks for first.
//
// The probe of a save: a SELECT giving a row exactly when the save is stored,
// made of marks joined by AND, each true exactly when one thing the save wrote
// is there. A save is one transaction, stored whole or not at all, so a mark
// need only be one the save changed. From each saved object's rows
// (qarn_saveprobe_add_rows; its update table, key columns and update flags):
// a new row: a row of its key; a changed row: its key with the changed
// columns' new values (only columns whose value differs from the value read;
// text compared without trailing blanks, floating-point columns left out); a
// deleted stored row: no row of its original key (unless a row on screen
// carries that key again); only the kinds of statement the object's update
// argument sends; at most four marks per object. Then each object's
// hook (of_set_saveprobe) adds its own marks (what the save writes beyond its
// rows, e.g. a password or a set of grants) and may name where the operator
// looks: `check`, by default "《<the window's title>》中查看本次修改是否已保存"
// ("本窗口中查看..." without a window). A probe without marks cannot settle
// anything: the outcome stays Unknown.
//
// qarn_settle_pending(stored, asker, saved), before a save sends anything,
// when one of `saved` keeps a pending probe: it is read on `stored` (sqlca
// reconnects a lost connection first):
// - no row: the earlier save is not stored; the pending state goes and the
//   save goes on (0);
// - a row, the changes on screen as they were left: the earlier save is
//   stored; nothing is sent (the transaction rolled back), the operator reads
//   "经查，上次提交的修改已经保存，不再重复保存。" under "提示信息", and the
//   save stands as stored (1: the caller resets the flags as after its own
//   commit);
// - a row, the changes on screen changed since: nothing is sent (rolled
//   back), the operator reads "经查，上次提交的修改已经保存，此后的修改没有
//   保存！！\r\n请选“否”不保存关闭本窗口，重新打开后再修改。" under "错误信息"
//   (-1);
// - the read fails: rolled back; the operator reads "上次提交是否已保存暂时
//   不能确定，本次未保存！！\r\n<error>" under "错误信息", unless the failure
//   is a connection sqlca could not make again (the shell has told it) (-1).
// A probe without marks settles nothing: the state goes and the save goes on.
//
// qarn_may_drop(stored, asker, saved), when the save question is answered
// 否: whether the changes on screen may go. Changes no save failed on go at
// once. After a commit found not stored the operator is asked
// "上次提交没有成功，本次修改尚未保存，是否放弃？" under "提示信息" (是 否,
// default 否). After a save whose outcome could not be found out its probe
// is read first on `stored`, as the next save reads it:
// - a row: the earlier save is stored and the changes go (what was typed
//   since is what the operator declines to save);
// - no row: not stored; the state becomes that of a commit found not stored
//   and the operator is asked as above;
// - the read fails (a connection sqlca could not make again has been told
//   by the shell; any other failure is logged), or there is nothing to read:
//   the operator is asked "上次提交是否已保存尚未查明，本次修改可能没有保存，
//   是否放弃？" under "提示信息" (是 否, default 否), the state kept.
// Only a read is sent: its transaction is rolled back unless it holds writes.
#pragma once

#include "runtime/dw/datastore.h"
#include "runtime/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class n_tr;
class qarn_base;

struct qarn_saveprobe {
    QStringList marks;  // conditions, joined by AND
    rt::Args args;      // their bound values, in order
    QString check;      // where the operator looks when it cannot be found out

    // Adds one condition ("EXISTS (...)", "NOT EXISTS (...)") with its values.
    void add(const QString& condition, const rt::Args& values);
    bool empty() const { return marks.isEmpty(); }
    // "SELECT 1 WHERE <mark> AND <mark> ..."; empty without marks.
    QString sql() const;
};

using qarn_saveprobe_hook = std::function<void(qarn_saveprobe&)>;

// What a control or datastore keeps of its saves (qarn_u_dw and qarn_n_ds
// hold one each).
struct qarn_savestate {
    qarn_saveprobe_hook hook;  // the owner's marks and check (of_set_saveprobe)
    bool notstored = false;    // the last commit was found not stored; its changes are still on screen
    bool haspending = false;   // a save whose outcome could not be found out
    qarn_saveprobe pending;    // its probe
    QString pendingchanges;    // the changes on screen when it was left (qarn_pending_changes)
    // Forgets the last saves: the changes on screen are dropped or replaced.
    void clear()
    {
        notstored = false;
        haspending = false;
        pending = {};
        pendingchanges.clear();
    }
};

// One object of a save: the control or datastore (whose parent window the
// default check names), its rows, its state and the statement kinds its
// update argument sends (only rows of those kinds are marked).
struct qarn_saved {
    rt::Object* owner = nullptr;
    rt::dw::DataStore* ds = nullptr;
    qarn_savestate* state = nullptr;
    rt::dw::SqlKinds kinds;
};

enum class qarn_commit_outcome { Stored, NotStored, Unknown };

// Where the operator looks: "《<the window's title>》中查看<what>" for the
// window of `owner` ("本窗口中查看<what>" without one), `what` e.g.
// "本次修改是否已保存".
QString qarn_saveprobe_check(rt::Object* owner, const QString& what);
// The marks of a datastore's changes of the statement kinds `kinds`, as
// above.
void qarn_saveprobe_add_rows(qarn_saveprobe& probe, const rt::dw::DataStore& ds, rt::dw::SqlKinds kinds = {});
// The probe of a save: the rows' marks of each object (`rows`), then each
// object's hook, the default check first.
qarn_saveprobe qarn_saveprobe_of(const std::vector<qarn_saved>& saved, bool rows = true);
// The changes on screen of the objects, as one text: every new or changed row
// (primary and filter buffers) with all its values, every stored row of the
// delete buffer with its original values, sorted (order, filter and sort
// left out).
QString qarn_pending_changes(const std::vector<qarn_saved>& saved);

qarn_commit_outcome qarn_commit_save(n_tr* stored, qarn_base& asker, const std::vector<qarn_saved>& saved,
                                     bool rows = true);
qint16 qarn_settle_pending(n_tr* stored, qarn_base& asker, const std::vector<qarn_saved>& saved);
bool qarn_may_drop(n_tr* stored, qarn_base& asker, const std::vector<qarn_saved>& saved);
// Every state of `saved` cleared (a save question answered 否, a retrieve).
void qarn_forget_saves(const std::vector<qarn_saved>& saved);
// Whether one of `saved` holds changes a commit found not stored.
bool qarn_any_notstored(const std::vector<qarn_saved>& saved);
