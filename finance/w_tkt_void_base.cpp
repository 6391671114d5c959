/*
 * Runs the ticket void dialogs: splits the opening parameter into code and number, searches for
 * the ticket, and on save writes the void with one guarded UPDATE plus a history entry in one
 * transaction. The descendant's constructor calls initControls with its layout; its virtual
 * functions supply the new status, the history subtype, the extra SQL condition and the success
 * text. A search that finds exactly one row sets il_tkt_id and is_status, which the save uses to
 * name the ticket and to detect a change since. dw_1 null means the controls are not usable, and
 * open, layout, search and save then do nothing.
 */
#include "finance/w_tkt_void_base.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/transaction.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <algorithm>

namespace {

const QString kVoidSeparator = QStringLiteral("\r\n");
const QString kVoidError = QStringLiteral("错误信息");
const QString kVoidNotice = QStringLiteral("提示信息");

// The fields the operator may type into; written only when changed.
const char* const kVoidInputColumns[] = {"tkt_material_fare", "tkt_waste_fare", "tkt_live_cmt"};

QString voidUserId() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

}  // namespace

// Splits at the first separator and trims both parts: "781\r\n 1234567890" gives at = 3, code
// "781" and number "1234567890". Without a separator both outputs stay empty and the result is
// false.
bool tkt_void_split_parm(const QString& parm, QString* code, QString* number)
{
    code->clear();
    number->clear();
    const qsizetype at = parm.isNull() ? -1 : parm.indexOf(kVoidSeparator);
    if (at < 0)
        return false;
    *code = rt::trim(parm.left(at));
    *number = rt::trim(parm.mid(at + kVoidSeparator.size()));
    return true;
}

w_tkt_void_base::w_tkt_void_base(QObject* parent) : w_response(parent) {}

void w_tkt_void_base::initControls(const QString& layout)
{
    if (createControls(layout) != 1)
        return;  // reported as a system error
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    em_tkt_code3 = control<u_em>(QStringLiteral("em_tkt_code3"));
    em_tkt_no = control<u_em>(QStringLiteral("em_tkt_no"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_save = control<u_cb>(QStringLiteral("cb_save"));
    // The handlers are bound only past this point, so they can use the edits and buttons
    // unchecked. Clearing dw_1 makes one missing control count as all missing.
    if (!dw_1 || !em_tkt_code3 || !em_tkt_no || !cb_ok || !cb_save) {
        dw_1 = nullptr;
        return;
    }
    dw_1_constructor();
    cb_ok->setEnabled(false);
    cb_save->setEnabled(false);
    rt::bindEvent(em_tkt_code3, QStringLiteral("modified"), this, &w_tkt_void_base::em_tkt_code3_modified);
    rt::bindEvent(em_tkt_no, QStringLiteral("modified"), this, &w_tkt_void_base::em_tkt_no_modified);
    rt::bindEvent(em_tkt_code3, QStringLiteral("qarn_editchanged"), this,
                  &w_tkt_void_base::em_tkt_code3_qarn_editchanged);
    rt::bindEvent(em_tkt_no, QStringLiteral("qarn_editchanged"), this, &w_tkt_void_base::em_tkt_no_qarn_editchanged);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_tkt_void_base::cb_ok_clicked);
    rt::bindEvent(cb_save, QStringLiteral("clicked"), this, &w_tkt_void_base::cb_save_clicked);
}

void w_tkt_void_base::dw_1_constructor()
{
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_set_allowinsert(false);
    dw_1->of_set_allowupdate(false);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_allowpopmenu(false);
}

// With a parameter the search runs at once, as if cb_ok had been clicked; without one the dialog
// opens with empty fields and cb_ok off.
qint32 w_tkt_void_base::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    const QString parm = message ? message->stringParm() : QString();
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    if (!dw_1)
        return 0;
    QString code;
    QString number;
    if (!tkt_void_split_parm(parm, &code, &number))
        return 0;
    em_tkt_code3->setText(code);
    em_tkt_no->setText(number);
    enableSearch();
    cb_ok_clicked();
    return 0;
}

qint32 w_tkt_void_base::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_response::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_tkt_void_base::ue_resize()
{
    if (!dw_1)
        return;
    dw_1->move(10, 140);
    // Leaves 10 at each side and below: a workspace of 800 by 600 gives a grid of 780 by 450. The
    // floor of 0 keeps a very small window from yielding negative sizes.
    dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 150));
}

void w_tkt_void_base::enableSearch()
{
    cb_ok->setEnabled(!rt::trim(em_tkt_code3->text()).isEmpty() && !rt::trim(em_tkt_no->text()).isEmpty());
}

qint32 w_tkt_void_base::em_tkt_code3_modified()
{
    if (!rt::trim(em_tkt_code3->text()).isEmpty())
        em_tkt_no->setFocus();
    return 0;
}

qint32 w_tkt_void_base::em_tkt_no_modified()
{
    if (!rt::trim(em_tkt_no->text()).isEmpty())
        cb_ok->setFocus();
    return 0;
}

qint32 w_tkt_void_base::em_tkt_code3_qarn_editchanged()
{
    enableSearch();
    return 0;
}

qint32 w_tkt_void_base::em_tkt_no_qarn_editchanged()
{
    enableSearch();
    return 0;
}

