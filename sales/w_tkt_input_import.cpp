// The sale entry's booking-record import.
//
// ue_res_result(text, record number) is raised by the PNR button (the last
// answer's text and record number again) and by the serial capture window
// (every chunk, upper-cased, no record number). It opens the paste dialog
// w_pnr_trans with "D", the record number (when it is five characters
// without its end blanks, else "#####") and the text. A chunk that arrives
// while this sheet's dialog waits is appended to the dialog and the nested
// call returns: the dialog's answer reaches the sheet through the call that
// opened it, so no text older than the answer is imported. An answer that
// is "cancel" or blank changes nothing; any other sets is_tkt_in_chd (a
// letter other than A, B, C, D taken as "D"), is_pnr_no ("#####" as "") and
// is_pnr, starts the booking records over and has ue_pnr_info parse the
// text; on success ue_fill_tick fills the sheet. A chunk that arrives while
// the fill asks about the fares (below) is kept and offered in the dialog
// once that import is over.
//
// ue_pnr_info(text, record number) -> 0 / -1: a text shorter than 50 bytes
// (GBK, so 25 Chinese characters are enough) is not parsed; without a
// record number the one the text carries is used (and kept in is_pnr_no).
// Every text that yields nothing, a short one, one the parser refuses (no
// record number anywhere, a text above the parser's bound) and one it reads
// without a passenger, an infant, a ticket or a segment, says
// "PNR信息不完整。" and gives -1: the sheet is left as it was.
//
// ue_fill_tick: the passengers of the chosen type with their tickets, then
// the stock lookup, the segments with their baggage allowance and the
// route, then the face (ue_fill_tick_abc with the route and the type, "D"
// handed on as "A"). Rows are appended, and the k-th name and ticket of the
// import go to the k-th row it appended, so rows already in the grid keep
// what they hold. Types "A", "B", "C" pair the collected tickets of the
// type with the collected names in booking order, one each; "D" takes all
// passengers and then the infants, and every ticket in booking order, as
// many rows as the larger count. No name of the type (no infant for "B")
// ends the fill before anything changes. Values are set as the parser gave
// them; an element missing from a shorter array is set as null.
//
// "D" fills the face with the adults' fare line. When the children or
// infants it takes have a fare line of their own in the booking that
// differs from the adults', the fill first asks whether to go on at the
// adult fare (否 by default); 否 ends it before anything changes, so that
// the clerk imports each passenger type apart.
#include "sales/w_tkt_input.h"

#include "sales/w_pnr_trans.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrlookups.h"
#include "sharedkit/pnrparser.h"

#include <utility>

