/*
 * Edits one employee record at a time. A typed or picked number goes to cb_ok_clicked(), which
 * retrieves it; dw_1_retrieveend() starts a new row if none is found, and cb_new_clicked() saves
 * and returns to number entry. A save runs dw_1_qarn_before_update(), the row's own statement and
 * dw_1_qarn_after_update(), which writes the password hash and compares the permission holders in
 * the same transaction. il_holders, ib_deleting, is_pwd_record and is_pwd_written carry state
 * between these steps.
 */
#include "sharedkit/w_wh_ygb.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/w_browseget.h"
#include "framework/app/qarn_globals.h"
#include "framework/controls/qarn_editcolumn.h"
#include "runtime/events.h"
#include "runtime/passwords.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/permission.h"

namespace {

const QString kPwdMask = QStringLiteral("**********");
const QString kPwdColumn = QStringLiteral("pwd");
const QString kSetPwdSql = QStringLiteral("UPDATE employee SET pwd = ? WHERE emp_no = ?");

}  // namespace

w_wh_ygb::w_wh_ygb(QObject* parent) : w_main(parent)
{
    setText(QStringLiteral("员工维护"));
    if (createControls(QStringLiteral("w_wh_ygb")) != 1)
        return;  // reported as a system error; the sheet opens empty
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    st_1 = control<u_st>(QStringLiteral("st_1"));
    sle_emp_no = control<u_sle>(QStringLiteral("sle_emp_no"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_brows = control<u_cb>(QStringLiteral("cb_brows"));
    cb_new = control<u_cb>(QStringLiteral("cb_new"));
    cb_del = control<u_cb>(QStringLiteral("cb_del"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    // The handlers use these controls without testing them, so nothing is bound when one is
    // missing. gb_1 and st_1 may be absent: only the label's text is read, and that is guarded.
    if (!sle_emp_no || !cb_ok || !cb_brows || !cb_new || !cb_del || !dw_1)
        return;
    // The code a new employee's record takes: no more than its column holds.
    qarn_fit_edit_to_column(*sle_emp_no, *dw_1->dataStore(), QStringLiteral("emp_no"), st_1 ? st_1->text() : QString());
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(sle_emp_no, QStringLiteral("qarn_editchanged"), this, &w_wh_ygb::sle_emp_no_qarn_editchanged);
    rt::bindEvent(sle_emp_no, QStringLiteral("modified"), this, &w_wh_ygb::sle_emp_no_modified);
    rt::bindEvent(cb_ok, clicked, this, &w_wh_ygb::cb_ok_clicked);
    rt::bindEvent(cb_brows, clicked, this, &w_wh_ygb::cb_brows_clicked);
    rt::bindEvent(cb_new, clicked, this, &w_wh_ygb::cb_new_clicked);
    rt::bindEvent(cb_del, clicked, this, &w_wh_ygb::cb_del_clicked);
    rt::bindEvent(dw_1, QStringLiteral("retrieveend"), this, &w_wh_ygb::dw_1_retrieveend);
    rt::bindEvent(dw_1, QStringLiteral("qarn_before_update"), this, &w_wh_ygb::dw_1_qarn_before_update);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_update"), this, &w_wh_ygb::dw_1_qarn_after_update);
    dw_1->of_set_saveprobe([this](qarn_saveprobe& probe) { dw_1_saveprobe(probe); });
    dw_1_constructor();
}

void w_wh_ygb::dw_1_constructor()
{
    // Only updating is switched on. Rows are added by dw_1_retrieveend() and deleted by
    // cb_del_clicked(), which removes the employee's grants along with the row.
    dw_1->of_set_allowupdate(true);
    dw_1->of_set_dropdownsearchsvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    // The employee's data never leaves through a file or the inspector.
    dw_1->of_set_allowsaveas(false);
    dw_1->of_set_allowproperties(false);
}

qint32 w_wh_ygb::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_append_norecord();
    // Posted, so that the button states for number entry are set after this event has returned.
    cb_new->postEvent(QStringLiteral("clicked"));
    return 0;
}

qarn_u_dw* w_wh_ygb::of_closeupdate() const { return dw_1; }

qint32 w_wh_ygb::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (dw_1) {
        dw_1->move(10, 160);
        // Clamped at 0, as a small window would give a negative size: a work area 150 high would
        // come to -40.
        dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 190));
    }
    return 0;
}

