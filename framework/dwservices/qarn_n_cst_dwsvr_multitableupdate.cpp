/*
 * Saves one control's rows to several tables by rewriting the update table, update columns and key
 * columns of its DataWindow object before each Update, once per entry recorded by
 * of_set_updateparameter. qarn_update holds the frame of checks, hooks and rollback, while
 * of_update walks the entries. Row states must survive each single Update, because the next table
 * is written from the same changed rows; qarn_finish_save therefore comes last. The object's own
 * properties are put back on leaving.
 */
#include "framework/dwservices/qarn_n_cst_dwsvr_multitableupdate.h"

#include "framework-ext/n_tr.h"
#include "framework/dw/qarn_dwds.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/dw/definition.h"

namespace {

QString yesNo(bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); }

// The control's update properties and update argument as they were when
// the save began; put back when the save ends, however it ends.
class UpdatePropertiesKept {
public:
    // Reads what of_update is about to overwrite, so it must be built before the first of_update.
    // Without a definition restore_ stays empty and only the update argument is put back.
    explicit UpdatePropertiesKept(qarn_u_dw& dw) : dw_(dw), updatearg_(dw.of_get_updatearg())
    {
        if (const rt::dw::Definition* def = dw.dataStore()->definition()) {
            restore_ = QStringLiteral("DataWindow.Table.UpdateTable='%1' DataWindow.Table.UpdateWhere='%2' "
                                      "DataWindow.Table.UpdateKeyInPlace=%3")
                           .arg(def->dw.value(QStringLiteral("table.updatetable")).trimmed(),
                                def->dw.value(QStringLiteral("table.updatewhere"), QStringLiteral("0")).trimmed(),
                                yesNo(rt::dw::normalizeFlag(def->dw.value(QStringLiteral("table.updatekeyinplace")))
                                      == QLatin1String("yes")));
            // Columns are numbered from 1 in Modify, hence i + 1: a first column that is updatable
            // but no key adds " #1.Update=yes #1.Key=no".
            for (size_t i = 0; i < def->columns.size(); ++i)
                restore_ += QStringLiteral(" #%1.Update=%2 #%1.Key=%3")
                                .arg(i + 1)
                                .arg(yesNo(def->columns[i].isUpdatable()), yesNo(def->columns[i].isKey()));
        }
    }
    // Runs once the save's return value is worked out, so a rollback comes before the properties
    // change back. The control is held by reference and has to outlive the save.
    ~UpdatePropertiesKept()
    {
        if (!restore_.isEmpty())
            dw_.modify(restore_);
        dw_.of_set_updatearg(updatearg_);
    }
    UpdatePropertiesKept(const UpdatePropertiesKept&) = delete;
    UpdatePropertiesKept& operator=(const UpdatePropertiesKept&) = delete;

private:
    qarn_u_dw& dw_;
    QString updatearg_;
    QString restore_;
};

}  // namespace

// Entries add up, and the order of the calls matters: a parent table has to be recorded before its
// child tables, since inserts follow this order and deletes the reverse.
void qarn_n_cst_dwsvr_multitableupdate::of_set_updateparameter(const QString& as_updatetable,
                                                               bool ab_updatekeyinplace, qint16 ai_updatewhere,
                                                               const QStringList& as_updatecolumn,
                                                               const QStringList& as_keycolumn)
{
    istr_update.push_back({as_updatetable, ab_updatekeyinplace, ai_updatewhere, as_updatecolumn, as_keycolumn});
}

// Hands the result through, so a failing step can undo and return in one statement. It relies on
// qarn_update having tested idw_parent.
qint32 qarn_n_cst_dwsvr_multitableupdate::rolledBack(qint32 result)
{
    qarn_rollback_bound(idw_parent->of_get_trans(), idw_parent->transObject());
    return result;
}

