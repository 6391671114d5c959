// The refund and void saves. The refund save: one transaction on sqlca (rt::TransactionScope), in this
// order:
//   1. the stock row: tkt_status 'R' where tkt_id and the status read at the
//      lookup both match (bound values; a null status read compares IS NULL).
//      Anything but exactly one changed row (refunded or voided meanwhile by
//      another operator, or gone) fails: "更新票库表失败！！";
//   2. the refund row (row 1 of `amounts`, dw_tkt_refund, whose flow_id must
//      be the ticket's) with dt_do stamped from the server clock, then the
//      segment flags, set only now: seg_if_refund "Y" on row n of
//      `segments` (n = 1..4) when box n is ticked; other rows keep their
//      value;
//   3. history: pf_tkt_log(flow, "RFD"), pf_tkt_status_log(tkt, "REFUND",
//      operator, null);
//   4. one checked commit.
// Any failure rolls the whole transaction back before it is reported under
// "错误信息" (a DataWindow's database error by the framework's own handler)
// and answers -1; the refund row keeps its changes marked unsaved and the
// segment grid its flags as before the save (values and change flags), so a
// second save writes the refund again with the boxes ticked then. On success the change flags are reset
// after the commit and 0 is answered; the success message, closing the
// report sheets and the buttons are the caller's.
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
// row (row 1 of `amounts`, dw_tkt_refund_to_waste, which updates tick_saled
// only) and no segment flags; history pf_tkt_log(flow, "WST") and
// pf_tkt_status_log(tkt, "FW", operator, null). Same failures and answers.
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
