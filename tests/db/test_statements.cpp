// The statement layer on the drivers' own interfaces: one statement per text,
// exact text parameters, error texts without values, lost connections.
#include "support/dbfixture.h"

#include "runtime/sql.h"

using rt::Args;
using rt::Cursor;
using rt::Value;
using testsupport::DbTest;

// Checks the layer that turns program calls into driver statements. The SqlText tests call its
// functions with no database: scanning a statement for placeholders and ends, reading and binding
// dates, turning doubles into decimals. StatementTest sends statements through tr() to two small
// tables and looks at refusals, exact text, error texts and lost connections. To lose a
// connection, a test ends its own server session from a second one with a PostgreSQL function, so
// those tests skip themselves elsewhere.
TEST(SqlText, PlaceholdersAndStatementEndsOutsideQuotesAndComments)
{
    // numbered is the text expected after '?' becomes $1, $2 and so on; nullptr leaves it
    // unchecked.
    struct Case {
        const char* sql;
        int placeholders;
        bool several;
        const char* numbered;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE b = ? AND c = ?", 2, false, "SELECT a FROM t WHERE b = $1 AND c = $2"},
        {"SELECT '?;', \"x?\" FROM t -- ?; DROP\n WHERE b = ?", 1, false, "SELECT '?;', \"x?\" FROM t -- ?; DROP\n WHERE b = $1"},
        {"SELECT 'it''s;?' /* ; /* ? */ ; */ FROM t;", 0, false, nullptr},
        {"SELECT E'\\';?' FROM t", 0, false, nullptr},
        {"SELECT $$;?$$, $tag$ $$;? $tag$ FROM t ;  -- done\n ;", 0, false, nullptr},
        {"SELECT a$b FROM t WHERE x = ?", 1, false, "SELECT a$b FROM t WHERE x = $1"},
        {"SELECT id FROM t; DROP TABLE x", 0, true, nullptr},
        {"SELECT 1;/* c */'x'", 0, true, nullptr},
        {"DELETE FROM t WHERE a = ?;DELETE FROM u", 1, true, nullptr},
    };
    for (const Case& c : cases) {
        const rt::sql::SqlShape s = rt::sql::scanSql(QString::fromUtf8(c.sql), true);
        EXPECT_EQ(s.placeholders, c.placeholders) << c.sql;
        EXPECT_EQ(s.severalStatements, c.several) << c.sql;
        if (c.numbered) {
            EXPECT_EQ(s.numbered, QString::fromUtf8(c.numbered)) << c.sql;
        }
    }
}

