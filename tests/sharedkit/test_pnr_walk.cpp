// The booking-display parser's numbered-line walk: which line texts reach
// which field, collector and line reader, the office line and the child
// list. The walk runs alone from a given line number on invented displays
// (positions are GBK bytes); the calls it makes are traced.
#include "runtime/strings.h"
#include "sharedkit/pnrparser.h"
#include "sharedkit/pnrtestenv.h"

#include <gtest/gtest.h>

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
    // The walk writes nothing else of the records.
    EXPECT_EQ(w.rec.passenger.size(), 2);
    EXPECT_TRUE(w.rec.router.isEmpty() && w.rec.agent_info.isEmpty() && w.rec.cert_no.isEmpty());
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
}

}  // namespace