void w_wh_ygb::sle_emp_no_qarn_editchanged() { cb_ok->setEnabled(!rt::trim(sle_emp_no->text()).isEmpty()); }

void w_wh_ygb::sle_emp_no_modified()
{
    if (!rt::trim(sle_emp_no->text()).isEmpty())
        cb_ok->setFocus();
}

void w_wh_ygb::cb_ok_clicked()
{
    // Trimmed just as dw_1_retrieveend() trims it, so the number searched for is also the number a
    // new record gets.
    const QString code = rt::trim(sle_emp_no->text());
    if (code.isEmpty())
        return;
    dw_1->of_retrieve(code);
    dw_1->setEnabled(true);
    dw_1->setFocus();
    // From here the number is fixed: its field and both ways of choosing one stay off until
    // cb_new_clicked() turns entry on again.
    cb_new->setEnabled(true);
    cb_brows->setEnabled(false);
    sle_emp_no->setEnabled(false);
    cb_ok->setEnabled(false);
}

long w_wh_ygb::dw_1_retrieveend(long rowcount)
{
    dw_1->retrieveend(rowcount);
    if (rowcount > 0) {
        cb_del->setEnabled(true);
        return 0;
    }
    // No row found means a new employee, whose number comes from the entry field. Deleting stays
    // off until dw_1_qarn_after_update() has seen the record stored.
    const long row = dw_1->insertRow(0);
    dw_1->setItem(row, QStringLiteral("emp_no"), rt::Value(rt::trim(sle_emp_no->text())));
    cb_del->setEnabled(false);
    return 0;
}

void w_wh_ygb::cb_brows_clicked()
{
    auto* list = rt::create<n_ds>();
    list->setDataObject(QStringLiteral("dw_grid_ygb_login"));
    list->of_settransobject(sqlca.data());
    list->of_retrieve();
    if (auto* dialog = qobject_cast<w_browseget*>(rt::create(QStringLiteral("w_browseget")))) {
        if (dialog->dw_1) {
            dialog->dw_1->of_set_allowsaveas(false);
            dialog->dw_1->of_set_allowproperties(false);
        }
        // The dialog works on the list passed to it, and the choice comes back as the selected
        // row, so the list is destroyed only at the end.
        rt::ui::openWithParm(dialog, rt::Value(static_cast<rt::Object*>(list)));
        if (rt::trim(rt::message()->stringParm()) == QLatin1String("ok")) {
            const long row = list->getSelectedRow(0);
            if (row >= 1) {
                sle_emp_no->setText(list->getItemString(row, QStringLiteral("emp_no")));
                // Both events are posted and run in this order once the handler has returned: the
                // first moves the focus, the second retrieves the record.
                sle_emp_no->postEvent(QStringLiteral("modified"));
                cb_ok->postEvent(QStringLiteral("clicked"));
            }
        }
    }
    rt::destroy(list);
}

void w_wh_ygb::cb_new_clicked()
{
    // Leaving the current record goes through the save with its question. Any result but 1, such
    // as a cancel or a refused check, leaves the form as it stands.
    if (dw_1->of_update(true, true, true, true) != 1)
        return;
    sle_emp_no->setText(QString());
    sle_emp_no->setEnabled(true);
    sle_emp_no->setFocus();
    cb_ok->setEnabled(false);
    cb_brows->setEnabled(true);
    cb_del->setEnabled(false);
    // Discards the row from the form without marking it as deleted, so no DELETE follows from it.
    dw_1->reset();
    dw_1->of_append_norecord();
    dw_1->setEnabled(false);
    cb_new->setEnabled(false);
}

