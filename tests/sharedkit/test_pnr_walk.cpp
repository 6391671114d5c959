// The booking-display parser's numbered-line walk: which line texts reach
// which field, collector and line reader, the office line and the child
// list. The walk runs alone from a given line number on invented displays
// (positions are GBK bytes); the calls it makes are traced.
#include "runtime/strings.h"
#include "sharedkit/pnrparser.h"
#include "sharedkit/pnrtestenv.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

struct WalkRun {
    str_pnr rec;
    str_pnr_fn fn;
    QString fareText, ticketText;
    QStringList chdPno;
    QStringList calls;  // "reader: text" in call order, without the two generators
    QString fnArgument, tktArgument;
    int64_t scanned = 0;
    int result = 99;
};

// Runs the walk on text as the segment phase hands over: the walk starts with
// line count + 1, searching from the first byte.
WalkRun walkRun(const QString& text, const QStringList& passengers, int32_t count, const QString& office = QString())
{
    WalkRun w;
    for (const QString& name : passengers)
        w.rec.passenger.set(w.rec.passenger.size() + 1, name);
    w.rec.agent_office = office;
    pnr::PnrParse p{pnr::GbkText::fromText(text), "ABC12", w.rec, w.fn, testsupport::pnrTestEnv()};
    p.count = count;
    p.pos2 = 1;
    p.walkTrace = [&w](const char* call, const QString& arg) {
        const QString name = QString::fromLatin1(call);
        if (name == "uf_pnr_gen_fn")
            w.fnArgument = arg.isNull() ? QStringLiteral("<null>") : arg;
        else if (name == "uf_pnr_gen_tkt_no")
            w.tktArgument = arg.isNull() ? QStringLiteral("<null>") : arg;
        else
            w.calls.append(name + ": " + arg);
    };
    w.result = pnr::walkLines(p);
    w.fareText = rt::fromGbk(p.fareText);
    w.ticketText = rt::fromGbk(p.ticketText);
    w.chdPno = p.chdPno;
    w.scanned = p.walkScanned;
    return w;
}

struct WalkCase {
    const char* name;
    QString text;
    int32_t count;  // the line before the walk's first
    QString restriction, tour_code, airlines_rec, tn;
    QStringList payment, exchange_for, baby_nm;
    QString fareText, ticketText;
    QStringList calls;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class PnrWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PnrWalk, LineTextsReachTheirFields)
{
    const WalkCase& c = GetParam();
    const WalkRun w = walkRun(c.text, {"ZHANG/SAN", "LI/SI"}, c.count);
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.rec.restriction, c.restriction);
    EXPECT_EQ(w.rec.tour_code, c.tour_code);
    EXPECT_EQ(w.rec.airlines_rec, c.airlines_rec);
    EXPECT_EQ(w.rec.tn, c.tn);
    EXPECT_EQ(w.rec.payment.list(), c.payment);
    EXPECT_EQ(w.rec.exchange_for.list(), c.exchange_for);
    EXPECT_EQ(w.rec.baby_nm.list(), c.baby_nm);
    EXPECT_EQ(w.fareText, c.fareText);
    EXPECT_EQ(w.ticketText, c.ticketText);
    EXPECT_EQ(w.fnArgument, c.fareText);
    EXPECT_EQ(w.tktArgument, c.ticketText);
    EXPECT_EQ(w.calls, c.calls);
    // Names, segments and the contact line are not the walk's.
    EXPECT_EQ(w.rec.passenger.size(), 2);
    EXPECT_TRUE(w.rec.router.isEmpty() && w.rec.agent_info.isEmpty());
}

const QString walkHead = QStringLiteral(" 1.ZHANG/SAN 2.LI/SI ABC12\r\n"
                                        " 3.  CA1501 Y   MO12JAN  PEKSHA HK2   0800 1010          E\r\n"
                                        " 4.BJS/T BJS/T 010-12345678/SKYWAY TRAVEL/LI MING ABCDEFG\r\n"
                                        " 5.TL/1200/10JAN/PEK123\r\n");

