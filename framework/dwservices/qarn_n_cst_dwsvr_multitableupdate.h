// The DataWindow multi-table update service: saves a control whose rows
// feed several database tables. The control creates it when the service is
// switched on and binds itself with of_set_parent; while it is on (and the
// linkage service is off) the control's of_update is this service's
// qarn_update. The owner registers each table's update settings with
// of_set_updateparameter, in the order its inserts and updates go.
//
// A save sets the control's update properties for one table at a time and
// runs the engine's update without resetting the change flags, so that
// every table sees the same changes: deletes table by table in the reverse
// of the registration order, then inserts and updates in registration
// order. The first failure rolls back the whole save. Whatever the outcome,
// the control's own update properties (update table, where option, key in
// place, updatable and key columns) and its update argument are as before
// the call.
//
// Results: 1 saved, nothing to save, or the operator chose not to save; -1
// the pending edit was refused, the operator cancelled, a hook refused, or
// the commit failed; otherwise the failed update's own result. Commits and
// rollbacks go through the control's transaction (of_get_trans); without
// one a rollback goes through the control's runtime binding and a commit
// cannot be made (-1 after a rollback). The commit is the framework's
// (framework/dw/qarn_saveprobe.h): a commit refused or whose answer is lost
// is told and settled as there, its probe made of the control's hook alone
// (the rows feed several tables); a pending save is settled first and 否
// after a commit found not stored asks again, as for the control. The
// service itself shows nothing but the save question.
#pragma once

#include "framework-ext/n_base.h"

#include <QPointer>
#include <QStringList>
#include <vector>

class qarn_u_dw;

// The update settings of one database table.
struct str_updateparameter {
    QString updatetable;
    bool updatekeyinplace = false;   // key columns updated in place
    qint16 updatewhere = 0;          // the where-clause option: 0 key, 1 key and updatable, 2 key and modified
    QStringList updatecolumn;        // the control's columns this table updates
    QStringList keycolumn;           // the control's columns that form its key
};

class qarn_n_cst_dwsvr_multitableupdate : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_multitableupdate(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the control the service works on.
    Q_INVOKABLE virtual void of_set_parent(qarn_u_dw* adw_parent) { idw_parent = adw_parent; }
    // Appends one table's settings; nothing is checked, a table registered
    // twice is saved twice.
    Q_INVOKABLE virtual void of_set_updateparameter(const QString& as_updatetable, bool ab_updatekeyinplace,
                                                    qint16 ai_updatewhere, const QStringList& as_updatecolumn,
                                                    const QStringList& as_keycolumn);
    // The whole save; the meanings of the arguments are those of the
    // control's of_update (accept the pending edit, reset the change flags
    // after success, commit after success, ask first). With the update
    // argument "IUD": qarn_before_update must answer 1, then the deletes
    // pass and the inserts-and-updates pass, then qarn_after_update (an
    // answer other than 1 undoes the save). "I", "IU", "U", "UI": one pass
    // in registration order; any other argument: one pass in reverse order;
    // neither raises the hooks.
    Q_INVOKABLE virtual qint32 qarn_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit, bool ab_prompt);

    QPointer<qarn_u_dw> idw_parent;
    std::vector<str_updateparameter> istr_update;   // registration order

private:
    // One pass over the registered tables: 1 in registration order, 2 in
    // reverse. 1, -1 for another order, or the first failed update's result.
    qint32 of_update(qint16 ai_order);
    qint32 rolledBack(qint32 result);
};
