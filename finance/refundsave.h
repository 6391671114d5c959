// The refund and void saves.
//
// Paybacks count earlier ones (finance/refundamounts.h): the amount row on
// the sheet holds THIS operation's fee, charge and payback, beside the
// sale's totals as read (prev_* columns). A save adds this operation to the
// totals of tick_saled (refunds: refund_fare, refund_sx_fare, refund_back;
// voids: waste_fare, refund_back_w; a total stays null only while every
// operation left it empty) and records the operation as the sale's next row
// of tick_saled_back (back_id 1, 2, ...; back_kind 'R' or 'W'; fee, charge,
// back, protect_fare, emp_no, dt_do, live_cmt), so the sale row always says
// what was kept and paid back in all, and each operation stays findable.
//
// Before anything is written: only the sale record of the admitted ticket
// is saved ("该机票没有做过票面信息录入！" otherwise); and a positive
// payback that would bring the money paid back (the paybacks above 0 of
// every ticket of the sale, set_paid, finance/refundamounts.h, + this one)
// above the amount received less the rewards paid (receive_fare -
// bouns_tl_fang, null as 0; a set's, sharedkit/salemoney.h) is refused:
// "实退金额合计（a）超过实收金额（b），不能保存！！", or with rewards paid
// "实退金额合计（a）超过实收金额减已发奖励（b），不能保存！！" (b = received -
// rewards paid). The proposal never goes above it. A payback of 0 or less
// (fees owed on a ticket never collected) is allowed; a fee recorded as
// owed is no money paid back. Amounts are taken as their decimal(15,2)
// columns store them.
//
// The refund save: one transaction on sqlca (rt::TransactionScope), in this
// order:
//   1. the holds, before anything is written (sk_hold_sales,
//      sharedkit/salemoney.h): the sale with the rest of its conjunction set,
//      then their stock rows; another save on the set waits here for this
//      one, or this one for it, and then sees what it stored; then the sale
//      basis read again (fin_sale_basis): anything the payback was worked
//      out from changed since the lookup (another clerk's refund, void or
//      collection on any ticket of the sale) refuses the save: "该机票的销
//      售记录已被修改，本次退票未保存，请重新检索！！";
//   2. the stock row: tkt_status 'R' where tkt_id and the status read at the
//      lookup both match (bound values; a null status read compares IS NULL).
//      Anything but exactly one changed row (the ticket refunded or voided
//      meanwhile by another operator, whose save this one waited for at the
//      holds, or gone) is the sale changed under the sheet: "该机票的销售记
//      录已被修改，本次退票未保存，请重新检索！！"; a failed statement
//      "更新票库表失败！！";
//   3. the sale record: the totals, the remark, the operator and dt_do
//      (stamped from the server clock), and for a ticket that stood until
//      now what it was paid toward and its share of the rewards paid
//      (paid_toward, bouns_share: facts of this moment, read with the
//      basis, sharedkit/salemoney.h), in one UPDATE that compares what this
//      operation was worked out from as read at the lookup (the totals, the
//      amount received, the rewards paid, the set's other paybacks; nulls as
//      0). Another operator's refund, void or collection since the lookup
//      changes no row: sk_sale_changed_text("退票")
//      (sharedkit/savefailure.h);
//   4. the operation's row of tick_saled_back, numbered after the sale's
//      highest (guarded by the key as well);
//   5. the segment flags: seg_if_refund "Y" on row n of `segments` (n =
//      1..4) when box n is ticked; other rows keep their value;
//   6. the sale's money columns (sharedkit/salemoney.h), then history:
//      pf_tkt_log(flow, "RFD"), pf_tkt_status_log(tkt, "REFUND", operator,
//      null);
//   7. one checked commit.
// Any failure rolls the whole transaction back before it is reported under
// "错误信息", once (sharedkit/savefailure.h): a failed statement, the holds'
// included, as the database's error box of the amount row naming the
// statement that ran, logged once; a DataWindow's by the framework's; a busy
// database (rt::Transaction::busy(): 1205, or a wait ended by the server's
// statement time-out) as its one sentence, "数据库正忙（其他程序正在写入），
// 本次退票未保存，请稍后再保存！！", the server's words in the database-error
// log only; and answers -1; the amount row keeps this operation's figures and its changes
// marked unsaved, the segment grid its values as before the save, so a
// second save writes them again. On success the change flags are reset
// after the commit (the sheet still shows this operation's figures) and 0
// is answered; the success message, closing the report sheets and the
// buttons are the caller's.
#pragma once

#include "runtime/value.h"

#include <QString>
#include <array>

class u_dw;

namespace finance {

struct RefundRequest {
    qint32 tktId = 0;
    qint32 flowId = 0;
    rt::Value statusRead;  // tkt_status as the lookup read it
    u_dw* amounts = nullptr;
    u_dw* segments = nullptr;
    std::array<bool, 4> ticked{};
};

qint32 fin_store_refund(const RefundRequest& request);

// The void save: the same transaction with the stock status 'W', the void
// row (row 1 of `amounts`, dw_tkt_refund_to_waste) adding waste_fare and
// refund_back_w to the voids' totals and setting protect_fare (the latest
// void's), an operation row of kind 'W', no segment flags; history
// pf_tkt_log(flow, "WST") and pf_tkt_status_log(tkt, "FW", operator, null).
// Same refusals, failures and answers ("本次作废").
struct WasteRequest {
    qint32 tktId = 0;
    qint32 flowId = 0;
    rt::Value statusRead;
    u_dw* amounts = nullptr;
};

qint32 fin_store_waste(const WasteRequest& request);

// The operator's employee number (gnv_app), empty without one.
QString fin_operator();

}  // namespace finance
