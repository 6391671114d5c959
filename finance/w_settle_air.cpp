/*
 * Settles airline tickets: a range is retrieved into one grid, priced row by row or by a batch
 * fill, and saved in a single transaction. cb_check_clicked() keeps the code and range of the
 * search in is_pzh, is_phmin and is_phmax, and the batch fill later works from these rather than
 * from the search fields' current text. Prices typed in the grid stay there until
 * of_save_changes() writes them. dw_1 also tells whether the sheet was built completely: it is
 * null when the constructor gave up, and the methods that start work on the grid test it first.
 */
#include "finance/w_settle_air.h"

#include "finance/settlefill.h"
#include "finance/settleprice.h"
#include "finance/settlesheet.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework-ext/n_tr.h"
#include "framework/app/qarn_globals.h"
#include "framework/controls/qarn_editcolumn.h"
#include "framework/dw/qarn_dwds.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "runtime/ui/datawindow.h"
#include "sharedkit/salemoney.h"
#include "sharedkit/savefailure.h"
#include "sharedkit/ticketcodes.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <algorithm>
#include <optional>
#include <vector>

RT_REGISTER_CLASS(w_settle_air)

namespace {

const QString kSettleAirError = QStringLiteral("错误信息");
const QString kSettleAirNotice = QStringLiteral("提示信息");

bool settleAirFilled(const rt::ui::Control* field)
{
    // The cast lets one test serve the sheet's different edit controls. A null pointer, or a
    // control that is not a single-line edit, counts as not filled.
    const auto* edit = qobject_cast<const rt::ui::SingleLineEdit*>(field);
    return edit && !rt::trim(edit->text()).isEmpty();
}

}  // namespace