TEST(SqlText, FixedDateTimeFormsReadWithoutQDateTime)
{
    struct Case {
        const char* text;
        bool ok;
        QDate date;
        int ms;
    };
    // The number is milliseconds since midnight: 02:30:00.5 is 9000 s + 500 ms = 9000500, and
    // .1234567 is cut to .123, giving 86399123. A date alone reads as midnight. Refused are a 29
    // February outside a leap year, hour 24, a zone suffix, a one-digit month and year 0.
    const Case cases[] = {
        {"2024-02-29 23:59:59.999", true, QDate(2024, 2, 29), 86399999},
        {"0001-01-01 00:00:00", true, QDate(1, 1, 1), 0},
        {"9999-12-31T23:59:59.1234567", true, QDate(9999, 12, 31), 86399123},
        {"2024-03-10", true, QDate(2024, 3, 10), 0},
        {"2024-03-10 02:30:00.5", true, QDate(2024, 3, 10), 9000500},
        {"2023-02-29 00:00:00", false, {}, 0},
        {"2024-01-01 24:00:00", false, {}, 0},
        {"2024-01-01 08:00:00+08", false, {}, 0},
        {"2024-1-01 08:00:00", false, {}, 0},
        {"0000-01-01", false, {}, 0},
    };
    for (const Case& c : cases) {
        qint64 day = 0;
        int ms = -1;
        ASSERT_EQ(rt::sql::readDateTime(c.text, &day, &ms), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(day, c.date.toJulianDay()) << c.text;
        EXPECT_EQ(ms, c.ms) << c.text;
        const QDateTime dt = rt::sql::dateTimeOf(day, ms);
        EXPECT_EQ(dt.timeSpec(), Qt::UTC);
        EXPECT_EQ(dt.date(), c.date);
    }
}

// Dates and times bind as the fixed texts both databases compare: four
// year digits, milliseconds only when there are some; years out of 1-9999
// and invalid values as Qt writes them.
TEST(SqlText, DatesAndTimesBindAsFixedTexts)
{
    // A null text stands for a year outside 1 to 9999, where the expected bytes come from Qt's own
    // formatting in the loop.
    struct Case {
        rt::Value value;
        const char* text;
    };
    const QDate leap(2024, 2, 29);
    // Fixed widths keep the order of the texts equal to the order in time: year 5 becomes 0005 and
    // 7 ms becomes .007, while .120 keeps its last zero.
    const Case cases[] = {
        {rt::Value(leap), "2024-02-29"},
        {rt::Value(QDate(5, 1, 9)), "0005-01-09"},
        {rt::Value(QDate(9999, 12, 31)), "9999-12-31"},
        {rt::Value(QDate(10000, 1, 1)), nullptr},
        {rt::Value(QDate(-44, 3, 15)), nullptr},
        {rt::Value(QTime(0, 0)), "00:00:00"},
        {rt::Value(QTime(23, 59, 59, 7)), "23:59:59.007"},
        {rt::Value(QDateTime(leap, QTime(8, 5, 3))), "2024-02-29 08:05:03"},
        {rt::Value(QDateTime(QDate(1, 1, 1), QTime(12, 0, 0, 120))), "0001-01-01 12:00:00.120"},
        {rt::Value(QDateTime(QDate(12345, 6, 7), QTime(1, 2, 3))), nullptr},
    };
    for (const Case& c : cases) {
        for (const rt::Backend backend : {rt::Backend::SQLite, rt::Backend::PostgreSQL}) {
            rt::sql::Parameter p;
            QString why;
            ASSERT_TRUE(rt::sql::parameterFor(c.value, backend, &p, &why)) << why.toStdString();
            EXPECT_EQ(p.kind, rt::sql::Parameter::Text);
            // Beyond the fixed forms: what Qt writes for the same fields.
            const QString qt = c.value.type() == rt::Type::Date ? c.value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                               : c.value.type() == rt::Type::Time
                                   ? c.value.toTime().toString(QStringLiteral("HH:mm:ss"))
                                   : c.value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            EXPECT_EQ(p.bytes, c.text ? QByteArray(c.text) : qt.toLatin1()) << qt.toStdString();
        }
    }
}

class StatementTest : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        // code takes five characters but its check allows three, so a five-letter value gets past
        // the column width and fails on the check, which ErrorTextsCarryNoBoundValue relies on.
        exec(QStringLiteral("CREATE TABLE note (id INTEGER PRIMARY KEY, body VARCHAR(200), "
                            "code VARCHAR(5) CHECK (length(code) < 4))"));
        exec(QStringLiteral("CREATE TABLE victim (id INTEGER)"));
        // Committed here so that a rollback inside a test undoes the test's rows and not the
        // tables.
        ASSERT_COMMITS(tr());
    }

    // The table name is joined into the text because a name cannot be bound, so callers pass fixed
    // names. A failed select gives -1, which tells a missing table from an empty one (0).
    long count(const QString& table)
    {
        std::vector<Value> row;
        if (tr().selectInto(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, row) != 0)
            return -1;
        return row[0].toLong();
    }

    // Ends this test's server connection from a second one.
    void killConnection()
    {
        std::vector<Value> pid;
        // The process id has to be asked on tr() itself, as it names the session to end. tr() is
        // not told of the loss; it meets it at its next use of the server.
        ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, pid));
        auto other = connectAnother();
        other->setAutoCommit(true);
        std::vector<Value> ignored;
        ASSERT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER))"),
                                               {pid[0]}, ignored));
    }
};

TEST_F(StatementTest, StackedStatementsAreRefusedBeforeTheDatabase)
{
    const QString stacked = QStringLiteral("SELECT id FROM victim; DROP TABLE victim");
    std::vector<Value> row;
    EXPECT_EQ(tr().execute(stacked), -1);
    EXPECT_TRUE(tr().sqlErrText().contains(QStringLiteral("不止一条语句"))) << tr().sqlErrText().toStdString();
    EXPECT_EQ(tr().selectInto(stacked, {}, row), -1);
    EXPECT_EQ(tr().executeImmediate(QStringLiteral("DELETE FROM victim;\nDROP TABLE victim")), -1);
    EXPECT_TRUE(tr().sqlErrText().contains(QStringLiteral("不止一条语句"))) << tr().sqlErrText().toStdString();
    Cursor c = tr().declareCursor(stacked);
    EXPECT_EQ(c.open(), -1);
    // A commit that still succeeds shows the refusals did not spoil the transaction, as a
    // statement failing inside PostgreSQL would.
    EXPECT_COMMITS(tr());
    EXPECT_EQ(count(QStringLiteral("victim")), 0) << "the table is still there";

    // One statement with ';' in quotes or comments, or a final ';', is fine.
    EXPECT_DB_OK(
        tr(),
        tr().execute(QStringLiteral("INSERT INTO note (id, body) VALUES (?, '; DROP TABLE victim') -- ; x\n;"), {1}));
    EXPECT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("CREATE INDEX ix_note_body ON note (body);")));
}

