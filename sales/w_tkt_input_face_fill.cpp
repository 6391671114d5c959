// The ticket face from an imported booking (ue_fill_tick_abc, the import's
// last step): row 1 of the face on the page in front of tab_face gets the
// booking's texts and the currencies and amounts of one fare line.
//
// The fare line is the first whose passenger type equals as_abc exactly (a
// null on either side never matches); with none, the line index lies one
// past the last fare line, so no fare value is written. The page in front
// decides what is written; an index outside 1..5 writes nothing. One fill
// serves the five pages: each page is its coupon count (written first) and
// its list of columns with their sources, in its order of writing.
//
// Rules of every write:
//  - always row 1; no row is inserted, deleted or looked up, so a page
//    without a row stays as it is;
//  - the booking-wide texts (restriction, locators, tour code, the route)
//    are written in every case, a null text as a null (it empties the
//    column);
//  - a value of a fare line (and the form of payment) is element i of its
//    own array, written only when that array reaches i; the BSP faces' airline
//    ticket code is the first ticket's, written when there is a ticket;
//    otherwise the column keeps what it held;
//  - a text longer than its column is cut to the column's width in GBK bytes,
//    whole characters only (as the face's edit limit counts), so what the
//    face holds always fits its table column;
//  - amounts go over as the exact decimals the parser read; nothing is
//    computed, converted or looked up, and no message is shown. A value the
//    face refuses leaves its column as it was, and the next is written.
#include "sales/w_tkt_input.h"

#include "sales/u_tkt_face.h"

#include "runtime/dw/datastore.h"
#include "runtime/dw/definition.h"
#include "runtime/strings.h"

#include <optional>
#include <span>