w_settle_air::w_settle_air(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_settle_air")) != 1)
        return;  // reported as a system error
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    em_min = control<u_em>(QStringLiteral("em_min"));
    em_max = control<u_em>(QStringLiteral("em_max"));
    cb_check = control<u_cb>(QStringLiteral("cb_check"));
    cb_save = control<u_cb>(QStringLiteral("cb_save"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    em_ts = control<u_em>(QStringLiteral("em_ts"));
    em_te = control<u_em>(QStringLiteral("em_te"));
    em_settle_fare = control<u_em>(QStringLiteral("em_settle_fare"));
    sle_cmt = control<u_sle>(QStringLiteral("sle_cmt"));
    rb_y = control<u_rb>(QStringLiteral("rb_y"));
    rb_n = control<u_rb>(QStringLiteral("rb_n"));
    cb_fill = control<u_cb>(QStringLiteral("cb_fill"));
    rb_back_y = control<u_rb>(QStringLiteral("rb_back_y"));
    rb_back_n = control<u_rb>(QStringLiteral("rb_back_n"));
    em_back = control<u_em>(QStringLiteral("em_back"));
    if (!ddlb_1 || !em_min || !em_max || !cb_check || !cb_save || !dw_1 || !em_ts || !em_te || !em_settle_fare
        || !sle_cmt || !rb_y || !rb_n || !cb_fill || !rb_back_y || !rb_back_n || !em_back) {
        // One missing control clears dw_1 even when the grid itself was found, so a later test of
        // dw_1 stands for the whole set. The return also comes before the bindings, so none of
        // this sheet's handlers is attached.
        dw_1 = nullptr;
        return;
    }

    // The constructors' settings.
    ids_pzh1 = sk_fill_ticket_codes(this, ddlb_1);
    // All three buttons start off because each waits for something: the search for a code and both
    // numbers, the save for a retrieval, the fill for its own fields.
    cb_check->setEnabled(false);
    cb_save->setEnabled(false);
    cb_fill->setEnabled(false);
    dw_1_constructor();
    // The defaults are set before the events are bound, so they do not run this sheet's edit
    // handlers. A "0" counts as filled, which leaves the two ticket numbers as the fields the fill
    // button still waits for.
    em_settle_fare->setText(QStringLiteral("0"));
    em_back->setText(QStringLiteral("0"));
    rb_y->setChecked(true);
    rb_back_y->setChecked(true);
    // The fill's remark takes what the grid's column holds.
    const auto* remarkLabel = control<rt::ui::StaticText>(QStringLiteral("st_7"));
    qarn_fit_edit_to_column(*sle_cmt, *dw_1->dataStore(), QStringLiteral("tkt_live_cmt"),
                            remarkLabel ? remarkLabel->text() : QString());

    rt::bindEvent(dw_1.data(), QStringLiteral("qarn_after_itemchanged"), this,
                  &w_settle_air::dw_1_qarn_after_itemchanged);
    rt::bindEvent(dw_1.data(), QStringLiteral("dberror"), this, &w_settle_air::dw_1_dberror);
    rt::bindEvent(ddlb_1.data(), QStringLiteral("selectionchanged"), this, &w_settle_air::ddlb_1_selectionchanged);
    rt::bindEvent(ddlb_1.data(), QStringLiteral("modified"), this, &w_settle_air::ddlb_1_modified);
    rt::bindEvent(em_min.data(), QStringLiteral("qarn_editchanged"), this, &w_settle_air::em_min_qarn_editchanged);
    rt::bindEvent(em_min.data(), QStringLiteral("modified"), this, &w_settle_air::em_min_modified);
    rt::bindEvent(em_max.data(), QStringLiteral("qarn_editchanged"), this, &w_settle_air::em_max_qarn_editchanged);
    rt::bindEvent(em_max.data(), QStringLiteral("modified"), this, &w_settle_air::em_max_modified);
    rt::bindEvent(cb_check.data(), QStringLiteral("clicked"), this, &w_settle_air::cb_check_clicked);
    rt::bindEvent(cb_save.data(), QStringLiteral("clicked"), this, &w_settle_air::cb_save_clicked);
    rt::bindEvent(em_ts.data(), QStringLiteral("qarn_editchanged"), this, &w_settle_air::em_ts_qarn_editchanged);
    rt::bindEvent(em_te.data(), QStringLiteral("qarn_editchanged"), this, &w_settle_air::em_te_qarn_editchanged);
    rt::bindEvent(em_settle_fare.data(), QStringLiteral("qarn_editchanged"), this,
                  &w_settle_air::em_settle_fare_qarn_editchanged);
    rt::bindEvent(em_back.data(), QStringLiteral("qarn_editchanged"), this, &w_settle_air::em_back_qarn_editchanged);
    rt::bindEvent(em_ts.data(), QStringLiteral("modified"), this, &w_settle_air::em_ts_modified);
    rt::bindEvent(em_te.data(), QStringLiteral("modified"), this, &w_settle_air::em_te_modified);
    rt::bindEvent(em_settle_fare.data(), QStringLiteral("modified"), this, &w_settle_air::em_settle_fare_modified);
    rt::bindEvent(em_back.data(), QStringLiteral("modified"), this, &w_settle_air::em_back_modified);
    rt::bindEvent(cb_fill.data(), QStringLiteral("clicked"), this, &w_settle_air::cb_fill_clicked);
}

void w_settle_air::dw_1_constructor() { finance::fin_settle_grid_services(dw_1, sqlca.data()); }

// Layout --------------------------------------------------------------------

qint32 w_settle_air::resize(quint32 sizetype, int newwidth, int newheight)
{
    // The base class deals with the new size before ue_resize() reads the workspace's width and
    // height.
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_settle_air::ue_resize()
{
    if (!dw_1)
        return;
    // id_dis is the height kept free above the grid. With id_dis at 120, a workspace of 800 by 600
    // gives a grid at (10, 120) of 780 by 470: 20 less in width, and 120 + 10 less in height. The
    // std::max calls keep a very small window from producing a negative size.
    const int top = int(id_dis.toLongLong());
    dw_1->move(10, top);
    dw_1->setSize(std::max(0, workSpaceWidth() - 20),
                  std::max(0, int((rt::Decimal(workSpaceHeight()) - id_dis - 10).toLongLong())));
}

// The range inputs --------------------------------------------------------------

QString w_settle_air::of_chosen_code() const
{
    // The list's index also serves as the row number in the datastore behind it, so index 0 has no
    // code. The empty string returned then, or for a null code, is what
    // fin_settle_retrieval_fault() refuses.
    const int index = ddlb_1->of_get_currentindex();
    if (index < 1 || !ddlb_1->inv_datastoreinsert)
        return QString();
    const rt::Value v = ddlb_1->inv_datastoreinsert->of_get_dsanyvalue(QStringLiteral("air_code3"), index);
    return v.isNull() ? QString() : v.toString();
}

// The panel is built anew for each event from the current pointers. The values are matched to the
// struct's fields by position, and four of them are u_em, so swapping two would still compile but
// exchange their roles.
finance::SettleRangePanel w_settle_air::rangePanel() const { return {ddlb_1, em_min, em_max, cb_check, em_ts, em_te}; }

qint32 w_settle_air::ddlb_1_selectionchanged(int index)
{
    rangePanel().codeChosen(index);
    return 0;
}

qint32 w_settle_air::ddlb_1_modified()
{
    rangePanel().codeConfirmed();
    return 0;
}

qint32 w_settle_air::em_min_qarn_editchanged()
{
    rangePanel().startEdited();
    return 0;
}

qint32 w_settle_air::em_min_modified()
{
    rangePanel().startConfirmed();
    return 0;
}

qint32 w_settle_air::em_max_qarn_editchanged()
{
    rangePanel().endEdited();
    return 0;
}

qint32 w_settle_air::em_max_modified()
{
    rangePanel().endConfirmed();
    return 0;
}

// Retrieval -----------------------------------------------------------------------

void w_settle_air::cb_check_clicked()
{
    if (!dw_1)
        return;
    // The three members are set before the check, so they hold the values last asked for even when
    // the search is refused.
    is_pzh = of_chosen_code();
    is_phmin = rt::trim(em_min->text());
    is_phmax = rt::trim(em_max->text());
    if (const QString fault = finance::fin_settle_retrieval_fault(is_pzh, is_phmin, is_phmax); !fault.isEmpty()) {
        cb_check->of_messagebox(kSettleAirError, fault);
        return;
    }
    finance::fin_settle_use_data_object(dw_1, sqlca.data(), QStringLiteral("dw_settle_tkt_no"));
    dw_1->of_retrieve(is_pzh, is_phmin, is_phmax);
    // The search button stays off until a choice in the list or an edit of a number runs
    // checkRule() again.
    cb_check->setEnabled(false);
    cb_save->setEnabled(true);
}

// Pricing -------------------------------------------------------------------------

qint32 w_settle_air::dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    // The framework's handling comes first, the price rule after it. The column name is
    // lower-cased because the comparisons below are case-sensitive.
    dw_1->qarn_after_itemchanged(row, dwo, data);
    if (!dwo)
        return 0;
    const QString column = dwo->name().toLower();
    if (column == QLatin1String("face_fare"))
        return priceRule(row, true, data);
    if (column == QLatin1String("tkt_settle_rate"))
        return priceRule(row, false, data);
    return 0;
}

qint32 w_settle_air::priceRule(long row, bool faceEdited, const QString& data)
{
    // Text that yields no amount is turned into 0 here, so it gets the same warning as a typed 0,
    // and the wording names both causes.
    const rt::Decimal typed = finance::fin_settle_amount(data).value_or(rt::Decimal(0));
    if (typed.isZero()) {
        const QString warning = faceEdited ? QStringLiteral("面价为 0 或面价中含非数值字符?")
                                           : QStringLiteral("结算扣率为 0 或扣率中含非数值字符?");
        // Button 2, "no", is the default and makes the method answer 1; "yes" answers 0. Either
        // way no price is computed, so settle_fare stays as it was.
        return dw_1->of_messagebox(kSettleAirNotice, warning, rt::Icon::Question, rt::Button::YesNo, 2) == 2 ? 1 : 0;
    }
    const rt::Value other = dw_1->getItem(row,
                                          faceEdited ? QStringLiteral("tkt_settle_rate") : QStringLiteral("face_fare"));
    // The last two arguments are always face, then rate, whichever was typed. Typing 0.05 as the
    // rate on a row with face 800 passes 800 and 0.05 and offers 760.00; typing the face 800 on a
    // row with rate 0.05 passes the same pair.
    finance::fin_settle_offer_price(dw_1, dw_1, row, QStringLiteral("settle_fare"),
                                    QStringLiteral("是否将计算结果填入结算价"), faceEdited ? rt::Value(typed) : other,
                                    faceEdited ? other : rt::Value(typed));
    return 0;
}

// Saving --------------------------------------------------------------------------

qint32 w_settle_air::of_changes_pending()
{
    // Without a connection nothing could be written: the sheet just goes.
    if (!dw_1 || !rt::isValid(sqlca.data()))
        return 0;
    // Text still being edited must be taken into the row first, or modifiedCount() would miss it.
    // The answers are -1 when the entry is not accepted, 1 when rows are modified and 0 when there
    // is nothing to save.
    if (dw_1->acceptText() != 1)
        return -1;
    return dw_1->dataStore()->modifiedCount() > 0 ? 1 : 0;
}

// The order of the steps carries the guarantee: collect the ids, hold the rows, write the grid,
// recompute the money, write the history, commit. A step that fails returns at once, so the commit
// is reached only when all before it succeeded, and the grid's own state is touched only after
// that.
qint32 w_settle_air::of_save_changes()
{
    n_tr* tr = sqlca.data();
    if (!dw_1 || !rt::isValid(tr))
        return -1;
    rt::dw::DataStore* ds = dw_1->dataStore();
    // The rows the update writes, shown and filtered, for their history.
    std::vector<qint32> written;
    const int idCol = ds->columnIndex(QStringLiteral("tkt_id"));
    // The ids are gathered before the update because they are needed both to hold the rows and for
    // the steps after it. Column 0 asks for the status of the whole row. DataModified is the only
    // status looked for, as the grid allows no inserts.
    for (const rt::dw::Buffer buffer : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long n = ds->rowCount(buffer);
        for (long r = 1; r <= n; ++r)
            if (ds->getItemStatus(r, 0, buffer) == rt::dw::RowStatus::DataModified)
                written.push_back(qint32(ds->getItem(r, idCol, buffer).toLong()));
    }
    // Without a valid application object the history lines are written with an empty user id.
    const QString userid = rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString();

    // The scope comes before the failure helper, which is built on it, and, being a local declared
    // earlier, is also destroyed after it.
    rt::TransactionScope scope(*tr);
    sk_save_failure failure(scope, *tr, QStringLiteral("本次结算未保存"), dw_1,
                            [this](const QString& text) { cb_save->of_messagebox(kSettleAirError, text); });
    // The stock rows, their sales and the rest of their sets held before
    // anything is written, so a refund or collection on one of them waits.
    QString held;
    if (sk_hold_sales(*tr, {}, written, &held) != 1)
        return failure.held(held);
    // dw_1_dberror() fills this while of_update() runs. Clearing it first keeps a ticket number
    // left by an earlier failed save from being reported for a different error now.
    is_changed.clear();
    if (dw_1->of_update(false, false, false, false) != 1) {
        // Rolled back; reported by the control, or here: a row changed.
        if (!is_changed.isEmpty())
            cb_save->of_messagebox(kSettleAirError, finance::fin_settle_changed_text(is_changed));
        return -1;
    }
    // The settled tickets' profit and their sales' margins follow the price.
    if (sk_ticket_money(*tr, written) != 1)
        return failure.why(QStringLiteral("计算利润失败，本次结算未保存！！\r\n"));
    // Each written ticket gets its own history line, and one that cannot be written abandons the
    // save for all of them, not just for that ticket.
    for (const qint32 id : written) {
        if (pf_tkt_status_log(id, QStringLiteral("ASET"), userid, QString()) != 1)
            return failure.why(QStringLiteral("写入票证历史失败，本次结算未保存！！\r\n"));
    }
    // An answer lost on the way is looked up: the first ticket's line.
    const SaveProbe probe = shell_stock_log_probe(*tr, written.empty() ? 0 : written.front(),
                                                  QStringLiteral("《票号历史查询》查看%1是否已有本次航空结算"));
    // Only Stored goes on to the steps below. The other two outcomes return first, so the rows
    // keep their modified status and the save button stays enabled.
    switch (shell_commit_save(scope, *tr, probe)) {
    case SaveOutcome::Stored: break;
    case SaveOutcome::NotStored: return failure.why(QStringLiteral("提交失败，本次结算未保存！！\r\n"));
    case SaveOutcome::Unknown: return failure.told({});
    }
    // The rows lose their modified status only here, once the commit is known to be stored.
    // Resetting them earlier would make a save that failed afterwards look as if nothing were left
    // to write.
    ds->resetUpdate();
    cb_save->of_messagebox(kSettleAirNotice, QStringLiteral("保存成功！"));
    cb_save->setEnabled(false);
    return 1;
}

qint32 w_settle_air::dw_1_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                                  qint32 row)
{
    return finance::fin_settle_changed(dw_1, is_changed, sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
}

void w_settle_air::cb_save_clicked() { of_save_asked(); }

// The batch fill --------------------------------------------------------------------

void w_settle_air::fillRule(bool withBack)
{
    // withBack says whether the back amount must be filled as well: edits of the price or the back
    // amount ask for it, edits of the two ticket numbers do not. The amounts are tested for text
    // only, so a "0" passes here and is left to the fill's questions.
    cb_fill->setEnabled(settleAirFilled(em_ts) && settleAirFilled(em_te) && settleAirFilled(em_settle_fare)
                        && (!withBack || settleAirFilled(em_back)));
}

qint32 w_settle_air::em_ts_qarn_editchanged()
{
    fillRule(false);
    return 0;
}

qint32 w_settle_air::em_te_qarn_editchanged()
{
    fillRule(false);
    return 0;
}

qint32 w_settle_air::em_settle_fare_qarn_editchanged()
{
    fillRule(true);
    return 0;
}

qint32 w_settle_air::em_back_qarn_editchanged()
{
    fillRule(true);
    return 0;
}

qint32 w_settle_air::em_ts_modified()
{
    // Confirming a field walks the focus through the fill in order: first number, last number,
    // price, back amount, fill button. Unlike the search panel's rules, these steps move on even
    // from an empty field.
    em_te->setFocus();
    return 0;
}

qint32 w_settle_air::em_te_modified()
{
    em_settle_fare->setFocus();
    return 0;
}

qint32 w_settle_air::em_settle_fare_modified()
{
    em_back->setFocus();
    return 0;
}

qint32 w_settle_air::em_back_modified()
{
    cb_fill->setFocus();
    return 0;
}

void w_settle_air::cb_fill_clicked()
{
    if (!dw_1)
        return;
    finance::SettleFillSpec spec = finance::fin_settle_fill_range(cb_fill, dw_1, is_pzh, is_phmin, is_phmax,
                                                                  em_ts->text(), em_te->text());
    spec.priceEmpty = em_settle_fare->data().isNull();
    spec.emptyPriceText = QStringLiteral("成批填入航空结算价不能为空！！");
    spec.confirmFirstLine = QStringLiteral("填入航空结算价：\r\n");
    // The questions and the amounts read below share one order, price first and back amount
    // second, and the plan relies on it when it takes amounts[0] and amounts[1].
    spec.questions = {QStringLiteral("航空结算价为 0 \r\n是否确定填入航空结算价？"),
                      QStringLiteral("后返金额为 0 \r\n是否确定填入金额？")};
    // The amounts are read from the fields whenever this is called, while the two flags and the
    // remark are taken once, now.
    spec.readAmounts = [this] { return std::vector<rt::Value>{em_settle_fare->data(), em_back->data()}; };
    const rt::Value settled(QString::fromLatin1(rb_y->isChecked() ? "Y" : "N"));
    const rt::Value back(QString::fromLatin1(rb_back_y->isChecked() ? "Y" : "N"));
    const rt::Value remark(rt::trim(sle_cmt->text()));
    // The plan captures this function's locals by reference, so it may be called only until this
    // method returns; a spec kept for later would refer to values that are gone.
    spec.plan = [&](const std::vector<rt::Value>& amounts) {
        return std::vector<finance::SettleFillWrite>{
            {QStringLiteral("settle_fare"), amounts[0], 0, {}, {}},
            {QStringLiteral("if_settle_air"), settled, 0, {}, {}},
            {QStringLiteral("tkt_bouns_back"), amounts[1], 1, {}, {}},
            {QStringLiteral("if_bouns_back"), back, 1, {}, {}},
            {QStringLiteral("tkt_live_cmt"), remark, -1, {}, {}},
        };
    };
    finance::fin_settle_fill_button(spec, cb_fill, cb_save);
}