qint32 w_tkt_void_base::cb_ok_clicked()
{
    if (!dw_1)
        return 0;
    // Whatever this search finds, the ticket of an earlier one is let go.
    il_tkt_id = 0;
    is_status.clear();
    cb_save->setEnabled(false);
    const long rows = dw_1->of_retrieve(rt::Value(rt::trim(em_tkt_code3->text())),
                                        rt::Value(rt::trim(em_tkt_no->text())));
    // Only a single hit can be saved. Several rows stay listed with cb_save off; none, or a failed
    // read, leaves one blank row while il_tkt_id stays 0, so the save refuses it.
    if (rows == 1) {
        il_tkt_id = qint32(dw_1->getItem(1, QStringLiteral("tkt_id")).toLong());
        is_status = dw_1->getItemString(1, QStringLiteral("tkt_status"));
        cb_save->setEnabled(true);
    } else if (rows > 1) {
        cb_ok->of_messagebox(kVoidError, QStringLiteral("请检查票号位数？"));
    } else {
        dw_1->insertRow(0);
    }
    return 0;
}

qint32 w_tkt_void_base::cb_save_clicked()
{
    n_tr* tr = sqlca.data();
    if (!dw_1 || !rt::isValid(tr) || il_tkt_id == 0 || dw_1->rowCount() != 1
        || dw_1->getItem(1, QStringLiteral("tkt_id")).toLong() != il_tkt_id)
        return -1;  // no ticket found alone by the latest search: nothing to save
    // Takes over the field still being edited, so that its item status below shows the change.
    if (dw_1->acceptText() != 1)
        return -1;
    const QDateTime now = of_get_dt();
    dw_1->setItem(1, QStringLiteral("dt_tkt_waste"), rt::Value(now));
    // Overwrites the status in the grid; the one found by the search survives in is_status, which
    // the UPDATE compares.
    dw_1->setItem(1, QStringLiteral("tkt_status"), voidStatus());

    // The statement: fixed column names, every value bound.
    QString sql = QStringLiteral("UPDATE ticket SET tkt_status = ?, dt_tkt_waste = ?");
    // The values must follow the order of the question marks: status, time, changed fields, then
    // id and old status. With only tkt_waste_fare changed that makes five.
    rt::Args args{rt::Value(voidStatus()), rt::Value(now)};
    rt::dw::DataStore* ds = dw_1->dataStore();
    for (const char* column : kVoidInputColumns) {
        const QString name = QString::fromLatin1(column);
        if (ds->getItemStatus(1, name) == rt::dw::RowStatus::DataModified) {
            sql += QStringLiteral(", ") + name + QStringLiteral(" = ?");
            args.push_back(dw_1->getItem(1, name));
        }
    }
    // Checking and writing in one statement leaves no gap for another operator: if the status
    // changed or a sale was recorded since the search, no row matches. A null is_status matches
    // nothing either.
    sql += QStringLiteral(" WHERE tkt_id = ? AND tkt_status = ? AND (flow_id IS NULL OR flow_id = 0) AND ")
           + voidCondition();
    args.push_back(rt::Value(il_tkt_id));
    args.push_back(rt::Value(is_status));

    QString refusal;     // a message of the dialog's own, after the rollback
    QString failedStep;  // a database error, reported after the rollback
    qint32 errorCode = 0;
    QString errorText;
    bool stored = false;
    {
        rt::TransactionScope scope(*tr);
        if (tr->execute(sql, args) == -1) {
            of_log_sqlca_error(sql);
            refusal = QStringLiteral("更新票库表失败！！");
        } else if (tr->sqlNRows() != 1) {
            // Zero rows means the WHERE clause no longer admits the ticket; the history entry is
            // written only after exactly one row was changed.
            refusal = QStringLiteral("该机票状态不能作废！！");
        } else if (pf_tkt_status_log(il_tkt_id, voidSubType(), voidUserId(), QString()) != 1) {
            failedStep = QStringLiteral("execute ap_tkt_status_log");
        } else {
            // An answer lost on the way is looked up: the line just written.
            const SaveProbe probe = shell_stock_log_probe(*tr, il_tkt_id,
                                                          QStringLiteral("《票号查询》查看%1是否已作废"));
            // Has three outcomes: stored, not stored, and in doubt. The last sets neither refusal
            // nor failedStep and ends at the final check of stored.
            const SaveOutcome outcome = shell_commit_save(scope, *tr, probe);
            stored = outcome == SaveOutcome::Stored;
            if (outcome == SaveOutcome::NotStored)
                failedStep = QStringLiteral("commit");
        }
        if (!stored) {
            // Read before the rollback, which runs on the same connection and could replace the
            // error details.
            errorCode = qint32(tr->sqlDbCode());
            errorText = tr->sqlErrText();
            scope.rollback();
        }
    }
    // Boxes are shown only after the scope has ended, so no transaction holds the ticket's row
    // while the operator reads.
    if (!refusal.isEmpty()) {
        cb_save->of_messagebox(kVoidError, refusal);
        return -1;
    }
    if (!failedStep.isEmpty()) {
        dw_1->dberror(errorCode, errorText, failedStep, 0, 1);
        return -1;
    }
    if (!stored)
        return -1;  // in doubt, and told so
    // The UPDATE went around dw_1, whose row still counts as modified; this clears those marks
    // before the dialog closes.
    dw_1->resetUpdate();
    cb_save->of_messagebox(kVoidNotice, savedText());
    cb_save->setEnabled(false);
    rt::ui::closeWithReturn(this, rt::Value(qint32(0)));
    return 1;
}