// A named namespace: the unity build joins this file with the sheet's others.
namespace tktfacefill {

// Where a face column's value comes from.
enum class FaceSource : quint8 {
    Restriction,      // str_pnr.restriction
    Route,            // as_origin_des
    AgentRec,         // str_pnr.agent_rec
    AirlinesRec,      // str_pnr.airlines_rec
    TourCode,         // str_pnr.tour_code
    Payment,          // str_pnr.payment[i]
    FirstTicketCode,  // str_pnr.air_code3[1]
    KindFare,         // str_pnr_fn.kind_fare[i], and so on for the fare line
    Fare,
    KindEquiv,
    Equiv,
    Tax1,
    Tax2,
    Tax3,
    KindTotal,
    Total,
    KindCash,
    Cash,
    CreditBalance,
    CommRate,
    Tax,
};

struct FaceWrite {
    const char* column;
    FaceSource source;
};

using enum FaceSource;

// 国内机打本票 (dw_d)
constexpr FaceWrite kFaceDomestic[] = {
    {"restriction", Restriction}, {"origin_des", Route}, {"agent_rec", AgentRec},      {"air_rec", AirlinesRec},
    {"kind_face", KindFare},      {"face_fare", Fare},   {"kind_equiv", KindEquiv},    {"equiv_fare", Equiv},
    {"kind_total", KindTotal},    {"total_fare", Total}, {"form_of_payment", Payment}, {"tax", Tax},
};
// 国际机打本票 (dw_i)
constexpr FaceWrite kFaceInternational[] = {
    {"restriction", Restriction}, {"origin_des", Route},        {"agent_rec", AgentRec},   {"air_rec", AirlinesRec},
    {"tour_code", TourCode},      {"form_of_payment", Payment}, {"kind_face", KindFare},   {"face_fare", Fare},
    {"kind_equiv", KindEquiv},    {"equiv_fare", Equiv},        {"kind_total", KindTotal}, {"total_fare", Total},
};
// 国际手开本票 (dw_i_hand)
constexpr FaceWrite kFaceHandWritten[] = {
    {"restriction", Restriction},
    {"origin_des", Route},
    {"agent_rec", AgentRec},
    {"air_rec", AirlinesRec},
    {"tour_code", TourCode},
    {"form_of_payment", Payment},
    {"kind_face", KindFare},
    {"face_fare", Fare},
    {"kind_equiv", KindEquiv},
    {"equiv_fare", Equiv},
    {"kind_total", KindTotal},
    {"total_fare", Total},
    {"tax", Tax},
};
// 国内BSP票 (dw_d_bsp)
constexpr FaceWrite kFaceDomesticBsp[] = {
    {"restriction", Restriction},
    {"origin_des", Route},
    {"agent_rec", AgentRec},
    {"air_rec", AirlinesRec},
    {"form_of_payment", Payment},
    {"tour_code", TourCode},
    {"bsp_airlines_code", FirstTicketCode},
    {"kind_face", KindFare},
    {"face_fare", Fare},
    {"kind_equiv", KindEquiv},
    {"equiv_fare", Equiv},
    {"tax1", Tax1},
    {"tax2", Tax2},
    {"kind_total", KindTotal},
    {"total_fare", Total},
    {"bsp_curr_kind", KindCash},
    {"bsp_cash_collection", Cash},
    {"bsp_credit_balance", CreditBalance},
    {"bsp_comm_rate", CommRate},
    {"tax", Tax},
};
// 国际BSP票 (dw_i_bsp): the domestic BSP list with the third tax.
constexpr FaceWrite kFaceInternationalBsp[] = {
    {"restriction", Restriction},
    {"origin_des", Route},
    {"agent_rec", AgentRec},
    {"air_rec", AirlinesRec},
    {"form_of_payment", Payment},
    {"tour_code", TourCode},
    {"bsp_airlines_code", FirstTicketCode},
    {"kind_face", KindFare},
    {"face_fare", Fare},
    {"kind_equiv", KindEquiv},
    {"equiv_fare", Equiv},
    {"tax1", Tax1},
    {"tax2", Tax2},
    {"tax3", Tax3},
    {"kind_total", KindTotal},
    {"total_fare", Total},
    {"bsp_curr_kind", KindCash},
    {"bsp_cash_collection", Cash},
    {"bsp_credit_balance", CreditBalance},
    {"bsp_comm_rate", CommRate},
    {"tax", Tax},
};

struct FacePage {
    qint32 coupons;  // jpls
    std::span<const FaceWrite> writes;
};

// By the index of u_tkt_face::uf_get_index(), from 1.
constexpr FacePage kFacePages[] = {
    {2, kFaceDomestic},         {2, kFaceDomesticBsp}, {4, kFaceInternational},
    {4, kFaceInternationalBsp}, {4, kFaceHandWritten},
};

// The sheet keeps its booking as one record or as a list holding it; an empty
// list reads as an empty booking.
template <typename T> const T& faceRecord(const T& record) { return record; }
template <typename T> const T& faceRecord(const std::vector<T>& records)
{
    static const T empty;
    return records.empty() ? empty : records.front();
}

rt::Value faceText(const QString& text) { return text.isNull() ? rt::Value::null(rt::Type::String) : rt::Value(text); }

// Element i of an array, or nothing when the array does not reach i.
std::optional<rt::Value> faceTextAt(const PnrArray<QString>& values, int32_t i)
{
    return values.size() >= i ? std::optional(faceText(values.at(i))) : std::nullopt;
}
std::optional<rt::Value> faceAmountAt(const PnrArray<rt::Decimal>& values, int32_t i)
{
    return values.size() >= i ? std::optional(rt::Value(values.at(i))) : std::nullopt;
}

struct FaceBooking {
    const str_pnr& pnr;
    const str_pnr_fn& fn;
    const QString& route;
    int32_t line;  // the fare line, 1-based
};

std::optional<rt::Value> faceValue(FaceSource source, const FaceBooking& b)
{
    const int32_t i = b.line;
    switch (source) {
    case Restriction: return faceText(b.pnr.restriction);
    case Route: return faceText(b.route);
    case AgentRec: return faceText(b.pnr.agent_rec);
    case AirlinesRec: return faceText(b.pnr.airlines_rec);
    case TourCode: return faceText(b.pnr.tour_code);
    case Payment: return faceTextAt(b.pnr.payment, i);
    case FirstTicketCode: return faceTextAt(b.pnr.air_code3, 1);
    case KindFare: return faceTextAt(b.fn.kind_fare, i);
    case Fare: return faceAmountAt(b.fn.fare, i);
    case KindEquiv: return faceTextAt(b.fn.kind_equiv, i);
    case Equiv: return faceAmountAt(b.fn.equiv, i);
    case Tax1: return faceTextAt(b.fn.tax1, i);
    case Tax2: return faceTextAt(b.fn.tax2, i);
    case Tax3: return faceTextAt(b.fn.tax3, i);
    case KindTotal: return faceTextAt(b.fn.kind_total, i);
    case Total: return faceAmountAt(b.fn.total, i);
    case KindCash: return faceTextAt(b.fn.kind_cash_collection, i);
    case Cash: return faceAmountAt(b.fn.cash_collection, i);
    case CreditBalance: return faceAmountAt(b.fn.credit_balance, i);
    case CommRate: return faceAmountAt(b.fn.comm_rate, i);
    case Tax: return faceAmountAt(b.fn.tax, i);
    }
    return std::nullopt;
}

// A text cut to the width of its face column (GBK bytes, whole characters);
// anything else as it is.
rt::Value faceFitted(const u_dw* face, const QString& column, const rt::Value& value)
{
    if (value.type() != rt::Type::String || value.isNull())
        return value;
    const rt::dw::Definition* def = face->dataStore()->definition();
    const rt::dw::Column* c = def ? def->column(column) : nullptr;
    if (!c || c->type.length <= 0)
        return value;
    const QString text = value.toString();
    return rt::gbkLength(text) > c->type.length ? rt::Value(rt::left(text, c->type.length)) : value;
}

// The first fare line of the passenger type; one past the last when none.
int32_t faceFareLine(const PnrArray<QString>& types, const QString& abc)
{
    int32_t i = 1;
    for (; i <= types.size(); ++i) {
        const QString type = types.at(i);
        if (!type.isNull() && !abc.isNull() && type == abc)
            break;
    }
    return i;
}

// The fare-line sources of a face: what a passenger's own line decides.
constexpr FaceSource kFareSources[] = {KindFare,  Fare,  KindEquiv, Equiv,         Tax1,     Tax2, Tax3,
                                       KindTotal, Total, KindCash,  CreditBalance, CommRate, Tax,  Cash};

}  // namespace tktfacefill