qint32 qarn_n_cst_dwsvr_multitableupdate::qarn_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit,
                                                      bool ab_prompt)
{
    if (!idw_parent)
        return -1;
    qarn_u_dw& dw = *idw_parent;
    if (ab_accept && dw.acceptText() != 1)
        return -1;
    if (dw.modifiedCount() <= 0 && dw.deletedCount() <= 0)
        return 1;
    const qarn_saved saved = dw.of_saved();
    if (const qint16 stop = qarn_save_question(*this, ab_prompt, dw.of_get_trans(), {saved}))
        return stop;
    switch (qarn_settle_pending(dw.of_get_trans(), dw, {saved})) {
    case 0: break;
    case 1:
        if (ab_resetflag)
            dw.resetUpdate();
        return 1;
    default: return -1;
    }

    // Must be a named object: a temporary would put the properties back at the end of this
    // statement, before any table is written.
    const UpdatePropertiesKept kept(dw);
    const QString updatearg = dw.of_get_updatearg();
    // Only the full argument "IUD" gets both passes and the two hooks; a narrower one such as "D"
    // gets a single pass with its argument unchanged.
    if (updatearg == QLatin1String("IUD")) {
        if (!qarn_before_update_consents(dw))
            return rolledBack(-1);
        dw.of_set_updatearg(QStringLiteral("D"));
        if (const qint32 rc = of_update(2); rc != 1)
            return rolledBack(rc);
        dw.of_set_updatearg(QStringLiteral("IU"));
        if (const qint32 rc = of_update(1); rc != 1)
            return rolledBack(rc);
        dw.of_set_updatearg(updatearg);
        if (qarn_after_update_refuses(dw))
            return rolledBack(-1);
    } else {
        // An argument not listed here, such as "D", walks the tables in delete order.
        static const QStringList insertsAndUpdates = {QStringLiteral("I"), QStringLiteral("IU"), QStringLiteral("U"),
                                                      QStringLiteral("UI")};
        if (const qint32 rc = of_update(insertsAndUpdates.contains(updatearg) ? 1 : 2); rc != 1)
            return rolledBack(rc);
    }
    // Its rows go to several tables: only the control's hook marks the save.
    return qarn_finish_save(dw, dw.of_get_trans(), ab_autocommit, ab_resetflag, false);
}

qint32 qarn_n_cst_dwsvr_multitableupdate::of_update(qint16 ai_order)
{
    if (istr_update.empty())
        return 1;
    if (ai_order != 1 && ai_order != 2)
        return -1;
    qarn_u_dw& dw = *idw_parent;
    const int columns = dw.describe(QStringLiteral("DataWindow.Column.Count")).toInt();
    const qsizetype count = qsizetype(istr_update.size());
    for (qsizetype k = 0; k < count; ++k) {
        // With three entries, order 1 takes indexes 0, 1, 2 and order 2 takes 2, 1, 0, so child
        // rows are deleted before their parents.
        const str_updateparameter& table = istr_update[size_t(ai_order == 1 ? k : count - 1 - k)];
        // Flags left from the table before would put its columns into the statements for this one.
        for (int n = 1; n <= columns; ++n) {
            dw.modify(QStringLiteral("#%1.update=No").arg(n));
            dw.modify(QStringLiteral("#%1.key=No").arg(n));
        }
        QString text = QStringLiteral("DataWindow.Table.UpdateTable='") + table.updatetable
                       + QStringLiteral("' DataWindow.Table.Updatewhere='") + QString::number(table.updatewhere)
                       + QStringLiteral("' DataWindow.Table.Updatekeyinplace=");
        if (ai_order == 1)
            text += table.updatekeyinplace ? QStringLiteral("YES ") : QStringLiteral("NO ");
        else
            text += table.updatekeyinplace ? QStringLiteral("Yes ") : QStringLiteral("No ");
        // A column name adds "name.Update=Yes "; the blank at the end separates it from the next
        // assignment.
        for (const QString& column : table.updatecolumn)
            text += column + QStringLiteral(".Update=Yes ");
        for (const QString& column : table.keycolumn)
            text += column + QStringLiteral(".key=Yes ");
        dw.modify(text);
        // The false keeps the row flags for the next table and the second pass. The first failure
        // ends the walk, and the caller rolls back the tables already written.
        if (const int rc = dw.update(true, false); rc != 1)
            return rc;
    }
    return 1;
}
