// The ticket lookup and the refund gate shared by the refund and void sheets.
//
// tl_find_ticket(store, code, number, found): retrieves `store` (a datastore
// on dw_tkt_find_from_ticket_for_ds, bound to sqlca) with the ticket code as
// given and the number with its outer blanks removed (bound values; no zeros
// are added). Writes nothing. Answers the refusal text (shown under
// "错误信息" by the caller) or an empty string when exactly one row was
// found, whose values then fill `found`:
//   no row            "本机票不在本票库中？"
//   more than one     "请检查票号位数？"
//   the read failed   "请检查票号，\r\n如再出现该提示，请重起本系统!!"
// `found` is left alone on a refusal.
//
// tl_refund_gate(found): the refund sheet's gate on a found ticket. The
// messages to show, in order (the "R" and "W" warnings, then a refusal), and
// whether the ticket is admitted. Status compared upper-cased: "I" and "N"
// refuse with their own message; "R" and "W" warn and go on; then a ticket
// without a sale record (flow_id null or 0) is refused.
//
// tl_face_object(tkt_i_d, tkt_type): the sale face object of the pair (the
// kind compared upper-cased, the type as stored), empty for a pair outside
// the five.
#pragma once

#include "runtime/value.h"

#include <QString>
#include <QStringList>

class n_ds;

namespace finance {

// The values of the one stock row a lookup found.
struct TicketFound {
    qint32 tktId = 0;
    qint32 flowId = 0;    // 0 when the ticket has no sale record (null or 0)
    rt::Value tktStatus;  // as stored (null when none); the save compares it
    QString tktID;        // tkt_i_d: "D" domestic, "I" international
    QString tktType;
};

struct GateAnswer {
    QStringList messages;
    bool admitted = false;
};

QString tl_find_ticket(n_ds* store, const QString& code, const QString& number, TicketFound& found);
GateAnswer tl_refund_gate(const TicketFound& found);
QString tl_face_object(const QString& tktID, const QString& tktType);

}  // namespace finance