INSTANTIATE_TEST_SUITE_P(
    Displays, PnrWalk,
    ::testing::Values(
        // Lines 1 to 4 (names, segment, contact) are passed over; the fare
        // amount 110.00 holds a false mark of line 10.
        WalkCase{"individual",
                 walkHead
                     + " 6.SSR FOID CA HK1 NI110101199001011234/P1\r\n"
                       " 7.OSI CA CTCT13901234567/P2\r\n"
                       " 8.EI/NONEND\r\n"
                       " 9.FN/FCNY1000.00/SCNY1000.00/C3.00/XCNY110.00/TCNY50.00CN/TCNY60.00YQ/ACNY1110.00\r\n"
                       "10.TN/999-1234567890/P1\r\n"
                       "11.FP/CASH,CNY\r\n"
                       "12.RMK CA/NKD4L5\r\n"
                       "13.PEK123\r\n",
                 3,
                 "NONEND",
                 "",
                 "NKD4L5",
                 "999-1234567890/P1",
                 {"CASH,CNY"},
                 {},
                 {},
                 "/FCNY1000.00/SCNY1000.00/C3.00/XCNY110.00/TCNY50.00CN/TCNY60.00YQ/ACNY1110.00",
                 "999-1234567890/P1",
                 {"uf_pnr_trans_foid: SSR FOID CA HK1 NI110101199001011234/P1",
                  "uf_pnr_trans_osi_ctc: OSI CA CTCT13901234567/P2", "uf_check_agent_code2: PEK123"}},
        // Lower case, infant forms, Chinese text; two-digit marks lose no
        // byte and leave no line break behind. The lower-case document code
        // is not dispatched.
        WalkCase{"two_digit_lower_case",
                 QStringLiteral(" 9.X\r\n"
                                "10.fp/cash,cny\r\n"
                                "11.fp/in/cash,cny\r\n"
                                "12.xn/in/wang/xiaobao inf(mar25)/p1\r\n"
                                "13.oi/999-1234567890 bjs 10jan26 00012345\r\n"
                                "14.tc/it12\r\n"
                                "15.t/999-1234567891\r\n"
                                "16.tn/999-1234567890-91/p1\r\n"
                                "17.fc/pek ca sha 1000.00cny1000.00end\r\n"
                                "18.ei/不得签转 Q\r\n"
                                "19.ssr foid ca hk1 ni110101199001011234/p1\r\n"
                                "20.pek123\r\n"),
                 9,
                 "不得签转 Q",
                 "IT12",
                 "",
                 "999-1234567891\r\n999-1234567890-91/P1",
                 {"CASH,CNY", "CASH,CNY"},
                 {"999-1234567890 BJS 10JAN26 00012345"},
                 {"WANG/XIAOBAO INF(MAR25)/P1"},
                 "/PEK CA SHA 1000.00CNY1000.00END",
                 "999-1234567891\r\n999-1234567890-91/P1",
                 {"uf_check_agent_code2: PEK123"}},
        // A continuation line stays inside its fare line; a T/ line after the
        // last TN line is collected but not in tn; unlisted keywords are
        // skipped; an EI line that is the last line runs to the end.
        WalkCase{"continuation_and_last_line",
                 walkHead
                     + " 6.TN/999-1234567890/P1\r\n"
                       " 7.FN/FCNY1000.00/SCNY1000.00\r\n"
                       "    /C3.00/ACNY1110.00\r\n"
                       " 8.RR/NOTED\r\n"
                       " 9.T/999-1234567891\r\n"
                       "10.FN/IN/FCNY100.00/ACNY100.00\r\n"
                       "11.EI/NONEND NONREF\r\n  CHANGE FEE\r\n\r\n",
                 3,
                 "NONEND NONREF\r\n  CHANGE FEE",
                 "",
                 "",
                 "999-1234567890/P1",
                 {},
                 {},
                 {},
                 "/FCNY1000.00/SCNY1000.00\r\n    /C3.00/ACNY1110.00\r\n/IN/FCNY100.00/ACNY100.00",
                 "999-1234567890/P1\r\n999-1234567891",
                 {}},
        // Remarks: an airline of the table with "/" after it; unknown
        // airline, no "/", no K: ignored.
        WalkCase{"remarks",
                 walkHead
                     + " 6.RMK CA/NKD4L5\r\n"
                       " 7.RMK ZZ/QQQ111\r\n"
                       " 8.RMK CAXNKD4L5\r\n"
                       " 9.RM CA/NOK111\r\n"
                       "10.rmk mu/qwe123 long remark text here\r\n"
                       "11.RMK 3U/\r\n"
                       "12.RMK MU/ABC\r\n"
                       "13.TC/IT12",
                 3,
                 "",
                 "IT12",
                 "NKD4L5/QWE123 LONG REMARK T//ABC",
                 "",
                 {},
                 {},
                 {},
                 "",
                 "",
                 {}},
        // Service lines: bytes 5 to 8 of an SSR line name the reader; an
        // OSI line needs CTC at bytes 8 to 10; one on the last line takes the
        // rest of the display and is no office line.
        WalkCase{"service_lines",
                 walkHead
                     + " 6.SSR PSPT CA HK1 P/CN/E12345678/CN/01JAN80/M/12DEC30/ZHANG/SAN/P1\r\n"
                       " 7.SSR DOCS CA HK1 P/CN/E1234\r\n"
                       " 8.SSX FOID CA HK1 NI1/P1\r\n"
                       " 9.OSI CA  CTCT139/P1\r\n"
                       "10.OSI YY CTCM13912345678/P1\r\n"
                       "11.OSI CA CTCM 1391234/P2\r\n"
                       "  CONTINUED\r\n",
                 3,
                 "",
                 "",
                 "",
                 "",
                 {},
                 {},
                 {},
                 "",
                 "",
                 {"uf_pnr_trans_pspt: SSR PSPT CA HK1 P/CN/E12345678/CN/01JAN80/M/12DEC30/ZHANG/SAN/P1",
                  "uf_pnr_trans_osi_ctc: OSI YY CTCM13912345678/P1",
                  "uf_pnr_trans_osi_ctc: OSI CA CTCM 1391234/P2\r\n  CONTINUED\r\n"}},
        // Marks inside amounts: an FN line keeps its bytes to its line
        // break; a false mark met as a line's own mark is searched again
        // further on; an FP amount is cut at the mark (only fare lines test it).
        WalkCase{"false_marks",
                 walkHead
                     + " 6.FC/PEK CA SHA 1000.00 CNY 1000.00END\r\n"
                       " 7.FN/FCNY 7.00 / XCNY110.00\r\n"
                       " 8.TN/999-1234567890\r\n"
                       " 9.FP/CHECK,CNY 110.00\r\n"
                       "10.TC/IT99\r\n"
                       "11.FN/FCNY9.00 10.00 10.00\r\n"
                       "12.PEK123",
                 3,
                 "",
                 "IT99",
                 "",
                 "999-1234567890",
                 {"CHECK,CNY 1"},
                 {},
                 {},
                 "/PEK CA SHA 1000.00 CNY 1000.00END\r\n/FCNY 7.00 / XCNY110.00\r\n/FCNY9.00 10.00 10.00",
                 "999-1234567890",
                 {"uf_check_agent_code2: PEK123"}},
        // Empty and cut-off lines: a cut of length <= 0 or past the end is
        // empty; an empty first text leaves a collector empty.
        WalkCase{"short_lines",
                 walkHead
                     + " 6.FP\r\n"
                       " 7.TN\r\n"
                       " 8.TN/1\r\n"
                       " 9.XN/IN\r\n"
                       "10.EI\r\n"
                       "11.OI",
                 3,
                 "",
                 "",
                 "",
                 "1",
                 {""},
                 {""},
                 {""},
                 "",
                 "1",
                 {}},
        // Cut off after a fare amount with a false mark: the rest of the display.
        WalkCase{"cut_off_fare",
                 walkHead + " 6.X\r\n 7.X\r\n 8.X\r\n 9.FN/FCNY110.00 10.00",
                 3,
                 "",
                 "",
                 "",
                 "",
                 {},
                 {},
                 {},
                 "/FCNY110.00 10.00",
                 "",
                 {}},
        // A fare line that is the last line has no next mark to test for
        // "00": the bytes near the start of the display play no part.
        WalkCase{"last_fare_line", " 00\r\n 4.FN/FCNY100.00", 3, "", "", "", "", {}, {}, {}, "/FCNY100.00", "", {}},
        // Nothing after the names: no line of the walk; the generators still run.
        WalkCase{
            "no_lines", QStringLiteral(" 1.ZHANG/SAN 2.LI/SI ABC12\r\n"), 3, "", "", "", "", {}, {}, {}, "", "", {}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(PnrWalkRules, OfficeLine)
{
    struct Case {
        QString last;    // text of the last line
        QString office;  // agent_office before the walk
        QString sent;    // what reaches uf_check_agent_code2; null: not called
    } cases[] = {
        {"PEK123", "", "PEK123"},
        {"PEK12", "", "PEK12"},
        {"pek123\r\n+ MORE\r\n", "", "PEK123"},                          // first display line, upper-cased
        {"+PEK123", "", "PEK123"},                                       // a leading "+" goes
        {"BJS123", "OLD99", "OLD99"},                                    // no city: the value stays
        {"PEK-123", "OLD99", "OLD99"},                                   // cut at "-" to three bytes
        {"TL/1200/10JAN/SHA123", "", "SHA123"},                          // a city code at the end
        {"TL/1200/10JAN/SHA99", "", "SHA99"},                            // the last six begin with "/"
        {"BJS188 OFFICE", "", "BJS188"},                                 // no city at the end: the beginning
        {"BJS18/ABC XYZ", "", "BJS18"},                                  // ... five bytes when the sixth is "/"
        {QStringLiteral("北京PEK123"), "", "PEK123"},                    // Chinese in front
        {QStringLiteral("PEK123北京"), "", "PEK123"},                    // Chinese at the end: no city there
        {QStringLiteral("北京市海淀区"), "", QStringLiteral("北京市")},  // whole characters only
        {"   \r\n", "OLD99", QString()},                                 // empty: not touched
        {"TN/PEK123", "", QString()},                                    // a keyword of the walk
        {"SS PEK123", "", QString()},                                    // a listed keyword, even without R
    };
    for (const Case& c : cases) {
        const WalkRun w = walkRun(walkHead + " 6.TC/IT1\r\n 7." + c.last, {"ZHANG/SAN", "LI/SI"}, 3, c.office);
        EXPECT_EQ(w.calls, c.sent.isNull() ? QStringList() : QStringList{"uf_check_agent_code2: " + c.sent})
            << qPrintable(c.last);
        EXPECT_EQ(w.rec.tour_code, "IT1") << qPrintable(c.last);
    }
    // A display ending in the last mark itself reads no office line.
    EXPECT_TRUE(walkRun(walkHead + " 6.", {"ZHANG/SAN"}, 3).calls.isEmpty());
}

TEST(PnrWalkRules, ChildListAndResult)
{
    const WalkRun w = walkRun(walkHead, {"WANG/DA", "WANG/XIAO CHD", "LI/MEI CHD", "CHD/ZHAO", "QIAN/CHDX"}, 3);
    EXPECT_EQ(w.chdPno, QStringList({"P2", "P3"}));
    EXPECT_EQ(w.result, 0);
    // No fare line: the fare generator gets an empty text, not a null one.
    EXPECT_EQ(w.fnArgument, "");
    EXPECT_TRUE(walkRun(walkHead, {"WANG/DA"}, 3).chdPno.isEmpty());
}

// A field no line fills is an empty text, never null: the booking-wide
// texts of a display without their lines, and elements a fare line skips.
TEST(PnrWalkRules, FieldsNoLineFillsAreEmptyTexts)
{
    str_pnr rec;
    str_pnr_fn fn;
    const QString text = walkHead
                         + " 6.FC/PEK CA SHA 1000.00CNY1000.00END\r\n"
                           " 7.FN/FCNY1000.00/SCNY1000.00/ACNY1050.00\r\n";
    ASSERT_EQ(uf_pnr_trans(text, "ABC12", rec, fn, testsupport::pnrTestEnv()), 0);
    for (const QString* field : {&rec.airlines_rec, &rec.restriction, &rec.tour_code, &rec.agent_office, &rec.tn}) {
        EXPECT_FALSE(field->isNull());
        EXPECT_TRUE(field->isEmpty());
    }
    // The FC line holds no currency items: the FN line's are its second.
    ASSERT_EQ(fn.kind_total.size(), 2);
    for (const PnrArray<QString>* a : {&fn.kind_fare, &fn.kind_total, &fn.kind_cash_collection}) {
        EXPECT_FALSE(a->at(1).isNull());
        EXPECT_TRUE(a->at(1).isEmpty());
        EXPECT_EQ(a->at(2), "CNY");
    }

    PnrArray<QString> grown;
    grown.set(3, "C");
    EXPECT_EQ(grown.list(), QStringList({"", "", "C"}));
    EXPECT_FALSE(grown.list().at(0).isNull() || grown.list().at(1).isNull());
}

TEST(PnrWalkRules, WorkIsLinearInTheText)
{
    // Thousands of false marks of line 10 with line 11 far behind them: each
    // is searched past once, not once per false mark.
    QString amounts;
    for (int i = 0; i < 20000; ++i)
        amounts += "10.00 ";
    const QString text = walkHead + " 6.X\r\n 7.X\r\n 8.X\r\n 9.FP/CASH " + amounts + "\r\n10.TC/IT5\r\n11.PEK123";
    const WalkRun w = walkRun(text, {"ZHANG/SAN", "LI/SI"}, 3);
    EXPECT_EQ(w.rec.tour_code, "IT5");
    EXPECT_EQ(w.calls, QStringList({"uf_check_agent_code2: PEK123"}));
    EXPECT_LE(w.scanned, 4 * int64_t(rt::gbkLength(text)));

    // A thousand ticket lines: every one collected, tn up to the last TN line.
    QString tickets = walkHead;
    for (int n = 6; n < 1006; ++n)
        tickets += QStringLiteral("%1.TN/999-%2/P1\r\n").arg(n, 2).arg(1000000000 + n);
    tickets += "1006.T/999-1";
    const WalkRun t = walkRun(tickets, {"ZHANG/SAN"}, 3);
    EXPECT_EQ(t.ticketText.count("\r\n"), 1000);
    EXPECT_TRUE(t.rec.tn.endsWith("999-1000001005/P1"));
    EXPECT_EQ(t.rec.tn + "\r\n999-1", t.ticketText);
    EXPECT_LE(t.scanned, 4 * int64_t(rt::gbkLength(tickets)));

    // Three thousand remark lines: every locator joins airlines_rec in
    // order, an empty one too, past the length of a short text (a Chinese
    // locator, cut on a whole character, among them).
    QString remarks = walkHead + " 6.RMK CA/\r\n 7.RMK MU/\r\n";
    QStringList locators;
    for (int n = 8; n < 3008; ++n) {
        const QString locator = n % 7 == 0    ? QString()
                                : n % 11 == 0 ? QStringLiteral("旅客要求靠窗座位旅客要求靠窗")
                                              : QString::number(n * 37);
        remarks += QStringLiteral("%1.rmk %2/%3\r\n").arg(n, 2).arg(n % 2 ? "ca" : "3U", locator);
        locators << (n % 11 == 0 && n % 7 != 0 ? QStringLiteral("旅客要求靠窗座位旅客") : locator);
    }
    remarks += "3008.TC/IT5";
    const WalkRun r = walkRun(remarks, {"ZHANG/SAN"}, 3);
    EXPECT_EQ(r.rec.tour_code, "IT5");
    EXPECT_EQ(r.rec.airlines_rec, locators.join('/'));
}


// Whole displays through uf_pnr_trans: every field of both records, one
// line each: 'field: "text"', 'field(n): "a" "b"' for arrays; CR, LF and
// other control characters shown escaped (\r, \n, \x01), a null text as
// null.
QString walkShow(const QString& s)
{
    if (s.isNull())
        return QStringLiteral("null");
    QString out = "\"";
    for (const QChar c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QString("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + '"';
}

QString walkDump(const str_pnr& r, const str_pnr_fn& f)
{
    QStringList out;
    const auto text = [&out](const char* name, const QString& v) { out << QString("%1: %2").arg(name, walkShow(v)); };
    const auto texts = [&out](const char* name, const PnrArray<QString>& a) {
        QStringList items;
        for (const QString& v : a.list())
            items << walkShow(v);
        out << QString("%1(%2):").arg(name).arg(a.size()) + (items.isEmpty() ? QString() : ' ' + items.join(' '));
    };
    const auto times = [&out](const char* name, const PnrArray<QDateTime>& a) {
        QStringList items;
        for (const QDateTime& v : a.list())
            items << (v.isNull() ? QStringLiteral("null") : v.toString("yyyy-MM-dd hh:mm").replace(' ', 'T'));
        out << QString("%1(%2):").arg(name).arg(a.size()) + (items.isEmpty() ? QString() : ' ' + items.join(' '));
    };
    const auto amounts = [&out](const char* name, const PnrArray<rt::Decimal>& a) {
        QStringList items;
        for (const rt::Decimal& v : a.list())
            items << v.normalized().toString();
        out << QString("%1(%2):").arg(name).arg(a.size()) + (items.isEmpty() ? QString() : ' ' + items.join(' '));
    };
    text("agent_rec", r.agent_rec);
    text("airlines_rec", r.airlines_rec);
    text("if_group", r.if_group);
    texts("passenger", r.passenger);
    texts("baby_nm", r.baby_nm);
    texts("seg_type", r.seg_type);
    texts("router", r.router);
    texts("flight", r.flight);
    texts("carrier", r.carrier);
    texts("class", r.class_);
    texts("travel_d", r.travel_d);
    texts("travel_t", r.travel_t);
    times("dt_travel", r.dt_travel);
    texts("arrtime", r.arrtime);
    times("dt_arrive", r.dt_arrive);
    texts("fare_basis", r.fare_basis);
    texts("status", r.status);
    texts("not_valid_bef", r.not_valid_bef);
    texts("not_valid_af", r.not_valid_af);
    texts("air_code3", r.air_code3);
    texts("tkt_no", r.tkt_no);
    texts("tkt_in_chd", r.tkt_in_chd);
    text("restriction", r.restriction);
    text("tour_code", r.tour_code);
    texts("exchange_for", r.exchange_for);
    texts("payment", r.payment);
    texts("payment_type", r.payment_type);
    text("agent_office", r.agent_office);
    text("agent_info", r.agent_info);
    text("tn", r.tn);
    texts("cert_kind", r.cert_kind);
    texts("cert_no", r.cert_no);
    texts("contact_info", r.contact_info);
    texts("nationality", r.nationality);
    texts("birthday", r.birthday);
    texts("sex", r.sex);
    texts("hold_flag", r.hold_flag);
    texts("kind_fare", f.kind_fare);
    amounts("fare", f.fare);
    texts("kind_total", f.kind_total);
    amounts("total", f.total);
    texts("kind_equiv", f.kind_equiv);
    amounts("equiv", f.equiv);
    texts("kind_tax", f.kind_tax);
    amounts("tax", f.tax);
    texts("tax1", f.tax1);
    texts("tax2", f.tax2);
    texts("tax3", f.tax3);
    texts("kind_cash_collection", f.kind_cash_collection);
    amounts("cash_collection", f.cash_collection);
    amounts("comm_rate", f.comm_rate);
    amounts("credit_balance", f.credit_balance);
    texts("fn_type", f.fn_type);
    return out.join('\n');
}

struct WalkDisplay {
    const char* name;
    QString locator;
    QString text;
    int result;
    QString records;  // walkDump of both records
};

void PrintTo(const WalkDisplay& c, std::ostream* os) { *os << c.name; }

class PnrDisplay : public ::testing::TestWithParam<WalkDisplay> {};

TEST_P(PnrDisplay, FillsBothRecords)
{
    const WalkDisplay& c = GetParam();
    str_pnr rec;
    str_pnr_fn fn;
    EXPECT_EQ(uf_pnr_trans(c.text, c.locator, rec, fn, testsupport::pnrTestEnv()), c.result);
    const QStringList got = walkDump(rec, fn).split('\n');
    const QStringList want = c.records.split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString());
}

// Lines ending in CR CR LF (as some terminals send them) read as CR LF.
TEST_P(PnrDisplay, ReadsTheSameWithDoubledCarriageReturns)
{
    const WalkDisplay& c = GetParam();
    QString doubled = c.text;
    doubled.replace("\r\n", "\r\r\n");
    str_pnr rec;
    str_pnr_fn fn;
    EXPECT_EQ(uf_pnr_trans(doubled, c.locator, rec, fn, testsupport::pnrTestEnv()), c.result);
    const QStringList got = walkDump(rec, fn).split('\n');
    const QStringList want = c.records.split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Displays, PnrDisplay,
    ::testing::Values(
        // Adult, child and infant; two segments; documents and a contact;
        // fares with taxes for each passenger type; conjunction tickets.
        WalkDisplay{"individual_child_infant", "KQ8N2",
                    QStringLiteral(
                        " 1.WANG/DA 2.WANG/XIAOMING CHD KQ8N2\r\n"
                        " 3.  MU5101 Y   TU13JAN  SHAPEK HK2   0900 1120          E\r\n"
                        " 4.  MU5102 Y   FR16JAN  PEKSHA HK2   1900 2120          E\r\n"
                        " 5.SHA/T SHA/T 021-55556666/EAST TRAVEL/ZHAO LEI ABCDEFG\r\n"
                        " 6.TL/1700/12JAN/SHA888\r\n"
                        " 7.SSR FOID MU HK1 NI310101198001011234/P1\r\n"
                        " 8.SSR FOID MU HK1 NI310101201501011234/P2\r\n"
                        " 9.OSI MU CTCT13812345678/P1\r\n"
                        "10.XN/IN/WANG/XIAOBAO INF(MAR25)/P1\r\n"
                        "11.RMK MU/MQ7H2K\r\n"
                        "12.FN/FCNY1360.00/SCNY1360.00/C3.00/XCNY110.00/TCNY50.00CN/TCNY60.00YQ/ACNY1470.00\r\n"
                        "13.FN/FCNY680.00/SCNY680.00/C3.00/XCNY30.00/TEXEMPTCN/TCNY30.00YQ/ACNY710.00/P2\r\n"
                        "14.FN/IN/FCNY140.00/SCNY140.00/C0.00/TEXEMPTCN/TEXEMPTYQ/ACNY140.00\r\n"
                        "15.TN/781-2345678901-02/P1\r\n"
                        "16.TN/781-2345678903-04/P2\r\n"
                        "17.TN/IN/781-2345678905-06/P1\r\n"
                        "18.FP/CASH,CNY\r\n"
                        "19.FP/IN/CASH,CNY\r\n"
                        "20.EI/不得签转\r\n"
                        "21.SHA888\r\n"),
                    0,
                    QStringLiteral(R"(agent_rec: "KQ8N2"
airlines_rec: "MQ7H2K"
if_group: "N"
passenger(2): "WANG/DA" "WANG/XIAOMING CHD"
baby_nm(1): "WANG/XIAOBAO INF(MAR25)/P1"
seg_type(2): "" ""
router(2): "SHAPEK" "PEKSHA"
flight(2): "5101" "5102"
carrier(2): "MU" "MU"
class(2): "Y" "Y"
travel_d(2): "TU13JAN  " "FR16JAN  "
travel_t(2): "0900" "1900"
dt_travel(2): 2026-01-13T09:00 2026-01-16T19:00
arrtime(2): "1120" "2120"
dt_arrive(2): 2026-01-13T11:20 2026-01-16T21:20
fare_basis(2): "" ""
status(2): "HK" "HK"
not_valid_bef(2): "" ""
not_valid_af(2): "" ""
air_code3(6): "781" "781" "781" "781" "781" "781"
tkt_no(6): "2345678901" "2345678902" "2345678903" "2345678904" "2345678905" "2345678906"
tkt_in_chd(6): "A" "A" "C" "C" "B" "B"
restriction: "不得签转"
tour_code: ""
exchange_for(0):
payment(2): "CASH,CNY" "CASH,CNY"
payment_type(0):
agent_office: "SHA888"
agent_info: "SHA/T SHA/T 021-55556666/EAST TRAVEL/ZHAO LEI ABCDEFG"
tn: "781-2345678901-02/P1\r\n781-2345678903-04/P2\r\nIN/781-2345678905-06/P1"
cert_kind(2): "NI" "NI"
cert_no(2): "310101198001011234" "310101201501011234"
contact_info(2): "[SHA/T SHA/T 021-55556666/EAST TRAVEL/ZHAO LEI ABCDEFG][T13812345678/P1]" "[SHA/T SHA/T 021-55556666/EAST TRAVEL/ZHAO LEI ABCDEFG]"
nationality(2): "CN" "CN"
birthday(2): "" ""
sex(2): "" ""
hold_flag(2): "" ""
kind_fare(3): "CNY" "CNY" "CNY"
fare(3): 1360 680 140
kind_total(3): "CNY" "CNY" "CNY"
total(3): 1470 710 140
kind_equiv(0):
equiv(0):
kind_tax(2): "CNY" "CNY"
tax(2): 110 30
tax1(3): "CNY50.00CN" "EXEMPTCN" "EXEMPTCN"
tax2(3): "CNY60.00YQ" "CNY30.00YQ" "EXEMPTYQ"
tax3(0):
kind_cash_collection(3): "CNY" "CNY" "CNY"
cash_collection(3): 1360 680 140
comm_rate(3): 0.03 0.03 0
credit_balance(0):
fn_type(3): "A" "C" "B")")},
        // A group of three: flight, surface and open segments; two-digit
        // lines; a fare amount holding a false mark of line 10; lower-case
        // lines (the lower-case passport code is not read); a contact line
        // naming no passenger of the three goes to every one.
        WalkDisplay{"group_open_surface_lower_case", "HX4P7",
                    QStringLiteral(
                        " 0.  3SUNTOUR NM3 HX4P7\r\n"
                        " 1.LIU/YI 2.LIU/ER 3.LIU/SAN\r\n"
                        " 4.  CZ3101 Y   MO12JAN  CANPEK HK3   0800 1105          E\r\n"
                        " 5.  ARNK              PEKTSN\r\n"
                        " 6.  CZOPEN Y            TSNCAN\r\n"
                        " 7.CAN/T CAN/T 020-88889999/SOUTH TOURS ABCDEFG\r\n"
                        " 8.TL/1200/10JAN/CAN777\r\n"
                        " 9.FN/FCNY1000.00/SCNY1000.00/C3.00/XCNY110.00/TCNY50.00CN/TCNY60.00YQ/ACNY1110.00\r\n"
                        "10.SSR PSPT CZ HK1 E12345678/CN/15MAR80/LIU/YI/P1\r\n"
                        "11.ssr pspt cz hk1 e87654321/cn/02jan75/liu/er/p2\r\n"
                        "12.osi cz ctcm13912345678/p3\r\n"
                        "13.TN/784-2345678901-03/P1\r\n"
                        "14.fp/cash,cny\r\n"
                        "15.tc/it26cz01\r\n"
                        "16.can777\r\n"),
                    0,
                    QStringLiteral(R"(agent_rec: "HX4P7"
airlines_rec: ""
if_group: "Y"
passenger(3): "LIU/YI" "LIU/ER" "LIU/SAN"
baby_nm(0):
seg_type(3): "" "ARNK" "OPEN"
router(3): "CANPEK" "PEKTSN" "TSNCAN"
flight(3): "3101" "VOID" "OPEN"
carrier(3): "CZ" "" "CZ"
class(3): "Y" " " ""
travel_d(3): "MO12JAN  " "" ""
travel_t(3): "0800" "" ""
dt_travel(3): 2026-01-12T08:00 null null
arrtime(3): "1105" "" ""
dt_arrive(3): 2026-01-12T11:05 null null
fare_basis(3): "" "" ""
status(3): "HK" "" ""
not_valid_bef(3): "" "" ""
not_valid_af(3): "" "" ""
air_code3(3): "784" "784" "784"
tkt_no(3): "2345678901" "2345678902" "2345678903"
tkt_in_chd(3): "A" "A" "A"
restriction: ""
tour_code: "IT26CZ01"
exchange_for(0):
payment(1): "CASH,CNY"
payment_type(0):
agent_office: "CAN777"
agent_info: "CAN/T CAN/T 020-88889999/SOUTH TOURS ABCDEFG"
tn: "784-2345678901-03/P1"
cert_kind(3): "PP" "" ""
cert_no(3): "E12345678" "" ""
contact_info(3): "[CAN/T CAN/T 020-88889999/SOUTH TOURS ABCDEFG][m13912345678/p3]" "[CAN/T CAN/T 020-88889999/SOUTH TOURS ABCDEFG][m13912345678/p3]" "[CAN/T CAN/T 020-88889999/SOUTH TOURS ABCDEFG][m13912345678/p3]"
nationality(3): "CN" "" ""
birthday(3): "15MAR80" "" ""
sex(3): "" "" ""
hold_flag(3): "" "" ""
kind_fare(1): "CNY"
fare(1): 1000
kind_total(1): "CNY"
total(1): 1110
kind_equiv(0):
equiv(0):
kind_tax(1): "CNY"
tax(1): 110
tax1(1): "CNY50.00CN"
tax2(1): "CNY60.00YQ"
tax3(0):
kind_cash_collection(1): "CNY"
cash_collection(1): 1000
comm_rate(1): 0.03
credit_balance(0):
fn_type(1): "A")")},
        // International, Chinese names, a child; a fare in foreign currency
        // with its equivalent and three taxes; the fare calculation (FC)
        // line feeds the fare step too; an exchange; the office code at the
        // end of a time-limit line.
        WalkDisplay{"international_foreign_currency", "NP6K3",
                    QStringLiteral(
                        " 1.张三 2.李四CHD NP6K3\r\n"
                        " 3.  CA 931 Y   TU03FEB  PEKFRA HK2   0150 0555          E T3--\r\n"
                        " 4.  CA 932 Y   SU15FEB26FRAPEK HK2   1320 0540+1        E\r\n"
                        " 5.PEK/T PEK/T 010-66667777/GLOBAL TRAVEL/MS CHEN ABCDEFG\r\n"
                        " 6.TL/1200/01FEB/PEK188\r\n"
                        " 7.SSR PSPT CA HK1 E12345678/CN/15MAR80/ZHANG/SAN/P1\r\n"
                        " 8.SSR PSPT CA HK1 E87654321/CN/20JUN15/LI/SI/P2\r\n"
                        " 9.OSI CA CTCT13800138000\r\n"
                        "10.FC/03FEB PEK CA FRA 600.00CA PEK 600.00NUC1200.00END ROE6.850000\r\n"
                        "11.FN/FEUR1100.00/ECNY8220.00/SCNY8220.00/C0.00/XCNY1530.00/TCNY90.00CN/TCNY1420.00YQ/"
                        "TCNY20.00DE/ACNY9750.00\r\n"
                        "12.FN/FEUR825.00/ECNY6165.00/SCNY6165.00/C0.00/XCNY1440.00/TEXEMPTCN/TCNY1420.00YQ/"
                        "TCNY20.00DE/ACNY7605.00/P2\r\n"
                        "13.OI/999-1234567890 PEK 10JAN26 08612345\r\n"
                        "14.TN/999-1234567891/P1\r\n"
                        "15.TN/999-1234567892/P2\r\n"
                        "16.FP/CHECK,CNY\r\n"
                        "17.EI/Q/NONEND/改期收费\r\n"
                        "18.RMK CA/NKD4L5\r\n"
                        "19.TL/1200/01FEB/PEK188\r\n"),
                    0,
                    QStringLiteral(R"(agent_rec: "NP6K3"
airlines_rec: "NKD4L5"
if_group: "N"
passenger(2): "张三" "李四CHD"
baby_nm(0):
seg_type(2): "" ""
router(2): "PEKFRA" "FRAPEK"
flight(2): "931" "932"
carrier(2): "CA" "CA"
class(2): "Y" "Y"
travel_d(2): "TU03FEB  " "SU15FEB26"
travel_t(2): "0150" "1320"
dt_travel(2): 2026-02-03T01:50 2026-02-15T13:20
arrtime(2): "0555" "0540"
dt_arrive(2): 2026-02-03T05:55 2026-02-16T05:40
fare_basis(2): "" ""
status(2): "HK" "HK"
not_valid_bef(2): "" ""
not_valid_af(2): "" ""
air_code3(2): "999" "999"
tkt_no(2): "1234567891" "1234567892"
tkt_in_chd(2): "A" "C"
restriction: "Q/NONEND/改期收费"
tour_code: ""
exchange_for(1): "999-1234567890 PEK 10JAN26 08612345"
payment(1): "CHECK,CNY"
payment_type(0):
agent_office: "PEK188"
agent_info: "PEK/T PEK/T 010-66667777/GLOBAL TRAVEL/MS CHEN ABCDEFG"
tn: "999-1234567891/P1\r\n999-1234567892/P2"
cert_kind(2): "PP" "PP"
cert_no(2): "E12345678" "E87654321"
contact_info(2): "[PEK/T PEK/T 010-66667777/GLOBAL TRAVEL/MS CHEN ABCDEFG][T13800138000]" "[PEK/T PEK/T 010-66667777/GLOBAL TRAVEL/MS CHEN ABCDEFG][T13800138000]"
nationality(2): "CN" "CN"
birthday(2): "15MAR80" "20JUN15"
sex(2): "" ""
hold_flag(2): "" ""
kind_fare(3): "" "EUR" "EUR"
fare(3): 0 1100 825
kind_total(3): "" "CNY" "CNY"
total(3): 0 9750 7605
kind_equiv(3): "" "CNY" "CNY"
equiv(3): 0 8220 6165
kind_tax(3): "" "CNY" "CNY"
tax(3): 0 1530 1440
tax1(3): "" "CNY90.00CN" "EXEMPTCN"
tax2(3): "" "CNY1420.00YQ" "CNY1420.00YQ"
tax3(3): "" "CNY20.00DE" "CNY20.00DE"
kind_cash_collection(3): "" "CNY" "CNY"
cash_collection(3): 0 8220 6165
comm_rate(3): 0 0 0
credit_balance(0):
fn_type(3): "A" "A" "C")")},
        // Cut off inside the last fare amount: the fare line runs to the end.
        WalkDisplay{"cut_off_in_fare", "MR7T5",
                    QStringLiteral(" 1.ZHAO/LIU MR7T5\r\n"
                                   " 2.  3U8881 Y   WE14JAN  CTUPEK HK1   0730 1000          E\r\n"
                                   " 3.CTU/T CTU/T 028-12345678/WEST AIR TRAVEL ABCDEFG\r\n"
                                   " 4.TL/0900/13JAN/CTU123\r\n"
                                   " 5.FN/FCNY1500.00/SCNY1500.00/C3.00/XCNY1"),
                    0,
                    QStringLiteral(R"(agent_rec: "MR7T5"
airlines_rec: ""
if_group: "N"
passenger(1): "ZHAO/LIU"
baby_nm(0):
seg_type(1): ""
router(1): "CTUPEK"
flight(1): "8881"
carrier(1): "3U"
class(1): "Y"
travel_d(1): "WE14JAN  "
travel_t(1): "0730"
dt_travel(1): 2026-01-14T07:30
arrtime(1): "1000"
dt_arrive(1): 2026-01-14T10:00
fare_basis(1): ""
status(1): "HK"
not_valid_bef(1): ""
not_valid_af(1): ""
air_code3(0):
tkt_no(0):
tkt_in_chd(0):
restriction: ""
tour_code: ""
exchange_for(0):
payment(0):
payment_type(0):
agent_office: ""
agent_info: "CTU/T CTU/T 028-12345678/WEST AIR TRAVEL ABCDEFG"
tn: ""
cert_kind(1): ""
cert_no(1): ""
contact_info(1): "[CTU/T CTU/T 028-12345678/WEST AIR TRAVEL ABCDEFG]"
nationality(1): ""
birthday(1): ""
sex(1): ""
hold_flag(1): ""
kind_fare(1): "CNY"
fare(1): 1500
kind_total(0):
total(0):
kind_equiv(0):
equiv(0):
kind_tax(1): "CNY"
tax(1): 1
tax1(0):
tax2(0):
tax3(0):
kind_cash_collection(1): "CNY"
cash_collection(1): 1500
comm_rate(1): 0.03
credit_balance(0):
fn_type(1): "A")")},
        // Missing fields: no times, a document line naming neither of two
        // passengers, an empty contact, restriction and payment, a short
        // ticket number; the office code at the beginning of its line.
        WalkDisplay{"missing_fields", "PQ3M8",
                    QStringLiteral(" 1.SUN/A 2.SUN/B PQ3M8\r\n"
                                   " 3.  HU7181 Y   TH15JAN  PEKHKG HK2\r\n"
                                   " 4.PEK/T 010-1234\r\n"
                                   " 5.SSR FOID HU HK1 NI110101199001011234\r\n"
                                   " 6.OSI HU CTC\r\n"
                                   " 7.EI/\r\n"
                                   " 8.TN/999-12345/P1\r\n"
                                   " 9.FP/\r\n"
                                   "10.BJS18/ABC XYZ\r\n"),
                    0,
                    QStringLiteral(R"(agent_rec: "PQ3M8"
airlines_rec: ""
if_group: "N"
passenger(2): "SUN/A" "SUN/B"
baby_nm(0):
seg_type(1): ""
router(1): "PEKHKG"
flight(1): "7181"
carrier(1): "HU"
class(1): "Y"
travel_d(1): "TH15JAN  "
travel_t(1): ""
dt_travel(1): 2026-01-15T00:00
arrtime(1): ""
dt_arrive(1): 2026-01-15T00:00
fare_basis(1): ""
status(1): "HK"
not_valid_bef(1): ""
not_valid_af(1): ""
air_code3(0):
tkt_no(0):
tkt_in_chd(0):
restriction: ""
tour_code: ""
exchange_for(0):
payment(1): ""
payment_type(0):
agent_office: "BJS18"
agent_info: "PEK/T 010-1234"
tn: "999-12345/P1"
cert_kind(2): "" ""
cert_no(2): "" ""
contact_info(2): "[PEK/T 010-1234]" "[PEK/T 010-1234]"
nationality(2): "" ""
birthday(2): "" ""
sex(2): "" ""
hold_flag(2): "" ""
kind_fare(0):
fare(0):
kind_total(0):
total(0):
kind_equiv(0):
equiv(0):
kind_tax(0):
tax(0):
tax1(0):
tax2(0):
tax3(0):
kind_cash_collection(0):
cash_collection(0):
comm_rate(0):
credit_balance(0):
fn_type(1): "A")")},
        // Garbage without the locator: short entries all read as names, no
        // segment; nothing is left for the walk.
        WalkDisplay{"garbage_names", "ZZZZZ",
                    QStringLiteral("\x01\x02乱码 1.%%% 2.??\r\n 3.FN/ 4.00 5.TN/ABC-DEF 6.SS 7.OS 8.乱 9.rmk ca/x 10."),
                    0,
                    QStringLiteral(R"(agent_rec: "ZZZZZ"
airlines_rec: ""
if_group: "N"
passenger(9): "%%%" "??" "FN/" "00" "TN/ABC-DEF" "SS" "OS" "乱" "RMK CA/X"
baby_nm(0):
seg_type(0):
router(0):
flight(0):
carrier(0):
class(0):
travel_d(0):
travel_t(0):
dt_travel(0):
arrtime(0):
dt_arrive(0):
fare_basis(0):
status(0):
not_valid_bef(0):
not_valid_af(0):
air_code3(0):
tkt_no(0):
tkt_in_chd(0):
restriction: ""
tour_code: ""
exchange_for(0):
payment(0):
payment_type(0):
agent_office: ""
agent_info: ""
tn: ""
cert_kind(9): "" "" "" "" "" "" "" "" ""
cert_no(9): "" "" "" "" "" "" "" "" ""
contact_info(9): "[]" "[]" "[]" "[]" "[]" "[]" "[]" "[]" "[]"
nationality(9): "" "" "" "" "" "" "" "" ""
birthday(9): "" "" "" "" "" "" "" "" ""
sex(9): "" "" "" "" "" "" "" "" ""
hold_flag(9): "" "" "" "" "" "" "" "" ""
kind_fare(0):
fare(0):
kind_total(0):
total(0):
kind_equiv(0):
equiv(0):
kind_tax(0):
tax(0):
tax1(0):
tax2(0):
tax3(0):
kind_cash_collection(0):
cash_collection(0):
comm_rate(0):
credit_balance(0):
fn_type(1): "A")")},
        // Garbage lines after a sound head: control characters stay in the
        // texts; bare keywords give empty texts or nothing; a line that
        // begins with "00" is taken for a mark inside an amount, and as no
        // real line 11 follows, the walk ends before the last line.
        WalkDisplay{"garbage_lines", "XYZ12",
                    QStringLiteral(" 1.LI/LEI XYZ12\r\n"
                                   " 2.  ZH9801 Y   MO12JAN  SZXPEK HK1   0700 1010\r\n"
                                   " 3.\x01\x02\x03\r\n"
                                   " 4.FN/F\x7f\r\n"
                                   " 5.EI/\tNONEND\x01\r\n"
                                   " 6.TN/781-23456789\r\n"
                                   " 7.RMK\r\n"
                                   " 8.SSR\r\n"
                                   " 9.OSI CA\r\n"
                                   "10.XN/IN/\r\n"
                                   "11.00.00.00\r\n"
                                   "12.乱码乱码乱码乱码\r\n"),
                    0,
                    QStringLiteral(R"(agent_rec: "XYZ12"
airlines_rec: ""
if_group: "N"
passenger(1): "LI/LEI"
baby_nm(1): ""
seg_type(1): ""
router(1): "SZXPEK"
flight(1): "9801"
carrier(1): "ZH"
class(1): "Y"
travel_d(1): "MO12JAN  "
travel_t(1): "0700"
dt_travel(1): 2026-01-12T07:00
arrtime(1): "1010"
dt_arrive(1): 2026-01-12T10:10
fare_basis(1): ""
status(1): "HK"
not_valid_bef(1): ""
not_valid_af(1): ""
air_code3(0):
tkt_no(0):
tkt_in_chd(0):
restriction: "\x09NONEND\x01"
tour_code: ""
exchange_for(0):
payment(0):
payment_type(0):
agent_office: ""
agent_info: ""
tn: "781-23456789"
cert_kind(1): ""
cert_no(1): ""
contact_info(1): "[]"
nationality(1): ""
birthday(1): ""
sex(1): ""
hold_flag(1): ""
kind_fare(1): "\x7f"
fare(1): 0
kind_total(0):
total(0):
kind_equiv(0):
equiv(0):
kind_tax(0):
tax(0):
tax1(0):
tax2(0):
tax3(0):
kind_cash_collection(0):
cash_collection(0):
comm_rate(0):
credit_balance(0):
fn_type(1): "A")")}),
    [](const ::testing::TestParamInfo<WalkDisplay>& info) { return std::string(info.param.name); });

}  // namespace