TEST_F(StatementTest, TextRoundTripsExactlyAndNulIsRefused)
{
    const QString texts[] = {
        QStringLiteral("O'Brien \"quoted\" \\ back\\slash \\x41 $1 ? $$"),
        QStringLiteral("票务部·北京首都机场 T3 航站楼"),
        QStringLiteral("E'\\'; DROP TABLE victim; --"),
        QString(),
        QStringLiteral("\t tab and\nnewline "),
    };
    int id = 0;
    // Looking the row up by its text as well makes the database compare the value, not just return
    // it. It also shows that the null QString is stored as empty text, since body = ? would not
    // match an SQL NULL.
    for (const QString& t : texts) {
        ++id;
        exec(QStringLiteral("INSERT INTO note (id, body) VALUES (?, ?)"), {id, t});
        std::vector<Value> row;
        ASSERT_DB_OK(tr(),
                     tr().selectInto(QStringLiteral("SELECT body FROM note WHERE id = ? AND body = ?"), {id, t}, row))
            << t.toStdString();
        EXPECT_EQ(row[0].toString(), t);
    }
    // PostgreSQL text cannot hold a NUL, and a C string would end there and leave 'before' alone.
    // The value is refused instead, and the unchanged row count shows that no shortened row went
    // in.
    const QString withNul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO note (id, body) VALUES (?, ?)"), {99, withNul}), -1);
    EXPECT_TRUE(tr().sqlErrText().contains(QLatin1String("NUL"))) << tr().sqlErrText().toStdString();
    EXPECT_FALSE(tr().sqlErrText().contains(QLatin1String("before")));
    EXPECT_EQ(count(QStringLiteral("note")), id);
    EXPECT_EQ(count(QStringLiteral("victim")), 0);
}

TEST_F(StatementTest, AMillionCharacterValueTravelsWholeBothWays)
{
    // Three megabytes of UTF-8: more than a socket takes at once.
    QString big(1000000, QChar(0x7968));
    big[0] = QLatin1Char('\'');
    big[999999] = QLatin1Char(';');
    std::vector<Value> row;
    ASSERT_DB_OK(tr(),
                 tr().selectInto(QStringLiteral("SELECT length(CAST(? AS TEXT)), CAST(? AS TEXT)"), {big, big}, row));
    EXPECT_EQ(row[0].toLong(), 1000000);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of a million
    // characters.
    EXPECT_TRUE(row[1].toString() == big);
}

TEST_F(StatementTest, ErrorTextsCarryNoBoundValue)
{
    // This row is committed so that the rollback after each case keeps it; the first case needs
    // its key 4711 to collide.
    exec(QStringLiteral("INSERT INTO note (id, body, code) VALUES (?, ?, ?)"), {4711, "first", "OK"});
    ASSERT_COMMITS(tr());
    struct Case {
        const char* sql;
        Args args;
        long code;
    };
    const QString secret = QStringLiteral("S3CR3T");
    // A second 4711 breaks the primary key (2627); LONGV has five characters where the check wants
    // fewer than four (547). A code of -1 means the number is not compared.
    std::vector<Case> cases = {
        {"INSERT INTO note (id, body, code) VALUES (?, ?, ?)", {4711, secret, "OK"}, 2627},
        {"INSERT INTO note (id, body, code) VALUES (?, ?, ?)", {4712, secret, "LONGV"}, 547},
    };
    // Only PostgreSQL raises an error for these casts; SQLite turns text that does not start with
    // a number into 0 without complaint.
    if (isPg()) {
        cases.push_back({"SELECT id FROM note WHERE id = CAST(? AS INTEGER) AND body = ?", {secret, secret}, -1});
        cases.push_back({"UPDATE note SET id = CAST(? AS DATE) - CAST(? AS DATE) WHERE body = ?",
                         {"2024-13-45", secret, secret}, -1});
    }
    for (const Case& c : cases) {
        std::vector<Value> row;
        EXPECT_EQ(tr().selectInto(QString::fromLatin1(c.sql), c.args, row), -1) << c.sql;
        if (c.code > 0) {
            EXPECT_EQ(tr().sqlDbCode(), c.code) << c.sql;
        }
        EXPECT_FALSE(tr().sqlErrText().isEmpty());
        for (const Value& v : c.args)
            EXPECT_FALSE(tr().sqlErrText().contains(v.toString())) << c.sql << ": " << tr().sqlErrText().toStdString();
        // Checked also where 4711 is not an argument: the text must not name a stored row's key
        // either.
        EXPECT_FALSE(tr().sqlErrText().contains(QLatin1String("4711")));
        // PostgreSQL refuses further statements in a failed transaction, so the next case needs a
        // rollback first.
        tr().rollback();
    }
}

