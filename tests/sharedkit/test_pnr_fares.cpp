// The fare and ticket generators of the booking-display parser, on invented
// fare and ticket texts. Every array of the outputs is written out.
#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrparser.h"

#include <gtest/gtest.h>

namespace {

QString faresJoin(const PnrArray<QString>& a) { return a.list().join('|'); }

QString faresJoin(const PnrArray<rt::Decimal>& a)
{
    QStringList out;
    for (const rt::Decimal& d : a.list())
        out << d.normalized().toString();
    return out.join('|');
}

// Every array of the record, one "name=elements" line each.
QString faresDump(const str_pnr_fn& f)
{
    return QStringList{
        "fn_type=" + faresJoin(f.fn_type),
        "kind_fare=" + faresJoin(f.kind_fare),
        "fare=" + faresJoin(f.fare),
        "kind_equiv=" + faresJoin(f.kind_equiv),
        "equiv=" + faresJoin(f.equiv),
        "kind_cash_collection=" + faresJoin(f.kind_cash_collection),
        "cash_collection=" + faresJoin(f.cash_collection),
        "comm_rate=" + faresJoin(f.comm_rate),
        "kind_tax=" + faresJoin(f.kind_tax),
        "tax=" + faresJoin(f.tax),
        "tax1=" + faresJoin(f.tax1),
        "tax2=" + faresJoin(f.tax2),
        "tax3=" + faresJoin(f.tax3),
        "kind_total=" + faresJoin(f.kind_total),
        "total=" + faresJoin(f.total),
        "credit_balance=" + faresJoin(f.credit_balance),
    }
        .join('\n');
}

struct FareCase {
    const char* name;
    QString text;
    QStringList children;
    QStringList want;  // faresDump's lines
};

void PrintTo(const FareCase& c, std::ostream* os) { *os << c.name; }

class PnrFares : public ::testing::TestWithParam<FareCase> {};

TEST_P(PnrFares, FillsOneElementPerLine)
{
    const FareCase& c = GetParam();
    str_pnr_fn fn;
    EXPECT_EQ(uf_pnr_gen_fn(c.text, fn, c.children), 0);
    EXPECT_EQ(faresDump(fn), c.want.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PnrFares,
    ::testing::Values(
        FareCase{"adult_child_infant",
                 "/FCNY1240.00/SCNY1240.00/C3.00/XCNY170.00/TCNY50.00CN/TCNY120.00YQ/ACNY1410.00\r\n"
                 "/FCNY620.00/SCNY620.00/C3.00/XCNY60.00/TEXEMPTCN/TCNY60.00YQ/ACNY680.00/P2\r\n"
                 "/IN/FCNY130.00/SCNY130.00/C0.00/TEXEMPTCN/TEXEMPTYQ/ACNY130.00",
                 {"P2"},
                 {"fn_type=A|C|B", "kind_fare=CNY|CNY|CNY", "fare=1240|620|130",
                  "kind_equiv=", "equiv=", "kind_cash_collection=CNY|CNY|CNY", "cash_collection=1240|620|130",
                  "comm_rate=0.03|0.03|0", "kind_tax=CNY|CNY", "tax=170|60", "tax1=CNY50.00CN|EXEMPTCN|EXEMPTCN",
                  "tax2=CNY120.00YQ|CNY60.00YQ|EXEMPTYQ", "tax3=", "kind_total=CNY|CNY|CNY", "total=1410|680|130",
                  "credit_balance="}},
        // Foreign fare with its equivalent; a fourth tax replaces the third,
        // and the next line starts again at the first.
        FareCase{"foreign_currency_taxes",
                 "/FUSD520.00/ECNY3744.00/XCNY178.00/TCNY90.00CN/TCNY68.00YQ/TUSD2.50AY/TCNY20.00XT/ACNY3922.00\r\n"
                 "/FEUR310.00/ECNY2418.00/TCNY90.00CN/ACNY2508.00",
                 {},
                 {"fn_type=A|A", "kind_fare=USD|EUR", "fare=520|310", "kind_equiv=CNY|CNY", "equiv=3744|2418",
                  "kind_cash_collection=", "cash_collection=", "comm_rate=", "kind_tax=CNY", "tax=178",
                  "tax1=CNY90.00CN|CNY90.00CN", "tax2=CNY68.00YQ", "tax3=CNY20.00XT", "kind_total=CNY|CNY",
                  "total=3922|2508", "credit_balance="}},
        // The last item of a line reads to the line's end: a long total, a
        // long tax text, a commission with three places, trailing blanks.
        FareCase{"last_items_whole",
                 "/FCNY123450.00/ACNY123456.78  \r\n/FCNY800.00/TCNY1234.00YQ\r\n/FCNY800.00/C12.125\r\n"
                 "/SCNY800.00/XCNY1234.56",
                 {},
                 {"fn_type=A|A|A|A", "kind_fare=CNY|CNY|CNY", "fare=123450|800|800",
                  "kind_equiv=", "equiv=", "kind_cash_collection=|||CNY", "cash_collection=0|0|0|800",
                  "comm_rate=0|0|0.12125", "kind_tax=|||CNY", "tax=0|0|0|1234.56", "tax1=|CNY1234.00YQ",
                  "tax2=", "tax3=", "kind_total=CNY", "total=123456.78", "credit_balance="}},
        // A line without "/", lower-case letters (the currency keeps its
        // case), the commission to six places.
        FareCase{"single_item_and_case",
                 "FCNY100.00\r\nfcny10.00/acny10.00/c2.3333333",
                 {},
                 {"fn_type=A|A", "kind_fare=CNY|cny", "fare=100|10",
                  "kind_equiv=", "equiv=", "kind_cash_collection=", "cash_collection=", "comm_rate=0|0.023333",
                  "kind_tax=", "tax=", "tax1=", "tax2=", "tax3=", "kind_total=|cny", "total=0|10", "credit_balance="}},
        // Empty stretches make no line; blanks alone and a closing CR LF do.
        FareCase{"empty_lines",
                 "/FCNY100.00\r\n\r\n   \r\n/ACNY100.00\r\n",
                 {},
                 {"fn_type=A|A|A|A", "kind_fare=CNY", "fare=100", "kind_equiv=", "equiv=", "kind_cash_collection=",
                  "cash_collection=", "comm_rate=", "kind_tax=", "tax=", "tax1=", "tax2=", "tax3=", "kind_total=||CNY",
                  "total=0|0|100", "credit_balance="}},
        FareCase{
            "empty_text",
            "",
            {"P2"},
            {"fn_type=A", "kind_fare=", "fare=", "kind_equiv=", "equiv=", "kind_cash_collection=", "cash_collection=",
             "comm_rate=", "kind_tax=", "tax=", "tax1=", "tax2=", "tax3=", "kind_total=", "total=", "credit_balance="}},
        // Marks that are not what they look like: "IN/" past byte 9; /P21
        // names passenger 21, not child 2. An infant marker wins over a
        // child number.
        FareCase{"false_marks",
                 "/FCNY1500.00/TEXEMPTIN/ACNY1500.00\r\n/FCNY900.00/ACNY900.00/P21\r\n/FCNY900.00/P2\r\n"
                 "IN/FCNY90.00/P2",
                 {"P2", "P3"},
                 {"fn_type=A|A|C|B", "kind_fare=CNY|CNY|CNY|CNY", "fare=1500|900|900|90", "kind_equiv=", "equiv=",
                  "kind_cash_collection=", "cash_collection=", "comm_rate=", "kind_tax=", "tax=", "tax1=EXEMPTIN",
                  "tax2=", "tax3=", "kind_total=CNY|CNY", "total=1500|900", "credit_balance="}},
        // Amounts that are not plain numbers read as zero (a separator, an
        // exponent, a cut-in mark, two points, Chinese); their currency
        // stays. A short item's currency never takes in the next item.
        FareCase{"not_numbers",
                 "/FCNY1,500.00/ECNY1E3/SCNY15O0.00/XCNY1.2.3/ACNY壹佰\r\n/F/SCNY100.00/C/XCNY/A",
                 {},
                 {"fn_type=A|A", "kind_fare=CNY|", "fare=0|0", "kind_equiv=CNY", "equiv=0",
                  "kind_cash_collection=CNY|CNY", "cash_collection=0|100", "comm_rate=0|0", "kind_tax=CNY|CNY",
                  "tax=0|0", "tax1=", "tax2=", "tax3=", "kind_total=CNY|", "total=0|0", "credit_balance="}},
        // Garbage: unknown letters, Chinese text, a lone "/" and a line of
        // separators fill nothing but the type.
        FareCase{"garbage",
                 "票价/ZZZ/中文//\r\n////\r\n/9/-/.",
                 {"P1"},
                 {"fn_type=A|A|A", "kind_fare=", "fare=", "kind_equiv=", "equiv=", "kind_cash_collection=",
                  "cash_collection=", "comm_rate=", "kind_tax=", "tax=", "tax1=", "tax2=", "tax3=", "kind_total=",
                  "total=", "credit_balance="}}));

TEST(PnrFares, NullTextAndLaterElementsLeftAlone)
{
    str_pnr_fn fn;
    ASSERT_EQ(uf_pnr_gen_fn("/FCNY100.00/ACNY110.00\r\n/FCNY50.00/ACNY55.00/P2\r\n/IN/FCNY10.00", fn, {"P2"}), 0);
    const QString before = faresDump(fn);
    EXPECT_EQ(uf_pnr_gen_fn(QString(), fn, {}), -1);
    EXPECT_EQ(faresDump(fn), before);

    // A second, shorter text overwrites its own lines' elements only.
    EXPECT_EQ(uf_pnr_gen_fn("/FUSD20.00/P9", fn, {}), 0);
    EXPECT_EQ(faresJoin(fn.fn_type), "A|C|B");
    EXPECT_EQ(faresJoin(fn.kind_fare), "USD|CNY|CNY");
    EXPECT_EQ(faresJoin(fn.fare), "20|50|10");
    EXPECT_EQ(faresJoin(fn.total), "110|55");
}

TEST(PnrFares, AmountsAreExactToTheirPlaces)
{
    str_pnr_fn fn;
    ASSERT_EQ(
        uf_pnr_gen_fn("/FCNY0.10/ECNY1234.56789/SCNY-12.00005/XCNY.5/C33.3333333/ACNY999999999999999999.99", fn, {}),
        0);
    EXPECT_EQ(fn.fare.at(1), rt::Decimal::fromParts(10, 2));
    EXPECT_EQ(fn.equiv.at(1), rt::Decimal::fromParts(12345679, 4));
    EXPECT_EQ(fn.cash_collection.at(1), rt::Decimal::fromParts(-120001, 4));  // half away from zero
    EXPECT_EQ(fn.tax.at(1), rt::Decimal::fromParts(5, 1));
    EXPECT_EQ(fn.comm_rate.at(1), rt::Decimal::fromParts(333333, 6));
    EXPECT_EQ(fn.total.at(1).toString(), "999999999999999999.99");
    // Nineteen digits in front of the point is no amount.
    ASSERT_EQ(uf_pnr_gen_fn("/FCNY9999999999999999999", fn, {}), 0);
    EXPECT_TRUE(fn.fare.at(1).isZero());
}

struct TicketCase {
    const char* name;
    QString text;
    QStringList children;
    QStringList codes, numbers, types;
};

void PrintTo(const TicketCase& c, std::ostream* os) { *os << c.name; }

class PnrTickets : public ::testing::TestWithParam<TicketCase> {};

TEST_P(PnrTickets, ExpandsEveryTicket)
{
    const TicketCase& c = GetParam();
    PnrArray<QString> codes, numbers, types;
    EXPECT_EQ(uf_pnr_gen_tkt_no(c.text, codes, numbers, types, c.children), 0);
    EXPECT_EQ(codes.list(), c.codes);
    EXPECT_EQ(numbers.list(), c.numbers);
    EXPECT_EQ(types.list(), c.types);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PnrTickets,
    ::testing::Values(
        TicketCase{"single", "/781-2345678901/P1", {}, {"781"}, {"2345678901"}, {"A"}},
        TicketCase{"no_dash",
                   "/7812345678901-03",
                   {},
                   {"781", "781", "781"},
                   {"2345678901", "2345678902", "2345678903"},
                   {"A", "A", "A"}},
        // A conjunction line: a suffix range, last digits, a range of last
        // digits; all from the line's own first number. Infant tickets
        // follow the rest whatever the order of the lines.
        TicketCase{"adult_child_infant",
                   "/IN/999-5012344560/P3\r\n/999-5012344540-42/P1\r\n/999-5012344550/51/55-57/P2",
                   {"P2"},
                   {"999", "999", "999", "999", "999", "999", "999", "999", "999"},
                   {"5012344540", "5012344541", "5012344542", "5012344550", "5012344551", "5012344555", "5012344556",
                    "5012344557", "5012344560"},
                   {"A", "A", "A", "C", "C", "C", "C", "C", "B"}},
        // Ranges across a digit boundary: the suffix and the short range
        // carry into the digits in front of them.
        TicketCase{"digit_boundary",
                   "/880-2300001998-2001\r\n/880-2300009998/9999-0001\r\n/880-2300019998/99/20000-20001",
                   {},
                   {"880", "880", "880", "880", "880", "880", "880", "880", "880"},
                   {"2300001998", "2300001999", "2300002000", "2300002001", "2300009998", "2300019998", "2300019999",
                    "2300020000", "2300020001"},
                   {"A", "A", "A", "A", "A", "A", "A", "A", "A"}},
        // A child line, and an infant line naming the same child; /P21 is
        // not child 2; "IN" as the last segment marks nothing.
        TicketCase{"child_and_infant_lines",
                   "/IN/784-3100000010/P2\r\n/784-3100000020/P2\r\n/784-3100000030/P21\r\n/784-3100000040/IN",
                   {"P2"},
                   {"784", "784", "784", "784"},
                   {"3100000020", "3100000030", "3100000040", "3100000010"},
                   {"C", "A", "A", "B"}},
        // Malformed first items drop their line; malformed later segments
        // drop alone; ranges backwards, of unequal ends or with a suffix
        // longer than a number make nothing past the first ticket.
        TicketCase{"malformed",
                   "/781-23456789AB\r\n/781-234567890\r\n/781 2345678901\r\n/P1/781-2345678901\r\n/票号-2345678901\r\n"
                   "/781-2345678998-01\r\n/781-2345678910/ABC/55-5/5-55/12345678901/-/11-11/ 12 \r\n"
                   "/781-9999999998-10000000000\r\n/781-2345678920-\r\n",
                   {},
                   {"781", "781", "781", "781", "781"},
                   {"2345678998", "2345678910", "2345678912", "9999999998", "2345678920"},
                   {"A", "A", "A", "A", "A"}},
        // Line breaks left around a suffix are stripped before it is read.
        TicketCase{"suffix_with_breaks",
                   "/324-8800000001-2\n\r/03-04\r",
                   {},
                   {"324", "324", "324", "324"},
                   {"8800000001", "8800000002", "8800000003", "8800000004"},
                   {"A", "A", "A", "A"}},
        TicketCase{"nothing", "", {}, {}, {}, {}}, TicketCase{"garbage", "票号//中文/-/\r\n\r\n/", {}, {}, {}, {}}));

TEST(PnrTickets, RangesStayBelowTheDisplayLimit)
{
    struct Case {
        const char* name;
        QString text;
        int32_t count;
        QString last;
    } cases[] = {
        {"998 more", "/781-1000000000-998", 999, "1000000998"},
        {"999 more", "/781-1000000000-999", 1, "1000000000"},
        {"short range 999", "/781-1000000000/000-999", 1, "1000000000"},
        {"short range 998", "/781-1000005000/000-998", 999, "1000005997"},
        {"absurd", "/781-1000000000-9999999999", 1, "1000000000"},
        // Two lines of 600 stop at 999 together; the infant line is cut.
        {"display limit", "/781-1000000000-599\r\n/781-2000000000-599\r\n/IN/781-3000000000", 999, "2000000398"},
    };
    for (const Case& c : cases) {
        PnrArray<QString> codes, numbers, types;
        EXPECT_EQ(uf_pnr_gen_tkt_no(c.text, codes, numbers, types, {}), 0) << c.name;
        EXPECT_EQ(numbers.size(), c.count) << c.name;
        EXPECT_EQ(codes.size(), c.count) << c.name;
        EXPECT_EQ(types.size(), c.count) << c.name;
        EXPECT_EQ(numbers.at(numbers.size()), c.last) << c.name;
    }
}

TEST(PnrTickets, NullTextAndLaterElementsLeftAlone)
{
    PnrArray<QString> codes, numbers, types;
    for (int32_t i = 1; i <= 3; ++i) {
        codes.set(i, "000");
        numbers.set(i, "0000000000");
        types.set(i, "A");
    }
    EXPECT_EQ(uf_pnr_gen_tkt_no(QString(), codes, numbers, types, {}), 0);
    EXPECT_EQ(uf_pnr_gen_tkt_no("/781-12", codes, numbers, types, {}), 0);
    EXPECT_EQ(numbers.list(), QStringList({"0000000000", "0000000000", "0000000000"}));
    EXPECT_EQ(uf_pnr_gen_tkt_no("/IN/781-2345678901", codes, numbers, types, {}), 0);
    EXPECT_EQ(codes.list(), QStringList({"781", "000", "000"}));
    EXPECT_EQ(numbers.list(), QStringList({"2345678901", "0000000000", "0000000000"}));
    EXPECT_EQ(types.list(), QStringList({"B", "A", "A"}));
}

}  // namespace
