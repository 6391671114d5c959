// The refund sheet w_tkt_refund ("退票", layout w_tkt_refund.yaml) on the
// lookup core (finance/w_tkt_lookup_sheet.h), which the main menu opens by
// class name.
//
// Its own parts:
//   - each click of cb_ok first unticks and shows the four segment boxes;
//   - the refund gate (finance/tktlookup.h);
//   - the amount row dw_1 (dw_tkt_refund): the sale record by flow number,
//     with this refund's fee, charge and payback empty (the sale's totals
//     kept aside in prev_*, everything paid back before on the ticket and
//     its conjunction set shown as "已退金额" on the formula line), a ticket
//     of a set with its share of the set's money (set_share, shown by the
//     row's note), then the operator, the server time and an empty remark;
//     the boxes follow the segment count (1: only cbx_1, ticked; 2, 3: that
//     many; otherwise all four, none ticked);
//   - dw_1's recalculation of refund_back after each accepted change of the
//     refund fee or the handling charge: the payback formula for fee +
//     charge (finance/refundamounts.h, fin_proposed_back) and its note;
//   - cb_save: the refund save (finance/refundsave.h: the totals, the
//     operation's row, never more paid back than received) with the clock
//     paused; after the commit "提示" / "退票成功！", the sheets "机票利润",
//     "员工毛利", "机票维护历史", "票号历史查询" closed, cb_save off. A
//     refused or failed save leaves cb_save on and the entries unsaved.
// Layout of the amount band: dw_1 at x 10 (workspace width - cb_save width
// - 20 - gb_hd width - 20 wide), gb_hd beside it (same top and height), the
// check boxes in it 50 from its top-left with equal gaps, cb_save 15 right of
// gb_hd and 150 below the band's top.
#pragma once

#include "finance/w_tkt_lookup_sheet.h"
#include "framework-ext/u_cbx.h"
#include "framework-ext/u_gb.h"

class w_tkt_refund : public w_tkt_lookup_sheet {
    Q_OBJECT
public:
    explicit w_tkt_refund(QObject* parent = nullptr);

    qint32 dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 cb_save_clicked();
    // The save of 保存 and of closing with typed amounts: 1 stored.
    qint32 of_save_changes() override;

    QPointer<u_cbx> cbx_1;
    QPointer<u_cbx> cbx_2;
    QPointer<u_cbx> cbx_3;
    QPointer<u_cbx> cbx_4;
    QPointer<u_gb> gb_hd;

protected:
    void layoutAmount(int y, int height) override;
    void beforeLookup() override;
    finance::GateAnswer gate(const finance::TicketFound& found) override;
    bool loadAmounts(const finance::TicketFound& found) override;

private:
    std::array<u_cbx*, 4> boxes() const { return {cbx_1, cbx_2, cbx_3, cbx_4}; }
};
