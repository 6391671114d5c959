// The ticket lookup and the refund gate shared by the refund and void sheets.
//
// tl_find_ticket(store, code, number, found, refusal): retrieves `store` (a
// datastore on dw_tkt_find_from_ticket_for_ds, bound to sqlca) with the
// ticket code as given and the number with its outer blanks removed (bound
// values; no zeros are added). Writes nothing. True when exactly one row was
// found, whose values then fill `found`; otherwise false with `refusal` the
// text the caller shows under "错误信息":
//   no row            "本机票不在本票库中？"
//   more than one     "请检查票号位数？"
//   the read failed   "请检查票号，\r\n如再出现该提示，请重起本系统!!"
//   the read failed on a server out of reach: empty, nothing to show (the
//   server's one message of the action has told it,
//   framework/app/qarn_unreachable.h; nothing is said of the ticket)
// `found` is left alone on a refusal.
//
// tl_refund_gate(found): the refund sheet's gate on a found ticket. The
// messages to show, in order (the "R" and "W" warnings, then a refusal), and
// whether the ticket is admitted. Status compared upper-cased: "I" and "N"
// refuse with their own message; "R" and "W" warn and go on; then a ticket
// without a sale record (flow_id null or 0) is refused.
//
// tl_waste_gate(found): the void sheet's gate. The messages in order, each
// with its title; whether the sale is loaded; or the void dialog the ticket
// goes to instead (a ticket without a sale record: "w_tkt_blank_waste" for
// status "N", "w_tkt_take_waste" for any other status but "I"). Status
// compared upper-cased: "I" refuses; "N" shows "现状态为'空白票'" under
// "提示信息"; "R", "W", "K" warn under "错误信息"; others (null too) say
// nothing. A ticket handed to a dialog is never admitted.
//
// tl_face_object(tkt_i_d, tkt_type): the sale face object of the pair (the
// kind compared upper-cased, the type as stored), empty for a pair outside
// the five.
//
// tl_set_view_services(dw): the services of a list the refund and void
// windows show (face, segments, amount row): bound to sqlca, no insert,
// update or delete through the services, no row or column selection,
// filter or sort; print, preview, drop-down search and SaveAs on, the
// property inspector off. A null dw is left alone.
#pragma once

#include "runtime/value.h"

class u_dw;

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

struct WasteGate {
    QList<std::pair<QString, QString>> messages;  // (title, text)
    bool admitted = false;
    QString dialog;  // the void dialog to open, or empty
};

bool tl_find_ticket(n_ds* store, const QString& code, const QString& number, TicketFound& found, QString& refusal);
GateAnswer tl_refund_gate(const TicketFound& found);
WasteGate tl_waste_gate(const TicketFound& found);
// The void dialogs' parameter: the code, CR LF, the number without its outer
// blanks.
QString tl_dialog_parm(const QString& code, const QString& number);
QString tl_face_object(const QString& tktID, const QString& tktType);
void tl_set_view_services(u_dw* dw);

}  // namespace finance