// Removes the grants and then the employee in one transaction, so that either both go or neither
// does.
void w_wh_ygb::cb_del_clicked()
{
    if (cb_del->of_messagebox(qarn_title_info, QStringLiteral("是否确定删除当前员工？"), rt::Icon::Question,
                              rt::Button::YesNo, 2)
        == 2)
        return;
    if (!rt::isValid(sqlca) || dw_1->rowCount() < 1)
        return;
    const QString code = dw_1->getItemString(1, QStringLiteral("emp_no"));
    // Counted before the grants go: a count in dw_1_qarn_before_update() would come after the
    // DELETE and no longer include this employee. A failed count is caught in
    // dw_1_qarn_after_update(), which refuses a negative il_holders.
    il_holders = shell_power_holders_for_save(*sqlca);
    // of_execute writes a failed statement to the database-error log itself.
    if (sqlca->of_execute(QStringLiteral("DELETE FROM czyqxb WHERE emp_no = ?"), {rt::Value(code)}) == -1) {
        sqlca->of_rollback();
        cb_del->of_messagebox(qarn_title_error, QStringLiteral("删除该员工权限信息失败！！"));
        return;
    }
    // Tells the before event to keep the count just taken, and the save probe to read the number
    // from the delete buffer.
    ib_deleting = true;
    dw_1->setRedraw(false);
    dw_1->deleteRow(1);
    // No question here, as the user has already confirmed the deletion.
    const qint16 saved = dw_1->of_update(true, true, true, false);
    ib_deleting = false;
    if (saved == 1) {
        cb_new->postEvent(QStringLiteral("clicked"));
    } else {
        // A refusal before the statements leaves the grant delete pending:
        // nothing of it may stay.
        sqlca->of_rollback();
        // Brings the row back from the delete buffer, so the form shows the employee again after a
        // refused deletion.
        dw_1->rowsMove(1, 1, rt::dw::Buffer::Delete, dw_1->dataStore(), 1, rt::dw::Buffer::Primary);
    }
    dw_1->setRedraw(true);
}

// Goes by the status of the password cell alone, so changes to other fields do not count. The mask
// does not either, because ue_mask_pwd() sets the cell back to unmodified.
bool w_wh_ygb::passwordTyped() const
{
    if (dw_1->rowCount() < 1)
        return false;
    const int col = dw_1->dataStore()->columnIndex(kPwdColumn);
    return col > 0 && dw_1->getItemStatus(1, col) == rt::dw::RowStatus::DataModified
           && !dw_1->getItem(1, kPwdColumn).isNull();
}

// The default operator may set passwords without a lookup. For others the number of the
// permission-setting item is read from the catalogue by its menu name and checked with
// of_super_permission().
bool w_wh_ygb::maySetPasswords() const
{
    if (!rt::isValid(gnv_app))
        return false;
    if (gnv_app->of_is_defaultoperator())
        return true;
    const QString statement = QStringLiteral("SELECT xh FROM qxb WHERE yyid = 1 AND m_name = ?");
    std::vector<rt::Value> row;
    const long code = sqlca->selectInto(statement, {rt::Value(QStringLiteral("m_base.m_emp_power"))}, row);
    if (code == -1)
        of_log_sqlca_error(statement);
    // An error and an item that is not found both answer no, so a failed lookup never grants the
    // right.
    if (code != 0 || row.empty())
        return false;
    return of_super_permission(qint32(row[0].toLong()));
}

void w_wh_ygb::dw_1_saveprobe(qarn_saveprobe& probe)
{
    rt::dw::DataStore* form = dw_1->dataStore();
    // While deleting, the row sits in the delete buffer, and the last argument asks for the number
    // as it was retrieved, which is the one stored.
    const QString code = rt::trim(ib_deleting
                                      ? form->getItemString(1, QStringLiteral("emp_no"), rt::dw::Buffer::Delete, true)
                                      : form->getItemString(1, QStringLiteral("emp_no")));
    // A password written after the row's own statement (the only thing
    // written when it alone was typed).
    if (!is_pwd_written.isEmpty())
        probe.add(QStringLiteral("EXISTS (SELECT 1 FROM employee WHERE emp_no = ? AND pwd = ?)"),
                  {rt::Value(code), rt::Value(is_pwd_written)});
    probe.check = qarn_saveprobe_check(
        dw_1,
        QStringLiteral("员工 %1 是否已%2").arg(code, ib_deleting ? QStringLiteral("删除") : QStringLiteral("保存")));
}

