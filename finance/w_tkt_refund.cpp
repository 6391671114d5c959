/*
 * Takes one ticket through a refund: the lookup core finds it and calls the hooks here, which
 * untick the segment boxes, judge the ticket, fill the amount row and place the amount band. An
 * edit in the row then runs the payback recalculation, and the save packs the ids, the status read
 * at the lookup, the row and the ticked boxes into one request. The constructor has to find its
 * controls before it binds events, since the handlers use those pointers unchecked.
 */
#include "finance/w_tkt_refund.h"

#include "finance/tktlookup.h"

#include "finance/refundamounts.h"
#include "finance/refundsave.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "shell/serverclock.h"
#include "shell/sheets.h"

RT_REGISTER_CLASS(w_tkt_refund)

w_tkt_refund::w_tkt_refund(QObject* parent) : w_tkt_lookup_sheet(parent)
{
    if (createControls(QStringLiteral("w_tkt_refund")) != 1)
        return;  // reported as a system error; the sheet opens inert
    cbx_1 = control<u_cbx>(QStringLiteral("cbx_1"));
    cbx_2 = control<u_cbx>(QStringLiteral("cbx_2"));
    cbx_3 = control<u_cbx>(QStringLiteral("cbx_3"));
    cbx_4 = control<u_cbx>(QStringLiteral("cbx_4"));
    gb_hd = control<u_gb>(QStringLiteral("gb_hd"));
    if (!cbx_1 || !cbx_2 || !cbx_3 || !cbx_4 || !gb_hd || !initControls())
        return;
    finance::tl_set_view_services(dw_1);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_itemchanged"), this, &w_tkt_refund::dw_1_qarn_after_itemchanged);
    rt::bindEvent(cb_save, QStringLiteral("clicked"), this, &w_tkt_refund::cb_save_clicked);
}

void w_tkt_refund::layoutAmount(int y, int height)
{
    if (!gb_hd)
        return;
    const int w = workSpaceWidth();
    dw_1->move(10, y);
    dw_1->setSize(qMax(0, w - cb_save->width() - 20 - gb_hd->width() - 20), qMax(0, height));
    gb_hd->move(dw_1->x() + dw_1->width() + 15, st_horz->y() + st_horz->height());
    gb_hd->setHeight(dw_1->height());
    // The gap stays a decimal and only each position is rounded, so rounding does not add up from
    // box to box. A band 450 high with boxes 80 high gives (450 - 50 - 320) / 4 = 20, which puts
    // the tops 50, 150, 250 and 350 below the top of gb_hd.
    const rt::Decimal gap = rt::Decimal(gb_hd->height() - 50 - 4 * cbx_1->height()) / rt::Decimal(4);
    rt::Decimal top = rt::Decimal(gb_hd->y() + 50);
    for (u_cbx* box : boxes()) {
        box->move(gb_hd->x() + 50, int(top.rounded(0).toLongLong()));
        top = top + rt::Decimal(box->height()) + gap;
    }
    cb_save->move(gb_hd->x() + gb_hd->width() + 15, st_horz->y() + 16 + 150);
}

void w_tkt_refund::beforeLookup()
{
    for (u_cbx* box : boxes()) {
        box->setChecked(false);
        box->setVisible(true);
    }
}

finance::GateAnswer w_tkt_refund::gate(const finance::TicketFound& found) { return finance::tl_refund_gate(found); }

bool w_tkt_refund::loadAmounts(const finance::TicketFound& found)
{
    // Any result but exactly one row refuses the ticket before an amount is touched.
    if (dw_1->of_retrieve(rt::Value(found.flowId)) != 1)
        return false;
    if (!finance::fin_load_sale_basis(dw_1))
        return false;
    // A new refund: its own amounts start empty (the totals stay in prev_*).
    finance::fin_clear_amounts(
        dw_1, {QStringLiteral("refund_fare"), QStringLiteral("refund_sx_fare"), QStringLiteral("refund_back")});
    dw_1->setItem(1, QStringLiteral("emp_no"), rt::Value(finance::fin_operator()));
    dw_1->setItem(1, QStringLiteral("dt_do"), rt::Value(of_get_dt()));
    dw_1->setItem(1, QStringLiteral("live_cmt"), rt::Value(QString()));
    const long segments = tab_1->dw_2->rowCount();
    const long shown = segments >= 1 && segments <= 3 ? segments : 4;
    const auto list = boxes();
    for (long n = 0; n < 4; ++n)
        list[size_t(n)]->setVisible(n < shown);
    if (segments == 1)
        cbx_1->setChecked(true);
    return true;
}

qint32 w_tkt_refund::dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_1->qarn_u_dw::qarn_after_itemchanged(row, dwo, data);
    if (dwo)
        finance::fin_recalc_refund(dw_1, dwo->name(), data);
    return 0;
}

qint32 w_tkt_refund::of_save_changes()
{
    if (!tab_1 || il_flow_id == 0)
        return -1;
    finance::RefundRequest rq;
    rq.tktId = il_tkt_id;
    rq.flowId = il_flow_id;
    rq.statusRead = iv_status;
    rq.amounts = dw_1;
    rq.segments = tab_1->dw_2;
    const auto list = boxes();
    // A box that loadAmounts hid counts as not ticked, whatever its check state.
    for (size_t n = 0; n < 4; ++n)
        rq.ticked[n] = list[n]->isChecked() && list[n]->isVisible();
    // A tick of the clock would otherwise write dt_do into the very row that is being stored.
    pauseClock(true);
    const qint32 rc = finance::fin_store_refund(rq);
    pauseClock(false);
    // The store reports success as 0 while this method's callers expect 1, so the codes are
    // translated here.
    if (rc != 0)
        return -1;
    cb_save->of_messagebox(QStringLiteral("提示"), QStringLiteral("退票成功！"), rt::Icon::Exclamation);
    for (const char* title : {"机票利润", "员工毛利", "机票维护历史", "票号历史查询"})
        uf_close_sheet(QString::fromUtf8(title));
    cb_save->setEnabled(false);
    return 1;
}

qint32 w_tkt_refund::cb_save_clicked()
{
    of_save_changes();
    return 0;
}
