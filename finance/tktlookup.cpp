/*
 * Finds one ticket in stock, judges from its status and sale record whether a sheet may go on with
 * it, and picks and configures the lists that show it. A successful tl_find_ticket() fills a
 * TicketFound, and both gates decide from that struct alone, without touching the database or the
 * screen. Their answers are plain data: the caller shows the messages and acts on the verdict.
 */
#include "finance/tktlookup.h"

#include "framework-ext/n_ds.h"
#include "framework-ext/u_dw.h"
#include "framework/app/qarn_unreachable.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

namespace finance {

bool tl_find_ticket(n_ds* store, const QString& code, const QString& number, TicketFound& found, QString& refusal)
{
    // The text for a failed read is set first, so a null store and a negative row count both
    // return with it; the other outcomes replace or clear it.
    refusal = QStringLiteral("请检查票号，\r\n如再出现该提示，请重起本系统!!");
    if (!store)
        return false;
    const long rows = store->of_retrieve(rt::Value(code), rt::Value(rt::trim(number)));
    if (rows == 0) {
        refusal = QStringLiteral("本机票不在本票库中？");
        return false;
    }
    if (rows > 1) {
        refusal = QStringLiteral("请检查票号位数？");
        return false;
    }
    if (rows < 0) {
        if (qarn_failed_unreachable(store->transObject()))
            refusal.clear();
        return false;
    }
    refusal.clear();
    found.tktId = qint32(store->getItem(1, QStringLiteral("tkt_id")).toLong());
    const rt::Value flow = store->getItem(1, QStringLiteral("flow_id"));
    found.flowId = flow.isNull() ? 0 : qint32(flow.toLong());
    // The status is kept unconverted, null and letter case included; the gates upper-case a copy
    // of their own.
    found.tktStatus = store->getItem(1, QStringLiteral("tkt_status"));
    found.tktID = store->getItemString(1, QStringLiteral("tkt_i_d"));
    found.tktType = store->getItemString(1, QStringLiteral("tkt_type"));
    return true;
}

// Warnings and refusals share one list, so the verdict must be read from admitted, not from
// whether messages is empty. Status "R" with flowId 0 gives two messages and a refusal; with
// flowId 12 it gives one message and is admitted.
GateAnswer tl_refund_gate(const TicketFound& found)
{
    GateAnswer answer;
    // A null status becomes an empty string, which matches none of the letters and leaves the
    // decision to flowId.
    const QString status = found.tktStatus.isNull() ? QString() : rt::upper(found.tktStatus.toString());
    if (status == QLatin1String("I")) {
        answer.messages << QStringLiteral("机票状态不对，\r\n现状态为'入库'");
        return answer;
    }
    if (status == QLatin1String("N")) {
        answer.messages << QStringLiteral("机票状态不对，\r\n现状态为'空白票'");
        return answer;
    }
    if (status == QLatin1String("R"))
        answer.messages << QStringLiteral("该机票曾退过!!");
    else if (status == QLatin1String("W"))
        answer.messages << QStringLiteral("该机票已处理为'废票'");
    if (found.flowId == 0) {
        answer.messages << QStringLiteral("该机票没有做过票面信息录入！");
        return answer;
    }
    answer.admitted = true;
    return answer;
}

WasteGate tl_waste_gate(const TicketFound& found)
{
    WasteGate gate;
    const QString error = QStringLiteral("错误信息");
    const QString status = found.tktStatus.isNull() ? QString() : rt::upper(found.tktStatus.toString());
    if (status == QLatin1String("I")) {
        gate.messages.append({error, QStringLiteral("机票状态不对，\r\n现状态为'入库'")});
        return gate;
    }
    if (status == QLatin1String("N")) {
        gate.messages.append({QStringLiteral("提示信息"), QStringLiteral("现状态为'空白票'")});
        // This return keeps a blank ticket without a sale from reaching the general flowId test
        // below, which would add a second refusal and name the other dialog. Status "N" with
        // flowId 7 skips it and ends admitted with one message.
        if (found.flowId == 0) {
            gate.messages.append({error, QStringLiteral("该机票没有做过票面信息录入！\r\n作废?")});
            gate.dialog = QStringLiteral("w_tkt_blank_waste");
            return gate;
        }
    } else if (status == QLatin1String("R")) {
        gate.messages.append({error, QStringLiteral("该机票曾退过!!")});
    } else if (status == QLatin1String("W")) {
        gate.messages.append({error, QStringLiteral("该机票已处理为'废票'")});
    } else if (status == QLatin1String("K")) {
        gate.messages.append({error, QStringLiteral("该机票已处理为'空票作废'")});
    }
    if (found.flowId == 0) {
        gate.messages.append({error, QStringLiteral("该机票没有做过票面信息录入！\r\n该机票曾被领用作废!")});
        gate.dialog = QStringLiteral("w_tkt_take_waste");
        return gate;
    }
    gate.admitted = true;
    return gate;
}

// The number is trimmed as in tl_find_ticket(), so the dialog gets the same number the lookup
// searched for; the code is passed unchanged in both places.
QString tl_dialog_parm(const QString& code, const QString& number)
{
    return code + QStringLiteral("\r\n") + rt::trim(number);
}

QString tl_face_object(const QString& tktID, const QString& tktType)
{
    // Only the kind is upper-cased: "i" with "P" finds an object, "I" with "p" does not. A pair
    // such as "D" with "A" passes through the inner tests to the empty return.
    const QString kind = rt::upper(tktID);
    if (kind == QLatin1String("D")) {
        if (tktType == QLatin1String("P"))
            return QStringLiteral("dw_tkt_saled_d");
        if (tktType == QLatin1String("B"))
            return QStringLiteral("dw_tkt_saled_d_bsp");
    } else if (kind == QLatin1String("I")) {
        if (tktType == QLatin1String("P"))
            return QStringLiteral("dw_tkt_saled_i");
        if (tktType == QLatin1String("B"))
            return QStringLiteral("dw_tkt_saled_i_bsp");
        if (tktType == QLatin1String("A"))
            return QStringLiteral("dw_tkt_saled_i_hand");
    }
    return QString();
}

void tl_set_view_services(u_dw* dw)
{
    if (!dw)
        return;
    dw->of_settransobject(sqlca.data());
    dw->of_set_allowinsert(false);
    dw->of_set_allowupdate(false);
    dw->of_set_allowdelete(false);
    dw->of_set_colselectsvr(false);
    dw->of_set_rowselectsvr(false);
    dw->of_set_dropdownsearchsvr(true);
    dw->of_set_filtersvr(false);
    dw->of_set_printpreviewsvr(true);
    dw->of_set_printsvr(true);
    dw->of_set_sortsvr(false);
    dw->of_set_insertscrollto(false);
    dw->of_set_allowsaveas(true);
    dw->of_set_allowproperties(false);
}

}  // namespace finance