namespace {

const QString kImportNoRecord = QStringLiteral("#####");
constexpr int kImportShortestText = 50;  // GBK bytes

bool importKnownType(const QString& type)
{
    return type == QLatin1String("A") || type == QLatin1String("B") || type == QLatin1String("C")
           || type == QLatin1String("D");
}

// Element i of a parsed array for a grid cell: null past the array's end.
rt::Value importText(const PnrArray<QString>& values, int32_t i)
{
    return i <= values.size() ? rt::Value(values.at(i)) : rt::Value::null(rt::Type::String);
}

// Whether a parsed booking holds anything the fill takes: a passenger or an
// infant, a ticket or a segment.
bool importYieldsSomething(const str_pnr& pnr)
{
    return pnr.passenger.size() > 0 || pnr.baby_nm.size() > 0 || pnr.tkt_no.size() > 0 || pnr.router.size() > 0;
}

// The free baggage allowance of a booking class (compared upper-cased, as
// a whole).
QString importAllowance(const QString& bookingClass)
{
    const QString c = rt::upper(bookingClass);
    if (c == QLatin1String("F") || c == QLatin1String("P") || c == QLatin1String("A"))
        return QStringLiteral("40KG");
    if (c == QLatin1String("C") || c == QLatin1String("D") || c == QLatin1String("J"))
        return QStringLiteral("30KG");
    return QStringLiteral("20KG");
}

// Appends one row to the grid through its own add; the new row, or 0 when
// the grid took none.
long importAppendRow(u_dw* dw)
{
    const long before = dw->rowCount();
    dw->triggerEvent(QStringLiteral("qarn_add"));
    if (dw->rowCount() != before + 1 || dw->getRow() < 1)
        return 0;
    return before + 1;
}

// The passenger types that an import of all passengers puts on the sheet:
// the names (a child's ending in "CHD"), the infants and the tickets'
// letters.
QStringList importTypesOfAll(const str_pnr& pnr)
{
    QStringList types;
    const auto add = [&types](const QString& type) {
        if (!types.contains(type))
            types << type;
    };
    for (int32_t k = 1; k <= pnr.passenger.size(); ++k) {
        const QString name = pnr.passenger.at(k);
        if (!name.isEmpty())
            add(rt::right(name, 3) == QLatin1String("CHD") ? QStringLiteral("C") : QStringLiteral("A"));
    }
    if (pnr.baby_nm.size() > 0)
        add(QStringLiteral("B"));
    for (int32_t k = 1; k <= pnr.tkt_no.size(); ++k) {
        const QString letter = pnr.tkt_in_chd.at(k);
        if (letter == QLatin1String("A") || letter == QLatin1String("B") || letter == QLatin1String("C"))
            add(letter);
    }
    return types;
}

QString importTypeNames(const QStringList& types)
{
    QStringList names;
    if (types.contains(QLatin1String("C")))
        names << QStringLiteral("儿童");
    if (types.contains(QLatin1String("B")))
        names << QStringLiteral("婴儿");
    return names.join(QStringLiteral("、"));
}

}  // namespace

// An import of all passengers fills the face with the adults' fare line.
// When children or infants are among them and the booking gives their own,
// different fares, the clerk is asked first (否 by default): 否 leaves the
// sheet as it was, so that each type can be imported apart.
bool w_tkt_input::of_all_at_adult_fare(const str_pnr& pnr)
{
    const QStringList apart = of_fares_apart(QStringLiteral("A"), importTypesOfAll(pnr));
    if (apart.isEmpty())
        return true;
    const QString who = importTypeNames(apart);
    QPointer<w_tkt_input> self(this);
    ib_pnr_asking = true;
    const qint16 answer = of_messagebox(QStringLiteral("提示信息"),
                                        QStringLiteral("订座记录含") + who
                                            + QStringLiteral("票价，与成人票价不同。\r\n"
                                                             "按“所有”导入，票面一律按成人票价填写。\r\n"
                                                             "请按旅客类型分别导入。是否仍按成人票价填写？"),
                                        rt::Icon::Question, rt::Button::YesNo, 2);
    if (!self)
        return false;
    ib_pnr_asking = false;
    return answer == 1;
}

void w_tkt_input::cb_pnr_clicked()
{
    if (is_pnr.isNull())
        is_pnr = QString("");
    if (is_pnr_no.isNull())
        is_pnr_no = QString("");
    ue_res_result(is_pnr, is_pnr_no);
}

