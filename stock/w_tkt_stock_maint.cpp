// Single-ticket maintenance of w_tkt_stock: the form dw_3 (one stock row of
// dw_ticket_update), "检索", "保存" and "删除" of the ticket shown.
//
// "保存" and "删除" act only on a row that "检索" read and whose status
// allows changes ("I", "N" or empty, in either case): ib_dw_3_editable. A
// lookup that finds nothing, the empty form and a row of another status
// never reach the database. A save sends only a row that changed, with its
// "UPD" history line; a delete writes the "DEL" line, then the DELETE; each
// in one rt::TransactionScope on sqlca with one commit. dw_ticket_update
// compares the row as it was read, so a ticket sold meanwhile is neither
// changed nor deleted: the framework reports the refusal (-3), everything is
// rolled back and the form keeps what was typed.
#include "stock/w_tkt_stock.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "runtime/ui/datawindow.h"
#include "sharedkit/dbbusy.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

namespace {

const QString kMaintError = QStringLiteral("错误信息");
const QString kMaintNotice = QStringLiteral("提示信息");

QString maintUserId() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

}  // namespace

void w_tkt_stock::bindMaintenance()
{
    rt::bindEvent(dw_3, QStringLiteral("qarn_after_itemchanged"), this, &w_tkt_stock::dw_3_qarn_after_itemchanged);
    rt::bindEvent(dw_4, QStringLiteral("sqlpreview"), this, &w_tkt_stock::dw_4_sqlpreview);
    rt::bindEvent(cb_check, QStringLiteral("clicked"), this, &w_tkt_stock::cb_check_clicked);
    rt::bindEvent(cb_save, QStringLiteral("clicked"), this, &w_tkt_stock::cb_save_clicked);
    rt::bindEvent(cb_del, QStringLiteral("clicked"), this, &w_tkt_stock::cb_del_clicked);
}

void w_tkt_stock::ue_reset_dw_3()
{
    ib_dw_3_editable = false;
    dw_3->insertRow(0);
    dw_3->setItem(1, QStringLiteral("origin_type"), rt::Value(QStringLiteral("A")));
    dw_3->setItem(1, QStringLiteral("if_valid"), rt::Value(QStringLiteral("Y")));
    dw_3->setItem(1, QStringLiteral("tkt_type"), rt::Value(QStringLiteral("P")));
    dw_3->setItem(1, QStringLiteral("jpls"), rt::Value(qint32(2)));
    dw_3->setItem(1, QStringLiteral("tkt_i_d"), rt::Value(QStringLiteral("D")));
    dw_3->setItem(1, QStringLiteral("cplb"), rt::Value(QStringLiteral("S")));
    dw_3->modify(QStringLiteral("co_no.protect=1 "));
    dw_3->modify(QStringLiteral("find_cono.visible=0"));
}

qint32 w_tkt_stock::dw_3_qarn_after_itemchanged(qint32, rt::ui::DwObjectRef* dwo, const QString& data)
{
    if (dwo)
        applyFormRules(dw_3, dwo->name(), data);
    return 0;
}

bool w_tkt_stock::of_is_dw_3_editable() const { return ib_dw_3_editable; }

bool w_tkt_stock::changeable(const QString& status, const QString&) const
{
    const QString s = rt::trim(rt::upper(status));
    return s.isEmpty() || s == QLatin1String("N") || s == QLatin1String("I");
}

void w_tkt_stock::emptyMaintenanceForm()
{
    dw_3->reset();
    dw_3->insertRow(0);
    ib_dw_3_editable = false;
    cb_del->setEnabled(false);
    cb_save->setEnabled(false);
}

void w_tkt_stock::cb_check_clicked()
{
    const QString code = codeValue(ddlb_2, QStringLiteral("air_code3")).toString();
    // An item whose airline has no stock code counts as no choice.
    if (ddlb_2->of_get_currentindex() == 0 || rt::trim(code).isEmpty()) {
        of_messagebox(kMaintError, QStringLiteral("请选择需检索的票证号"));
        return;
    }
    const QString number = rt::trim(em_tick_no->text());
    if (number.size() < 8) {
        of_messagebox(kMaintError, QStringLiteral("需检索的票号至少八位！！"));
        return;
    }
    if (dw_3->of_retrieve(code, number) != 1) {
        emptyMaintenanceForm();
    } else {
        afterLookup();
        ib_dw_3_editable = changeable(dw_3->getItemString(1, QStringLiteral("tkt_status")),
                                      dw_3->getItemString(1, QStringLiteral("cplb")));
        dw_3->modify(ib_dw_3_editable ? QStringLiteral("DataWindow.ReadOnly=No")
                                      : QStringLiteral("DataWindow.ReadOnly=Yes"));
        cb_save->setEnabled(ib_dw_3_editable);
        cb_del->setEnabled(ib_dw_3_editable);
    }
    cb_check->setEnabled(false);
}

bool w_tkt_stock::maintenanceRowChanged() const
{
    if (dw_3->rowCount() != 1)
        return false;
    for (int c = 1; c <= dw_3->columnCount(); ++c) {
        if (dw_3->getItemStatus(1, c) == rt::dw::RowStatus::NotModified)
            continue;
        if (rt::Value::compareForSort(dw_3->getItem(1, c), dw_3->getItem(1, c, rt::dw::Buffer::Primary, true)) != 0)
            return true;
    }
    return false;
}

