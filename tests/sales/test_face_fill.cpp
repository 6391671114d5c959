// The ticket face filled from an imported booking (ue_fill_tick_abc): the
// fare line of the passenger type, the columns each of the five pages takes,
// the columns an import leaves alone, and texts cut to their column's width
// in GBK bytes. Bookings are built by hand, as the parser leaves them.
#include "sales_fixture.h"

#include "runtime/strings.h"
#include "support/mouse.h"

#include <QTabBar>

#include <gtest/gtest.h>

namespace facefilltest {

// The sheet's booking members, whether it keeps one record or a list of them.
template <typename T> void put(T& member, const T& value) { member = value; }
template <typename T> void put(std::vector<T>& member, const T& value) { member = {value}; }

rt::Decimal dec(const char* text) { return rt::toDec(QString::fromLatin1(text)); }

// Two fare lines, adults then infants, two forms of payment, two tickets of
// different airlines. The amounts are to four places, as the parser reads them.
str_pnr booking()
{
    str_pnr p;
    p.agent_rec = QStringLiteral("ABC12");
    p.airlines_rec = QStringLiteral("CA/NXQ12");
    p.restriction = QStringLiteral("不得签转");
    p.tour_code = QStringLiteral("IT2025");
    p.payment.set(1, QStringLiteral("CASH"));
    p.payment.set(2, QStringLiteral("CHECK"));
    p.air_code3.set(1, QStringLiteral("999"));
    p.air_code3.set(2, QStringLiteral("781"));
    return p;
}

struct FareLine {
    const char* type;
    const char* kindFare;
    const char* fare;
    const char* kindEquiv;
    const char* equiv;
    const char* tax1;
    const char* tax2;
    const char* tax3;
    const char* kindTotal;
    const char* total;
    const char* kindCash;
    const char* cash;
    const char* credit;
    const char* comm;
    const char* tax;
};

void addLine(str_pnr_fn& fn, int i, const FareLine& l)
{
    fn.fn_type.set(i, QString::fromLatin1(l.type));
    fn.kind_fare.set(i, QString::fromLatin1(l.kindFare));
    fn.fare.set(i, dec(l.fare));
    fn.kind_equiv.set(i, QString::fromLatin1(l.kindEquiv));
    fn.equiv.set(i, dec(l.equiv));
    fn.tax1.set(i, QString::fromLatin1(l.tax1));
    fn.tax2.set(i, QString::fromLatin1(l.tax2));
    fn.tax3.set(i, QString::fromLatin1(l.tax3));
    fn.kind_total.set(i, QString::fromLatin1(l.kindTotal));
    fn.total.set(i, dec(l.total));
    fn.kind_cash_collection.set(i, QString::fromLatin1(l.kindCash));
    fn.cash_collection.set(i, dec(l.cash));
    fn.credit_balance.set(i, dec(l.credit));
    fn.comm_rate.set(i, dec(l.comm));
    fn.tax.set(i, dec(l.tax));
}

const FareLine kAdult{"A",   "CNY",       "1000.0000", "CNY",     "1000.0000", "CN50.00",  "YQ140.00", "XT1.00",
                      "CNY", "1190.0000", "CNY",       "10.0000", "1.0000",    "0.030000", "190.0000"};
const FareLine kInfant{"B",   "USD",      "100.0000", "HKD",    "690.5000", "CN10.00",  "YQ20.00", "XT5.00",
                       "EUR", "725.2500", "JPY",      "5.0000", "12.5000",  "0.090000", "35.2500"};

str_pnr_fn fares()
{
    str_pnr_fn fn;
    addLine(fn, 1, kAdult);
    addLine(fn, 2, kInfant);
    return fn;
}

// Face columns an import may touch, each with a value it starts with here so
// that a column left alone shows.
struct Column {
    const char* name;
    rt::Value before;
};
const Column kColumns[] = {
    {"jpls", rt::Value(1)},
    {"restriction", rt::Value("旧限制")},
    {"origin_des", rt::Value("OLD")},
    {"agent_rec", rt::Value("OLD")},
    {"air_rec", rt::Value("OLD")},
    {"tour_code", rt::Value("OLD")},
    {"form_of_payment", rt::Value("OLD")},
    {"bsp_airlines_code", rt::Value("OLD")},
    {"kind_face", rt::Value("OLD")},
    {"face_fare", rt::Value(dec("7.77"))},
    {"kind_equiv", rt::Value("OLD")},
    {"equiv_fare", rt::Value(dec("7.77"))},
    {"tax1", rt::Value("OLD")},
    {"tax2", rt::Value("OLD")},
    {"tax3", rt::Value("OLD")},
    {"kind_tax", rt::Value("OLD")},
    {"kind_total", rt::Value("OLD")},
    {"total_fare", rt::Value(dec("7.77"))},
    {"bsp_curr_kind", rt::Value("OLD")},
    {"bsp_cash_collection", rt::Value(dec("7.77"))},
    {"bsp_credit_balance", rt::Value(dec("7.77"))},
    {"bsp_comm_rate", rt::Value(dec("0.777"))},
    {"tax", rt::Value(dec("7.77"))},
};

bool sameValue(const rt::Value& actual, const rt::Value& want)
{
    if (want.isNull())
        return actual.isNull();
    if (actual.isNull())
        return false;
    if (want.isNumeric())
        return actual.toDecimal() == want.toDecimal();
    return actual.toString() == want.toString();
}

std::string shown(const rt::Value& v) { return v.isNull() ? "<null>" : v.toString().toStdString(); }

class FaceFill : public salestest::SaleSheetTest {
protected:
    u_dw* face(int page) const { return w->tab_face->uf_face(page); }
    static bool carries(u_dw* dw, const char* column)
    {
        return dw->dataStore()->columnIndex(QString::fromLatin1(column)) > 0;
    }