void w_tkt_input::ue_res_result(const QString& result, const QString& agentRec)
{
    const QString as_result = result.isNull() ? QString("") : result;
    QString as_agent_rec = agentRec;
    if (iw_pnr_trans) {
        // A chunk from the serial line while this sheet's dialog waits: it
        // joins the dialog's text; the answer comes through the waiting call.
        iw_pnr_trans->wf_add_string(as_result);
        return;
    }
    if (ib_pnr_asking) {
        // A chunk while the import asks about the fares: kept, and offered
        // once that import is over, as if it had come then.
        is_pnr_waiting += as_result;
        return;
    }
    const bool fiveChars = !as_agent_rec.isNull() && rt::len(rt::trim(as_agent_rec)) == 5;
    const QString parm = QStringLiteral("D") + (fiveChars ? as_agent_rec : kImportNoRecord) + as_result;

    QPointer<w_tkt_input> self(this);
    w_pnr_trans* dialog = rt::create<w_pnr_trans>();
    if (!dialog)
        return;
    iw_pnr_trans = dialog;
    const int opened = rt::ui::openWithParm(dialog, rt::Value(parm), this);
    if (!self)
        return;  // the sheet went while the dialog waited
    if (opened != 1) {
        if (iw_pnr_trans)
            rt::destroy(iw_pnr_trans.data());
        return;
    }
    iw_pnr_trans = nullptr;
    rt::Message* message = rt::message();
    QString rec_info = message ? message->stringParm() : QString();
    if (rec_info.isNull() || rec_info == QLatin1String("cancel") || rt::trim(rec_info).isEmpty())
        return;

    is_tkt_in_chd = rt::left(rec_info, 1);
    is_pnr_no = rt::mid(rec_info, 2, 5);
    if (is_pnr_no == kImportNoRecord)
        is_pnr_no = QString("");
    as_agent_rec = is_pnr_no;
    if (!importKnownType(is_tkt_in_chd))
        is_tkt_in_chd = QStringLiteral("D");
    is_pnr = rt::mid(rec_info, 7);
    rec_info = is_pnr;

    istr_pnr.assign(1, str_pnr{});
    istr_pnr_fn.assign(1, str_pnr_fn{});
    if (ue_pnr_info(rec_info, as_agent_rec) != 0)
        return;
    ue_fill_tick();
    if (self && !is_pnr_waiting.isEmpty())
        ue_res_result(std::exchange(is_pnr_waiting, QString()), QString(""));
}

qint32 w_tkt_input::ue_pnr_info(const QString& pnr_info, const QString& as_agent_rec)
{
    if (pnr_info.isNull() || rt::trim(pnr_info).isEmpty() || rt::len(pnr_info) < kImportShortestText) {
        of_messagebox(QStringLiteral("提示信息"), QStringLiteral("PNR信息不完整。"));
        return -1;
    }
    if (istr_pnr.empty())
        istr_pnr.assign(1, str_pnr{});
    if (istr_pnr_fn.empty())
        istr_pnr_fn.assign(1, str_pnr_fn{});
    int parsed;
    if (as_agent_rec.isNull() || rt::trim(as_agent_rec).isEmpty()) {
        bool if_group = false;
        const QString ls_agent_rec = uf_get_agent_rec_from_pnr_info(pnr_info, if_group);
        is_pnr_no = ls_agent_rec;
        parsed = uf_pnr_trans(pnr_info, rt::upper(rt::trim(ls_agent_rec)), istr_pnr.front(), istr_pnr_fn.front());
    } else {
        parsed = uf_pnr_trans(pnr_info, as_agent_rec, istr_pnr.front(), istr_pnr_fn.front());
    }
    // A text the parser refuses, or reads without finding anything the
    // fill takes, is as incomplete as a short one.
    if (parsed != 0 || !importYieldsSomething(istr_pnr.front())) {
        of_messagebox(QStringLiteral("提示信息"), QStringLiteral("PNR信息不完整。"));
        return -1;
    }
    return 0;
}

