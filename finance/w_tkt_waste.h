// The void sheet w_tkt_waste ("费票", layout w_tkt_waste.yaml) on the lookup
// core (finance/w_tkt_lookup_sheet.h), which the main menu opens by class
// name.
//
// Its own parts:
//   - the void gate (finance/tktlookup.h, tl_waste_gate): its messages with
//     their titles in order; a ticket without a sale record is handed to the
//     void dialog the gate names with "code\r\nnumber" (the sheet waits for
//     it, reads nothing back and keeps everything cleared);
//   - the amount row dw_1 (dw_tkt_refund_to_waste): the sale record by flow
//     number (none refuses, as on the core), a ticket of a conjunction set
//     with its share of the set's money (set_share, shown by the row's
//     note), the protection price set from the stock's fees, this void's fee
//     and payback empty (the voids' totals kept aside in prev_*; the money
//     the ticket's earlier refunds paid back shown as "退票实退额", the rest
//     of the money paid back on the sale as "其他已退额", debts recorded in
//     neither), then the operator, the server time, an empty remark;
//   - dw_1's recalculation of refund_back_w after each accepted change of
//     the void fee: the payback formula for that fee
//     (finance/refundamounts.h, fin_proposed_back) and its note
//     (finance/wasteamounts.h);
//   - cb_blank, switched with cb_ok: the lookup alone (its refusals under
//     "错误信息"), then w_tkt_blank_waste with "code\r\nnumber" whatever the
//     status; the dialog's own save refuses what it may not void. Nothing
//     of the sheet changes;
//   - cb_save: the void save (finance/refundsave.h, fin_store_waste: the
//     totals, the operation's row, never more paid back than received) on
//     the admitted ticket and sale, with the clock paused; after the commit
//     "提示" / "费票成功！", the sheets "机票利润", "员工毛利",
//     "机票维护历史", "票号历史查询" closed, cb_save off. A refused or
//     failed save leaves cb_save on and the entries unsaved.
// Layout of the amount band: dw_1 at x 10, workspace width - cb_save width
// - 20 wide; cb_save 15 right of dw_1 and 150 below the band's top.
#pragma once

#include "finance/w_tkt_lookup_sheet.h"

class w_tkt_waste : public w_tkt_lookup_sheet {
    Q_OBJECT
public:
    explicit w_tkt_waste(QObject* parent = nullptr);

    qint32 dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 cb_save_clicked();
    // The save of 保存 and of closing with typed amounts: 1 stored.
    qint32 of_save_changes() override;
    qint32 cb_blank_clicked();

    QPointer<u_cb> cb_blank;

protected:
    void inputRule(bool complete) override;
    void layoutAmount(int y, int height) override;
    finance::GateAnswer gate(const finance::TicketFound& found) override;
    bool loadAmounts(const finance::TicketFound& found) override;
};