TEST_F(StatementTest, CommitAfterALostConnectionFailsUntilRolledBack)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    exec(QStringLiteral("INSERT INTO note (id, body) VALUES (?, ?)"), {1, "before"});
    ASSERT_COMMITS(tr());

    // A statement fails on the lost connection, then commit.
    exec(QStringLiteral("UPDATE note SET body = ? WHERE id = ?"), {"accepted", 1});
    // The update above was accepted but not committed when the connection ends, so a commit that
    // reported success would hide its loss.
    ASSERT_NO_FATAL_FAILURE(killConnection());
    EXPECT_EQ(tr().execute(QStringLiteral("UPDATE note SET body = ? WHERE id = ?"), {"later", 1}), -1);
    EXPECT_EQ(tr().sqlDbCode(), 10025);
    // The second attempt shows that the state lasts: a failed commit does not clear it, the
    // rollback below does.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tr().commit(), -1) << "attempt " << i;
        EXPECT_EQ(tr().sqlDbCode(), 10025);
        EXPECT_EQ(tr().sqlErrText(), QStringLiteral("与数据库服务器的连接已断开，本次修改没有提交。"));
    }
    EXPECT_DB_OK(tr(), tr().rollback());
    EXPECT_COMMITS(tr()) << "rolled back: nothing left to commit";

    // Lost without a failed statement: commit itself finds out.
    ASSERT_EQ(tr().disconnect(), 0);
    ASSERT_DB_OK(tr(), tr().connect());
    exec(QStringLiteral("UPDATE note SET body = ? WHERE id = ?"), {"accepted", 1});
    ASSERT_NO_FATAL_FAILURE(killConnection());
    EXPECT_EQ(tr().commit(), -1);
    EXPECT_EQ(tr().sqlDbCode(), 10025);
    EXPECT_DB_OK(tr(), tr().rollback());

    ASSERT_EQ(tr().disconnect(), 0);
    ASSERT_DB_OK(tr(), tr().connect());
    std::vector<Value> row;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT body FROM note WHERE id = ?"), {1}, row));
    EXPECT_EQ(row[0].toString(), QStringLiteral("before"));
}

TEST_F(StatementTest, ConnectionLostWhileACursorReadsGivesTheNetworkCode)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    exec(QStringLiteral("INSERT INTO note (id, body) SELECT i, 'row ' || i FROM generate_series(1, 2500) i"));
    ASSERT_COMMITS(tr());
    Cursor c = tr().declareCursor(QStringLiteral("SELECT id, body FROM note WHERE id > ? ORDER BY id"), {0});
    ASSERT_EQ(c.open(), 0) << tr().sqlErrText().toStdString();
    std::vector<Value> row;
    ASSERT_EQ(c.fetch(row), 0);
    EXPECT_EQ(row[0].toLong(), 1);
    ASSERT_NO_FATAL_FAILURE(killConnection());
    long rc = 0;
    int fetched = 1;
    // Rows already received may still come, and they are counted on top of the one fetched before
    // the loss. The loop has to end with -1, because 100 would pass a cut-off result as complete.
    while ((rc = c.fetch(row)) == 0)
        ++fetched;
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(tr().sqlDbCode(), 10025) << tr().sqlErrText().toStdString();
    EXPECT_LT(fetched, 2500) << "rows are read from the server as the cursor goes";
    EXPECT_EQ(c.close(), 0);
    EXPECT_EQ(tr().disconnect(), 0);
}

TEST(SqlText, RealsReadAsTheDecimalOfTheirFifteenDigits)
{
    // 0.1 + 0.2 is 0.30000000000000004 as a double, and rounding to fifteen significant digits
    // gives 0.3; 1/3 keeps fifteen threes. Negative zero loses its sign, and 1e20 is written out
    // in digits without an exponent.
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"}, {0.07, "0.07"}, {1234.5, "1234.5"}, {-0.0, "0"}, {9999999999999.99, "9999999999999.99"},
        {-123.456789, "-123.456789"}, {0.1 + 0.2, "0.3"}, {1.0 / 3.0, "0.333333333333333"}, {1e20, "100000000000000000000"},
    };
    for (const auto& [real, text] : cases)
        EXPECT_EQ(rt::sql::decimalOfReal(real).toString(), QString::fromLatin1(text)) << text;
}