void w_tkt_input::ue_fill_tick()
{
    if (!dw_pass)
        return;
    if (istr_pnr.empty())
        istr_pnr.assign(1, str_pnr{});
    str_pnr& pnr = istr_pnr.front();
    const int32_t tickets = pnr.tkt_no.size();
    const int32_t infants = pnr.baby_nm.size();
    int32_t passengers = pnr.passenger.size();
    if (!importKnownType(is_tkt_in_chd))
        is_tkt_in_chd = QStringLiteral("D");
    if (is_tkt_in_chd == QLatin1String("D") && !of_all_at_adult_fare(pnr))
        return;

    const QString kCode = QStringLiteral("air_code3"), kNumber = QStringLiteral("tkt_no"),
                  kName = QStringLiteral("pass");
    if (is_tkt_in_chd != QLatin1String("D")) {
        const QString type = is_tkt_in_chd;
        std::vector<int32_t> ticketsOfType;  // indexes into the ticket arrays
        for (int32_t k = 1; k <= tickets; ++k)
            if (k <= pnr.tkt_in_chd.size() && pnr.tkt_in_chd.at(k) == type)
                ticketsOfType.push_back(k);
        QStringList names;
        if (type == QLatin1String("B")) {
            if (infants < 1)
                return;
            for (int32_t k = 1; k <= infants; ++k)
                names << pnr.baby_nm.at(k);
        } else {
            const bool child = type == QLatin1String("C");
            for (int32_t k = 1; k <= passengers; ++k) {
                const QString name = pnr.passenger.at(k);
                if (name.isEmpty())
                    continue;
                if ((rt::right(name, 3) == QLatin1String("CHD")) == child)
                    names << name;
            }
            if (names.isEmpty())
                return;
        }
        for (qsizetype k = 0; k < names.size(); ++k) {
            const long row = importAppendRow(dw_pass);
            if (row < 1)
                return;
            dw_pass->setItem(row, kName, names[k]);
            if (size_t(k) < ticketsOfType.size()) {
                const int32_t t = ticketsOfType[size_t(k)];
                dw_pass->setItem(row, kCode, importText(pnr.air_code3, t));
                dw_pass->setItem(row, kNumber, importText(pnr.tkt_no, t));
            }
        }
    } else {
        for (int32_t k = 1; k <= infants; ++k)
            pnr.passenger.set(passengers + k, pnr.baby_nm.at(k));
        passengers += infants;
        const int32_t rows = std::max(passengers, tickets);
        std::vector<long> appended;
        for (int32_t k = 1; k <= rows; ++k) {
            const long row = importAppendRow(dw_pass);
            if (row < 1)
                return;
            appended.push_back(row);
        }
        for (int32_t k = 1; k <= passengers; ++k)
            dw_pass->setItem(appended[size_t(k - 1)], kName, importText(pnr.passenger, k));
        for (int32_t k = 1; k <= tickets; ++k) {
            dw_pass->setItem(appended[size_t(k - 1)], kCode, importText(pnr.air_code3, k));
            dw_pass->setItem(appended[size_t(k - 1)], kNumber, importText(pnr.tkt_no, k));
        }
    }

    ue_fill_tkt_prop();

    QString route;
    const int32_t segments = pnr.router.size();
    for (int32_t i = 1; i <= segments; ++i) {
        const long row = importAppendRow(dw_seg);
        if (row < 1)
            return;
        const QString router = pnr.router.at(i);
        dw_seg->setItem(row, QStringLiteral("seg_type"), importText(pnr.seg_type, i));
        dw_seg->setItem(row, QStringLiteral("pfrom"), rt::mid(router, 1, 3));
        dw_seg->setItem(row, QStringLiteral("pto"), rt::mid(router, 4, 3));
        dw_seg->setItem(row, QStringLiteral("air_code2"), importText(pnr.carrier, i));
        dw_seg->setItem(row, QStringLiteral("flight"), importText(pnr.flight, i));
        dw_seg->setItem(row, QStringLiteral("class"), importText(pnr.class_, i));
        dw_seg->setItem(row, QStringLiteral("dt_travel"),
                        i <= pnr.dt_travel.size() ? rt::Value(pnr.dt_travel.at(i))
                                                  : rt::Value::null(rt::Type::DateTime));
        dw_seg->setItem(row, QStringLiteral("status"), importText(pnr.status, i));
        dw_seg->setItem(row, QStringLiteral("fare_basis"), importText(pnr.fare_basis, i));
        dw_seg->setItem(row, QStringLiteral("not_valid_bef"), importText(pnr.not_valid_bef, i));
        dw_seg->setItem(row, QStringLiteral("not_valid_af"), importText(pnr.not_valid_af, i));
        route = rt::left(pnr.router.at(1), 3) + QStringLiteral("/") + rt::right(router, 3);
        dw_seg->setItem(row, QStringLiteral("allow"), importAllowance(pnr.class_.at(i)));
    }

    if (is_tkt_in_chd == QLatin1String("D"))
        is_tkt_in_chd = QStringLiteral("A");
    triggerEvent(QStringLiteral("ue_fill_tick_abc"), {rt::Value(route), rt::Value(is_tkt_in_chd)});
}