QStringList w_tkt_input::of_fares_apart(const QString& as_abc, const QStringList& as_types) const
{
    const str_pnr& pnr = tktfacefill::faceRecord(istr_pnr);
    const str_pnr_fn& fn = tktfacefill::faceRecord(istr_pnr_fn);
    const int32_t line = tktfacefill::faceFareLine(fn.fn_type, as_abc);
    QStringList apart;
    if (line > fn.fn_type.size())
        return apart;  // the face takes no fare line at all
    const QString route;
    const tktfacefill::FaceBooking filled{pnr, fn, route, line};
    for (const QString& type : as_types) {
        if (type == as_abc || apart.contains(type))
            continue;
        const int32_t own = tktfacefill::faceFareLine(fn.fn_type, type);
        if (own > fn.fn_type.size())
            continue;  // no fare line of its own: nothing to tell apart
        const tktfacefill::FaceBooking theirs{pnr, fn, route, own};
        for (const tktfacefill::FaceSource source : tktfacefill::kFareSources) {
            const std::optional<rt::Value> a = tktfacefill::faceValue(source, filled);
            const std::optional<rt::Value> b = tktfacefill::faceValue(source, theirs);
            if (a.has_value() != b.has_value() || (a && rt::Value::compareForSort(*a, *b) != 0)) {
                apart << type;
                break;
            }
        }
    }
    return apart;
}

void w_tkt_input::ue_fill_tick_abc(const QString& as_origin_des, const QString& as_abc)
{
    const str_pnr& pnr = tktfacefill::faceRecord(istr_pnr);
    const str_pnr_fn& fn = tktfacefill::faceRecord(istr_pnr_fn);
    const tktfacefill::FaceBooking booking{pnr, fn, as_origin_des, tktfacefill::faceFareLine(fn.fn_type, as_abc)};
    if (!tab_face)
        return;
    const qint32 index = tab_face->uf_get_index();
    if (index < 1 || index > qint32(std::size(tktfacefill::kFacePages)))
        return;
    u_dw* face = tab_face->uf_face(index);
    if (!face)
        return;
    const tktfacefill::FacePage& page = tktfacefill::kFacePages[index - 1];
    face->setItem(1, QStringLiteral("jpls"), rt::Value(page.coupons));
    for (const tktfacefill::FaceWrite& write : page.writes) {
        const std::optional<rt::Value> value = tktfacefill::faceValue(write.source, booking);
        if (!value)
            continue;
        const QString column = QString::fromLatin1(write.column);
        face->setItem(1, column, tktfacefill::faceFitted(face, column, *value));
    }
}