qint32 w_tkt_stock::of_changes_pending()
{
    if (!ib_dw_3_editable || !rt::isValid(sqlca.data()))
        return 0;
    if (dw_3->acceptText() != 1)
        return -1;
    return maintenanceRowChanged() ? 1 : 0;
}

void w_tkt_stock::cb_save_clicked()
{
    if (!ib_dw_3_editable || !rt::isValid(sqlca.data()))
        return;
    const qint32 pending = of_changes_pending();
    if (pending == 1) {
        of_save_changes();
    } else if (pending == 0) {
        // Nothing to store and nothing to log: the row stands as read.
        dw_3->resetUpdate();
        cb_save->setEnabled(false);
        cb_del->setEnabled(false);
    }
}

qint32 w_tkt_stock::of_save_changes()
{
    n_tr* tr = sqlca.data();
    if (!ib_dw_3_editable || !rt::isValid(tr))
        return -1;
    const qint32 id = qint32(dw_3->getItem(1, QStringLiteral("tkt_id")).toLong());
    rt::TransactionScope scope(*tr);
    if (dw_3->of_update(true, false, false, false) != 1)
        return -1;  // rolled back and reported by the control; the form keeps the changes
    if (pf_tkt_status_log(id, updateSubType(), maintUserId(), QString()) != 1) {
        const QString why = sk_failure_text(*tr, QStringLiteral("写入票证历史失败，本次修改未保存！！\r\n"),
                                            QStringLiteral("本次修改未保存"));
        scope.rollback();
        of_messagebox(kMaintError, why);
        return -1;
    }
    // An answer lost on the way is looked up: the line just written.
    const SaveProbe probe = shell_stock_log_probe(*tr, id, QStringLiteral("《票号历史查询》查看%1是否已修改"));
    if (const SaveOutcome outcome = shell_commit_save(scope, *tr, probe); outcome != SaveOutcome::Stored) {
        if (outcome == SaveOutcome::NotStored) {
            of_log_sqlca_error(QStringLiteral("commit using sqlca;"));
            of_messagebox(kMaintError, sk_failure_text(*tr, QStringLiteral("提交修改失败，本次修改未保存！！\r\n"),
                                                       QStringLiteral("本次修改未保存")));
        }
        return -1;
    }
    dw_3->resetUpdate();
    cb_save->setEnabled(false);
    cb_del->setEnabled(false);
    return 1;
}

bool w_tkt_stock::deleteShownTicket()
{
    n_tr* tr = sqlca.data();
    if (!ib_dw_3_editable || dw_3->rowCount() != 1 || !rt::isValid(tr))
        return false;
    // The question names the ticket that will go: the form's own row.
    const QString ticket = rt::trim(dw_3->getItemString(1, QStringLiteral("air_code3"), rt::dw::Buffer::Primary, true))
                           + QLatin1Char('-')
                           + rt::trim(dw_3->getItemString(1, QStringLiteral("tkt_no"), rt::dw::Buffer::Primary, true));
    if (of_messagebox(kMaintNotice, QStringLiteral("确定要删除机票：") + ticket, rt::Icon::Question,
                      rt::Button::OKCancel, 2)
        == 2)
        return false;
    const qint32 id = qint32(dw_3->getItem(1, QStringLiteral("tkt_id"), rt::dw::Buffer::Primary, true).toLong());
    rt::TransactionScope scope(*tr);
    // The history line first, while the row still stands.
    const QString subType = shownDeleteSubType();
    if (!subType.isEmpty() && pf_tkt_status_log(id, subType, maintUserId(), QString()) != 1) {
        const QString why = sk_failure_text(*tr, QStringLiteral("写入票证历史失败，本次删除未执行！！\r\n"),
                                            QStringLiteral("本次删除未执行"));
        scope.rollback();
        of_messagebox(kMaintError, why);
        return false;
    }
    if (dw_3->deleteRow(1) != 1)
        return false;
    const auto restore = [this] {  // the row back on the form, as it was
        if (dw_3->deletedCount() > 0)
            dw_3->rowsMove(1, 1, rt::dw::Buffer::Delete, dw_3->dataStore(), 1, rt::dw::Buffer::Primary);
    };
    if (dw_3->of_update(true, false, false, false) != 1) {
        restore();
        return false;  // rolled back and reported by the control
    }
    // An answer lost on the way is looked up: the row gone.
    const SaveProbe probe{QStringLiteral("SELECT 1 WHERE NOT EXISTS (SELECT tkt_id FROM ticket WHERE tkt_id = ?)"),
                          {rt::Value(id)},
                          QStringLiteral("《票号查询》查看机票 %1 是否已删除").arg(ticket)};
    if (const SaveOutcome outcome = shell_commit_save(scope, *tr, probe); outcome != SaveOutcome::Stored) {
        restore();
        if (outcome == SaveOutcome::NotStored) {
            of_log_sqlca_error(QStringLiteral("commit using sqlca;"));
            of_messagebox(kMaintError, sk_failure_text(*tr, QStringLiteral("提交删除失败，本次删除未执行！！\r\n"),
                                                       QStringLiteral("本次删除未执行")));
        }
        return false;
    }
    dw_3->resetUpdate();
    emptyMaintenanceForm();
    return true;
}