qint16 w_wh_ygb::dw_1_qarn_before_update()
{
    // Cleared at the start of each save, so a hash left from a refused one cannot be written with
    // the next record.
    is_pwd_record.clear();
    is_pwd_written.clear();
    if (!rt::isValid(sqlca))
        return -1;
    if (passwordTyped()) {
        // Column 0 asks for the status of the whole row. A row that is New or NewModified has no
        // stored record, and then neither the permission check nor the refusal of an empty
        // password applies.
        const bool stored = dw_1->getItemStatus(1, 0) != rt::dw::RowStatus::New
                            && dw_1->getItemStatus(1, 0) != rt::dw::RowStatus::NewModified;
        // Stored as typed, blanks included: the login compares what is typed.
        const QString password = dw_1->getItemString(1, kPwdColumn);
        // Trimming serves this test only: three blanks count as empty, while a password with a
        // blank at either end is hashed with it.
        const bool blank = rt::trim(password).isEmpty();
        if (stored && !maySetPasswords()) {
            dw_1->of_messagebox(qarn_title_error,
                                QStringLiteral("只有具有《设置操作员权限》权限的用户才能修改员工的口令！！！"));
            return -1;
        }
        if (blank && stored) {
            dw_1->of_messagebox(qarn_title_error, QStringLiteral("新口令不能为空！！！"));
            return -1;
        }
        if (!blank) {  // a new employee without one keeps none
            // Hashed before the transaction opens and held until dw_1_qarn_after_update() writes
            // it. An empty result means that hashing failed.
            is_pwd_record = rt::hashPassword(password);
            if (is_pwd_record.isEmpty()) {
                dw_1->of_messagebox(qarn_title_error, QStringLiteral("更新员工口令失败！！！"));
                return -1;
            }
        }
    }
    // Last, as it opens the save's transaction: the holders before the writes,
    // with the permission item taken until the commit or rollback.
    if (!ib_deleting) {
        il_holders = shell_power_holders_for_save(*sqlca);
        if (il_holders < 0) {
            sqlca->of_rollback();
            is_pwd_record.clear();
            dw_1->of_messagebox(qarn_title_error, QStringLiteral("读取操作员权限失败！！！"));
            return -1;
        }
    }
    return 1;
}

qint16 w_wh_ygb::dw_1_qarn_after_update()
{
    if (!rt::isValid(sqlca))
        return -1;
    if (!is_pwd_record.isEmpty()) {
        const QString record = is_pwd_record;
        is_pwd_record.clear();
        // Remembered before the statement runs, so dw_1_saveprobe() can look for exactly this hash
        // if the outcome of the save has to be found out.
        is_pwd_written = record;
        // The row's own statement ran first, so a new employee's row is there.
        if (sqlca->of_execute(kSetPwdSql, {rt::Value(record), dw_1->getItem(1, QStringLiteral("emp_no"))}) == -1
            || sqlca->sqlNRows() != 1) {
            // Also reached when the statement ran but did not hit exactly one row, for instance
            // when the employee was deleted from another session in the meantime.
            dw_1->of_messagebox(qarn_title_error, QStringLiteral("更新员工口令失败！！！"));
            return -1;
        }
        // Posted because the save is not finished yet: the cell still counts as changed, and
        // ue_mask_pwd() would do nothing.
        postEvent(QStringLiteral("ue_mask_pwd"));
    }
    const qint32 holders = shell_power_holders(*sqlca);
    if (holders < 0 || il_holders < 0) {
        dw_1->of_messagebox(qarn_title_error, QStringLiteral("读取操作员权限失败！！！"));
        return -1;
    }
    // One holder before and none after is refused, whether a deletion or an edit caused it; none
    // before and none after passes.
    if (il_holders > 0 && holders == 0) {
        dw_1->of_messagebox(qarn_title_error, shell_last_holder_text());
        return -1;
    }
    // The record exists in the database now, so a new employee can be deleted from here on.
    cb_del->setEnabled(true);
    return 1;
}

void w_wh_ygb::ue_mask_pwd()
{
    // Only after a save that went through: the typed text is no longer a change.
    if (!dw_1 || dw_1->rowCount() < 1)
        return;
    const int col = dw_1->dataStore()->columnIndex(kPwdColumn);
    // A cell still marked as changed belongs to a save that did not go through; the typed password
    // then stays for another try. A null password gets no mask, so the form shows that there is
    // none.
    if (col <= 0 || dw_1->getItemStatus(1, col) != rt::dw::RowStatus::NotModified
        || dw_1->getItem(1, kPwdColumn).isNull())
        return;
    dw_1->setItem(1, kPwdColumn, rt::Value(kPwdMask));
    // setItem marks the cell as changed. Without this reset passwordTyped() would take the mask
    // for a new password, and the next save would hash the asterisks.
    dw_1->setItemStatus(1, col, rt::dw::Buffer::Primary, rt::dw::RowStatus::NotModified);
}

RT_REGISTER_CLASS(w_wh_ygb)
