/*
 * Voids a sold ticket on top of the lookup core. The core hands a found ticket to gate, which may
 * show messages or open a dialog, and for an admitted one loadAmounts fills row 1 of dw_1; a
 * changed fee there then updates the payback. Saving passes that same dw_1 to fin_store_waste
 * together with il_tkt_id, il_flow_id and iv_status, so these must still belong to the row on
 * show. cb_blank takes its own path and writes none of this state.
 */
#include "finance/w_tkt_waste.h"

#include "finance/tktlookup.h"

#include "finance/refundamounts.h"
#include "finance/refundsave.h"
#include "finance/wasteamounts.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/ui/windows.h"
#include "shell/serverclock.h"
#include "shell/sheets.h"

RT_REGISTER_CLASS(w_tkt_waste)

w_tkt_waste::w_tkt_waste(QObject* parent) : w_tkt_lookup_sheet(parent)
{
    if (createControls(QStringLiteral("w_tkt_waste")) != 1)
        return;  // reported as a system error; the sheet opens inert
    cb_blank = control<u_cb>(QStringLiteral("cb_blank"));
    if (!cb_blank || !initControls())
        return;
    cb_blank->setEnabled(false);
    finance::tl_set_view_services(dw_1);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_itemchanged"), this, &w_tkt_waste::dw_1_qarn_after_itemchanged);
    rt::bindEvent(cb_save, QStringLiteral("clicked"), this, &w_tkt_waste::cb_save_clicked);
    rt::bindEvent(cb_blank, QStringLiteral("clicked"), this, &w_tkt_waste::cb_blank_clicked);
}

void w_tkt_waste::inputRule(bool complete)
{
    w_tkt_lookup_sheet::inputRule(complete);
    // cb_blank is null when the layout could not be built, and the rule has to work without it.
    if (cb_blank)
        cb_blank->setEnabled(complete);
}

void w_tkt_waste::layoutAmount(int y, int height)
{
    dw_1->move(10, y);
    // qMax keeps a narrow window from giving a negative size: a workspace of 100 with a button of
    // 110 would make -30 and gives 0.
    dw_1->setSize(qMax(0, workSpaceWidth() - cb_save->width() - 20), qMax(0, height));
    cb_save->move(dw_1->x() + dw_1->width() + 15, st_horz->y() + 16 + 150);
}

finance::GateAnswer w_tkt_waste::gate(const finance::TicketFound& found)
{
    const finance::WasteGate answer = finance::tl_waste_gate(found);
    for (const auto& [title, text] : answer.messages)
        cb_ok->of_messagebox(title, text);
    if (!answer.dialog.isEmpty())
        rt::ui::openWithParm(answer.dialog, rt::Value(finance::tl_dialog_parm(ticketCode(), em_tkt_no->text())));
    finance::GateAnswer shown;  // the messages are out already
    shown.admitted = answer.admitted;
    return shown;
}

bool w_tkt_waste::loadAmounts(const finance::TicketFound& found)
{
    // The steps below write to row 1, so any answer but one row refuses here, before operator and
    // time are filled in.
    if (dw_1->of_retrieve(rt::Value(found.flowId)) != 1)
        return false;
    if (!finance::fin_load_sale_basis(dw_1))
        return false;
    finance::fin_set_protect_price(dw_1);
    // A new void: its own amounts start empty (the totals stay in prev_*).
    finance::fin_clear_amounts(dw_1, {QStringLiteral("waste_fare"), QStringLiteral("refund_back_w")});
    dw_1->setItem(1, QStringLiteral("emp_no"), rt::Value(finance::fin_operator()));
    dw_1->setItem(1, QStringLiteral("dt_do"), rt::Value(of_get_dt()));
    dw_1->setItem(1, QStringLiteral("live_cmt"), rt::Value(QString()));
    return true;
}

qint32 w_tkt_waste::dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    // The qualified name calls the framework's handler directly, past any override in u_dw.
    dw_1->qarn_u_dw::qarn_after_itemchanged(row, dwo, data);
    if (dwo)
        finance::fin_recalc_waste(dw_1, dwo->name(), data);
    return 0;
}

qint32 w_tkt_waste::cb_blank_clicked()
{
    if (!ids_tkt_from_ticket)
        return 0;
    finance::TicketFound found;
    QString refusal;
    if (!finance::tl_find_ticket(ids_tkt_from_ticket, ticketCode(), em_tkt_no->text(), found, refusal)) {
        // A lookup that fails without a refusal text ends silently.
        if (!refusal.isEmpty())
            cb_blank->of_messagebox(QStringLiteral("错误信息"), refusal);
        return 0;
    }
    rt::ui::openWithParm(QStringLiteral("w_tkt_blank_waste"),
                         rt::Value(finance::tl_dialog_parm(ticketCode(), em_tkt_no->text())));
    return 0;
}

qint32 w_tkt_waste::of_save_changes()
{
    // A flow number of 0 means no sale is held, so there is nothing to store.
    if (!tab_1 || il_flow_id == 0)
        return -1;
    finance::WasteRequest rq;
    rq.tktId = il_tkt_id;
    rq.flowId = il_flow_id;
    rq.statusRead = iv_status;
    rq.amounts = dw_1;
    pauseClock(true);
    const qint32 rc = finance::fin_store_waste(rq);
    // The clock resumes before the result is tested, so a refused save does not leave it paused.
    pauseClock(false);
    if (rc != 0)
        return -1;
    cb_save->of_messagebox(QStringLiteral("提示"), QStringLiteral("费票成功！"), rt::Icon::Exclamation);
    for (const char* title : {"机票利润", "员工毛利", "机票维护历史", "票号历史查询"})
        uf_close_sheet(QString::fromUtf8(title));
    cb_save->setEnabled(false);
    return 1;
}

qint32 w_tkt_waste::cb_save_clicked()
{
    // The result can be dropped: after a failure the button simply stays on for another try.
    of_save_changes();
    return 0;
}