    // Every face emptied and given one row holding the starting values.
    void freshFaces()
    {
        for (int page = 1; page <= 5; ++page) {
            u_dw* dw = face(page);
            dw->reset();
            ASSERT_EQ(dw->insertRow(0), 1);
            for (const Column& c : kColumns)
                if (carries(dw, c.name))
                    ASSERT_EQ(dw->setItem(1, QString::fromLatin1(c.name), c.before), 1) << c.name;
        }
    }
    void import(const str_pnr& p, const str_pnr_fn& fn, const QString& route, const QString& abc)
    {
        put(w->istr_pnr, p);
        put(w->istr_pnr_fn, fn);
        w->ue_fill_tick_abc(route, abc);
    }
    rt::Value item(int page, const char* column) const { return face(page)->getItem(1, QString::fromLatin1(column)); }
    // Every column of kColumns on every page still holds its starting value.
    void expectUntouched(int exceptPage = 0) const
    {
        for (int page = 1; page <= 5; ++page) {
            if (page == exceptPage)
                continue;
            for (const Column& c : kColumns)
                if (carries(face(page), c.name))
                    EXPECT_TRUE(sameValue(item(page, c.name), c.before))
                        << "page " << page << " " << c.name << ": " << shown(item(page, c.name));
        }
    }
};

// What the infants' fare line of booking() puts on each page; a page not
// listed keeps the column's starting value.
struct Written {
    const char* column;
    rt::Value value;
    std::vector<int> pages;
};

TEST_F(FaceFill, EachPageTakesItsColumnsFromTheFareLineOfThePassengerType)
{
    const std::vector<int> all{1, 2, 3, 4, 5};
    const Written written[] = {
        {"restriction", rt::Value("不得签转"), all},
        {"origin_des", rt::Value("PEK/CAN"), all},
        {"agent_rec", rt::Value("ABC12"), all},
        {"air_rec", rt::Value("CA/NXQ12"), all},
        {"tour_code", rt::Value("IT2025"), {2, 3, 4, 5}},
        {"form_of_payment", rt::Value("CHECK"), all},     // the second text, for the second fare line
        {"bsp_airlines_code", rt::Value("999"), {2, 4}},  // the first ticket's, whoever is imported
        {"kind_face", rt::Value("USD"), all},
        {"face_fare", rt::Value(dec("100")), all},
        {"kind_equiv", rt::Value("HKD"), all},
        {"equiv_fare", rt::Value(dec("690.5")), all},
        {"tax1", rt::Value("CN10.00"), {2, 4}},
        {"tax2", rt::Value("YQ20.00"), {2, 4}},
        {"tax3", rt::Value("XT5.00"), {4}},
        {"kind_tax", rt::Value(), {}},
        {"kind_total", rt::Value("EUR"), all},
        {"total_fare", rt::Value(dec("725.25")), all},
        {"bsp_curr_kind", rt::Value("JPY"), {2, 4}},
        {"bsp_cash_collection", rt::Value(dec("5")), {2, 4}},
        {"bsp_credit_balance", rt::Value(dec("12.5")), {2, 4}},
        {"bsp_comm_rate", rt::Value(dec("0.09")), {2, 4}},
        {"tax", rt::Value(dec("35.25")), {1, 2, 4, 5}},
    };
    const qint32 coupons[] = {2, 2, 4, 4, 4};
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        freshFaces();
        // The operator's click on the page's header.
        QTabBar* bar = w->tab_face->widget()->findChild<QTabBar*>();
        ASSERT_TRUE(bar);
        testsupport::mouseClick(bar, bar->tabRect(page - 1).center());
        QApplication::processEvents();
        ASSERT_EQ(w->tab_face->uf_get_index(), page);
        import(booking(), fares(), QStringLiteral("PEK/CAN"), QStringLiteral("B"));

        EXPECT_EQ(item(page, "jpls").toLong(), coupons[page - 1]);
        for (const Written& c : written) {
            if (!carries(face(page), c.column))
                continue;
            const bool writes = std::find(c.pages.begin(), c.pages.end(), page) != c.pages.end();
            const auto start = std::find_if(std::begin(kColumns), std::end(kColumns),
                                            [&](const Column& k) { return qstrcmp(k.name, c.column) == 0; });
            const rt::Value want = writes ? c.value : start->before;
            EXPECT_TRUE(sameValue(item(page, c.column), want))
                << c.column << ": " << shown(item(page, c.column)) << ", want " << shown(want);
        }
        expectUntouched(page);
        EXPECT_EQ(face(page)->rowCount(), 1);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(FaceFill, TheFareLineIsTheFirstOfThePassengerTypeExactly)
{
    struct Case {
        const char* what;
        std::vector<const char*> types;  // one fare line each; nullptr: a line the parser skipped
        const char* abc;                 // nullptr: null
        int payments;
        int line;  // the fare line written, 0 for none
    };
    const Case cases[] = {
        {"infants after adults", {"A", "B"}, "B", 2, 2},
        {"children", {"A", "C", "B"}, "C", 3, 2},
        {"two adult lines: the first", {"A", "A"}, "A", 2, 1},
        {"no child line, a second payment", {"A"}, "C", 2, 0},
        {"no child line, one payment", {"A"}, "C", 1, 0},
        {"no fare line at all", {}, "A", 1, 0},
        {"lower case", {"A"}, "a", 1, 0},
        {"an empty type meets a skipped line, which is empty", {nullptr, "A"}, "", 3, 1},
        {"a null type", {"A"}, nullptr, 1, 0},
    };
    ASSERT_EQ(w->tab_face->selectTab(1), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFaces();
        str_pnr p = booking();
        p.payment = {};
        for (int k = 1; k <= c.payments; ++k)
            p.payment.set(k, QStringLiteral("FP%1").arg(k));
        str_pnr_fn fn;
        for (int k = 1; k <= int(c.types.size()); ++k) {
            if (c.types[k - 1])
                fn.fn_type.set(k, QString::fromLatin1(c.types[k - 1]));
            fn.kind_fare.set(k, QStringLiteral("K%1").arg(k));
            fn.fare.set(k, rt::Decimal(100 * k));
        }
        import(p, fn, QStringLiteral("PEK/SHA"), c.abc ? QString::fromLatin1(c.abc) : QString());

        // The line chosen, or one past the last: the form of payment of that
        // position is written whenever there is one.
        const int i = c.line ? c.line : int(c.types.size()) + 1;
        EXPECT_EQ(item(1, "kind_face").toString(), c.line ? QStringLiteral("K%1").arg(c.line) : QStringLiteral("OLD"));
        EXPECT_EQ(item(1, "face_fare").toDecimal(), c.line ? rt::Decimal(100 * c.line) : dec("7.77"));
        EXPECT_EQ(item(1, "form_of_payment").toString(),
                  i <= c.payments ? QStringLiteral("FP%1").arg(i) : QStringLiteral("OLD"));
        EXPECT_EQ(item(1, "jpls").toLong(), 2);
        EXPECT_EQ(item(1, "origin_des").toString(), QStringLiteral("PEK/SHA"));
    }
}

// A second import over the first: each value is guarded by its own array, so
// a partial fare line writes only what it has, and what it skips keeps the
// first import's values; the booking-wide texts are written even when the
// booking lacks them (as empty texts, never null).
TEST_F(FaceFill, ASecondImportWritesWhatItHasAndKeepsTheRest)
{
    ASSERT_EQ(w->tab_face->selectTab(4), 1);
    freshFaces();
    import(booking(), fares(), QStringLiteral("PEK/CAN"), QStringLiteral("A"));
    EXPECT_EQ(item(4, "tax3").toString(), QStringLiteral("XT1.00"));

    // No endorsement, tour code or ticket; two fare lines: the adults' with
    // one tax, the infants' with two taxes and no equivalent fare.
    str_pnr p;
    p.agent_rec = QStringLiteral("XYZ99");
    p.payment.set(1, QStringLiteral("TKT"));
    str_pnr_fn fn;
    fn.fn_type.set(1, QStringLiteral("A"));
    fn.fn_type.set(2, QStringLiteral("B"));
    fn.kind_fare.set(1, QStringLiteral("CNY"));
    fn.fare.set(1, dec("800"));
    fn.kind_fare.set(2, QStringLiteral("CNY"));
    fn.fare.set(2, dec("80"));
    fn.tax1.set(1, QStringLiteral("CN50.00"));
    fn.tax1.set(2, QStringLiteral("CN5.00"));
    fn.tax2.set(2, QStringLiteral("YQ6.00"));  // the adults' line holds a skipped entry
    fn.kind_equiv.set(1, QStringLiteral("CNY"));
    fn.equiv.set(1, dec("800"));

    struct Case {
        const char* column;
        rt::Value want;
    };
    w->tab_face->dw_i_bsp->setItem(1, QStringLiteral("restriction"), rt::Value("手工输入"));
    import(p, fn, QStringLiteral("SHA/PEK"), QStringLiteral("B"));
    const Case infant[] = {
        {"restriction", rt::Value("")},  // even over a typed text
        {"tour_code", rt::Value("")},
        {"agent_rec", rt::Value("XYZ99")},
        {"air_rec", rt::Value("")},
        {"origin_des", rt::Value("SHA/PEK")},
        {"form_of_payment", rt::Value("CASH")},   // one text only: the first import's stays
        {"bsp_airlines_code", rt::Value("999")},  // no ticket: the first import's stays
        {"kind_face", rt::Value("CNY")},
        {"face_fare", rt::Value(dec("80"))},
        {"kind_equiv", rt::Value("CNY")},  // first import's adult line
        {"equiv_fare", rt::Value(dec("1000"))},
        {"tax1", rt::Value("CN5.00")},
        {"tax2", rt::Value("YQ6.00")},
        {"tax3", rt::Value("XT1.00")},
        {"kind_total", rt::Value("CNY")},
        {"total_fare", rt::Value(dec("1190"))},
        {"bsp_credit_balance", rt::Value(dec("1"))},
        {"tax", rt::Value(dec("190"))},
        {"jpls", rt::Value(4)},
    };
    for (const Case& c : infant)
        EXPECT_TRUE(sameValue(item(4, c.column), c.want))
            << "infants: " << c.column << ": " << shown(item(4, c.column)) << ", want " << shown(c.want);

    // The adults' line of the same booking: the second tax is the entry the
    // parser skipped for it.
    import(p, fn, QStringLiteral("SHA/PEK"), QStringLiteral("A"));
    const Case adult[] = {
        {"face_fare", rt::Value(dec("800"))},
        {"tax1", rt::Value("CN50.00")},
        {"tax2", rt::Value("")},
        {"form_of_payment", rt::Value("TKT")},
        {"kind_equiv", rt::Value("CNY")},
        {"equiv_fare", rt::Value(dec("800"))},
    };
    for (const Case& c : adult)
        EXPECT_TRUE(sameValue(item(4, c.column), c.want))
            << "adults: " << c.column << ": " << shown(item(4, c.column)) << ", want " << shown(c.want);
    expectUntouched(4);
}

TEST_F(FaceFill, NoPageInFrontOrNoFaceRowChangesNothing)
{
    for (const qint32 index : {0, 6, -1}) {
        SCOPED_TRACE(index);
        freshFaces();
        w->tab_face->ii_curr_index = index;
        import(booking(), fares(), QStringLiteral("PEK/CAN"), QStringLiteral("A"));
        expectUntouched();
    }
    ASSERT_EQ(w->tab_face->selectTab(3), 1);
    freshFaces();
    face(3)->reset();
    import(booking(), fares(), QStringLiteral("PEK/CAN"), QStringLiteral("A"));
    EXPECT_EQ(face(3)->rowCount(), 0) << "the fill adds no row";
    expectUntouched(3);
    EXPECT_TRUE(messages().empty());
}

// Texts longer than their column are cut to its width in GBK bytes (a
// Chinese character 2), whole characters only, so that the face saves on
// both databases.
TEST_F(FaceFill, LongTextsAreCutToTheirColumnInGbkBytesAndSave)
{
    struct Case {
        const char* column;
        QString in;
        QString want;
    };
    const QString r51(51, QLatin1Char('R'));
    const Case cases[] = {
        {"restriction", r51, r51.left(50)},
        {"air_rec", QString(26, QChar(0x822A)), QString(25, QChar(0x822A))},                      // 航 x26: 52 bytes
        {"form_of_payment", "C" + QString(25, QChar(0x73B0)), "C" + QString(24, QChar(0x73B0))},  // 51 bytes: 49 left
        {"origin_des", QStringLiteral("PEK/CAN/SHA/CTU/X"), QStringLiteral("PEK/CAN/SHA/CTU/")},
        {"agent_rec", QStringLiteral("ABCDE12"), QStringLiteral("ABCDE1")},
        {"tour_code", "IT" + QString(14, QChar(0x56E2)), "IT" + QString(14, QChar(0x56E2))},  // exactly 30 bytes
        {"kind_face", "USD" + QString(9, QChar(0x5143)), "USD" + QString(8, QChar(0x5143))},
        {"kind_equiv", QString(20, QLatin1Char('E')), QString(20, QLatin1Char('E'))},
        {"kind_total", QString(21, QLatin1Char('T')), QString(20, QLatin1Char('T'))},
        {"tax1", QString(13, QChar(0x7A0E)), QString(12, QChar(0x7A0E))},
        {"tax2", QString(25, QLatin1Char('2')), QString(24, QLatin1Char('2'))},
        {"tax3", "X" + QString(12, QChar(0x7A0E)), "X" + QString(11, QChar(0x7A0E))},
        {"bsp_airlines_code", QString(17, QLatin1Char('9')), QString(16, QLatin1Char('9'))},
        {"bsp_curr_kind", QStringLiteral("人民币Y"), QStringLiteral("人民币")},
    };
    str_pnr p;
    str_pnr_fn fn;
    QString route;
    fn.fn_type.set(1, QStringLiteral("A"));
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.column);
        if (name == "restriction")
            p.restriction = c.in;
        else if (name == "air_rec")
            p.airlines_rec = c.in;
        else if (name == "form_of_payment")
            p.payment.set(1, c.in);
        else if (name == "origin_des")
            route = c.in;
        else if (name == "agent_rec")
            p.agent_rec = c.in;
        else if (name == "tour_code")
            p.tour_code = c.in;
        else if (name == "kind_face")
            fn.kind_fare.set(1, c.in);
        else if (name == "kind_equiv")
            fn.kind_equiv.set(1, c.in);
        else if (name == "kind_total")
            fn.kind_total.set(1, c.in);
        else if (name == "tax1")
            fn.tax1.set(1, c.in);
        else if (name == "tax2")
            fn.tax2.set(1, c.in);
        else if (name == "tax3")
            fn.tax3.set(1, c.in);
        else if (name == "bsp_airlines_code")
            p.air_code3.set(1, c.in);
        else if (name == "bsp_curr_kind")
            fn.kind_cash_collection.set(1, c.in);
    }
    ASSERT_EQ(w->tab_face->selectTab(4), 1);
    freshFaces();
    import(p, fn, route, QStringLiteral("A"));
    for (const Case& c : cases) {
        EXPECT_EQ(face(4)->getItemString(1, QString::fromLatin1(c.column)).toStdString(), c.want.toStdString())
            << c.column;
        EXPECT_LE(rt::gbkLength(c.want), face(4)->dataStore()->definition()->column(c.column)->type.length);
    }

    ASSERT_EQ(face(4)->setItem(1, QStringLiteral("flow_id"), rt::Value(901)), 1);
    ASSERT_DB_OK(*face(4), face(4)->update()) << "the face saves";
    ASSERT_COMMITS(tr());
    for (const Case& c : cases) {
        std::vector<rt::Value> row;
        ASSERT_DB_OK(tr(), tr().selectInto(
                               QStringLiteral("SELECT %1 FROM tick_saled WHERE flow_id = 901").arg(c.column), {}, row));
        EXPECT_EQ(rt::rightTrim(row[0].toString()).toStdString(), c.want.toStdString()) << c.column;
    }
    tr().rollback();
}

}  // namespace facefilltest
