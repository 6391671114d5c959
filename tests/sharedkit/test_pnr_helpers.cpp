// The booking parser's small helpers on the application's text: the weekday
// and month codes, the separator cut at both ends, the code lookups on sqlca
// (a code not found and a failed statement both answer false; only the
// failure is logged, and it never discards a caller's pending writes) and
// the fare-text converter that converts nothing.
#include "support/businessfixture.h"

#include "runtime/object.h"
#include "runtime/strings.h"
#include "sharedkit/pnrlookups.h"
#include "sharedkit/pnrtext.h"

#include <QFile>

#include <gtest/gtest.h>

namespace pnrhelperstest {

TEST(PnrHelpers, WeekAndMonthCodesAreTrimmedAndUpperCased)
{
    struct Case {
        QString in;
        bool week, month;
    };
    const Case cases[] = {
        {"Mo", true, false},     {" SU ", true, false},  {"tu", true, false},   {"MON", false, false},
        {"T U", false, false},   {"\tMO", false, false},  // blanks are spaces only
        {"dec", false, true},    {"DEC ", false, true},  {" jan", false, true}, {"DECEMBER", false, false},
        {"J A N", false, false}, {"周一", false, false}, {"", false, false},    {QString(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uf_pnr_check_week(c.in), c.week) << "week '" << qPrintable(c.in) << "'";
        EXPECT_EQ(uf_pnr_check_month(c.in), c.month) << "month '" << qPrintable(c.in) << "'";
    }
}

TEST(PnrHelpers, DelFgfCutsTheSeparatorAtBothEndsOnly)
{
    struct Case {
        QString in, fgf, want;
    };
    const Case cases[] = {
        {"/ab/cd//", "/", "AB/CD"},  // copies inside stay
        {"--a-b--", "-", "A-B"},
        {"//", "/", ""},
        {"abc", "", "ABC"},
        {"  x,y,  ", ",", "X,Y"},
        {"ab/ /", "/", "AB/"},  // a blank ends the cut at the end, then is trimmed
        {" /x/ ", "/", "X"},    // trimmed before the cut
        {"/ /x", "/", "/X"},    // a blank ends the cut at the front too
        {"a", "--", "A"},       // a separator longer than the text
        {"xXaXx", "x", "A"},    // both upper-cased
        {"abab1abab", "ab", "1"},
        {"张/三/", "/", "张/三"},
        {QString::fromUtf8("x癗"), "n", QString::fromUtf8("X癗")},  // 0x4E is 癗's second byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(uf_del_fgf(c.in, c.fgf), c.want) << "'" << qPrintable(c.in) << "' / '" << qPrintable(c.fgf) << "'";
    EXPECT_TRUE(uf_del_fgf(QString(), QStringLiteral("/")).isNull());
}

TEST(PnrHelpers, FareStringNumAnswersTrueAndSetsNothing)
{
    for (const QString& in : {QStringLiteral("CNY1000.00"), QStringLiteral("  "), QString()}) {
        QString kind = QStringLiteral("USD");
        rt::Decimal amount = rt::toDec(QStringLiteral("5.25"));
        EXPECT_TRUE(uf_ch_fare_string_num(in, kind, amount));
        EXPECT_EQ(kind, QStringLiteral("USD"));
        EXPECT_EQ(amount, rt::toDec(QStringLiteral("5.25")));
    }
}

class PnrLookups : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addStockAirlines();
        exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, ct_nm_en, ct_nm_ch, ct_i_d, if_often) VALUES "
                            "('SHA', 'Shanghai', '上海', 'D', 'N')"));
        ASSERT_COMMITS(tr());
        gnv_app->of_set_dberrorlogsvr(true);
    }
    QString logged() const
    {
        QFile log(appFolder() + QStringLiteral("dberror1.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

TEST_F(PnrLookups, CodesFoundAndNotFoundWithoutLogging)
{
    struct Case {
        const char* function;
        QString code;
        bool found;
    };
    const Case cases[] = {
        {"uf_check_air_code2", "CA", true},   {"uf_check_air_code2", "ZZ", false},
        {"uf_check_air_code2", "", false},    {"uf_check_air_code2", QString(), false},
        {"uf_check_air_code2", "C'", false},  {"uf_check_air_code3", "781", true},
        {"uf_check_air_code3", "000", false}, {"uf_check_ct_code3", "sha", true},
        {"uf_check_ct_code3", "SHA", true},   {"uf_check_ct_code3", "PEK", false},
        {"uf_check_ct_code3", "  ", false},   {"uf_check_ct_code3", QString(), false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.function);
        const bool direct = name == "uf_check_air_code2"   ? uf_check_air_code2(c.code)
                            : name == "uf_check_air_code3" ? uf_check_air_code3(c.code)
                                                           : uf_check_ct_code3(c.code);
        EXPECT_EQ(direct, c.found) << c.function << "('" << qPrintable(c.code) << "')";
        const auto byName = rt::callFunction(name, {c.code.isNull() ? rt::Value() : rt::Value(c.code)});
        ASSERT_TRUE(byName) << c.function;
        EXPECT_EQ(byName->toBool(), c.found) << c.function << "('" << qPrintable(c.code) << "') by name";
    }
    EXPECT_TRUE(logged().isEmpty());
    EXPECT_FALSE(tr().hasPendingWrites());
}

TEST_F(PnrLookups, TwoAirlinesSharingATicketCodeAnswerFalseAndAreLogged)
{
    addAirline(QStringLiteral("XX"), QStringLiteral("另一家"), QStringLiteral("999"));
    ASSERT_COMMITS(tr());
    EXPECT_FALSE(uf_check_air_code3(QStringLiteral("999")));
    EXPECT_TRUE(uf_check_air_code3(QStringLiteral("781")));
    EXPECT_EQ(logged().count(QStringLiteral("FROM airlines WHERE air_code3 = ?")), 1) << qPrintable(logged());
}

// A failed statement: false, one log entry with the placeholder only, the
// transaction rolled back when it held nothing of the caller's, and a
// caller's pending row kept.
TEST_F(PnrLookups, AFailedLookupIsLoggedAndKeepsTheCallersPendingWrites)
{
    exec(QStringLiteral("ALTER TABLE airlines RENAME TO airlines_away"));
    ASSERT_COMMITS(tr());

    EXPECT_FALSE(uf_check_air_code2(QStringLiteral("CA")));
    EXPECT_FALSE(tr().inTransaction()) << "rolled back";
    EXPECT_EQ(logged().count(QStringLiteral("FROM airlines WHERE air_code2 = ?")), 1) << qPrintable(logged());
    EXPECT_FALSE(logged().contains(QStringLiteral("'CA'")));

    exec(QStringLiteral("INSERT INTO department (dept_code, dept_name) VALUES ('D02', '财务部')"));
    EXPECT_FALSE(uf_check_air_code3(QStringLiteral("999")));
    EXPECT_TRUE(tr().hasPendingWrites()) << "the caller's row is the caller's to keep or roll back";
    EXPECT_EQ(logged().count(QStringLiteral("FROM airlines WHERE air_code3 = ?")), 1);
    ASSERT_DB_OK(tr(), tr().rollback());

    exec(QStringLiteral("ALTER TABLE airlines_away RENAME TO airlines"));
    ASSERT_COMMITS(tr());
    EXPECT_TRUE(uf_check_air_code2(QStringLiteral("CA")));
}

}  // namespace pnrhelperstest
