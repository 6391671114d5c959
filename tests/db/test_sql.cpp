// Embedded SQL: selectInto and cursor codes, typed values through the
// database, exact decimals in SQL, concurrent writers.
#include "support/dbfixture.h"

#include "runtime/datetime.h"
#include "runtime/schema.h"
#include "support/decimals.h"

#include <functional>
#include <thread>

using rt::Decimal;
using rt::Type;
using rt::Value;
using testsupport::DbTest;

namespace {

using testsupport::dec;

// Runs embedded SQL through the fixture's transaction tr() and compares return codes, row counts,
// error texts and values with what is expected. The fixture first turns the YAML below into tables
// with a schema upgrade. Single rows come through selectInto and row sets through cursors; both
// answer 0 for a row, 100 for none and -1 for an error. The outcome is also kept on tr(), so
// sqlNRows() and sqlErrText() are read before the next statement runs.
const char* kItemTables = R"Y(
tables:
  - name: item
    columns:
      - {name: id, type: integer, primary_key: true}
      - {name: code, type: char(6), not_null: true}
      - {name: amount, type: "decimal(15,2)"}
      - {name: rate, type: "decimal(9,4)"}
      - {name: sold_on, type: date}
      - {name: sold_at, type: datetime}
      - {name: note, type: text}
      - {name: photo, type: blob}
  - name: counter
    columns:
      - {name: id, type: integer, primary_key: true}
      - {name: n, type: integer, not_null: true}
)Y";

}  // namespace

class SqlTest : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        // A skip or fatal failure in the base only returns from the base's own function, so it has
        // to be looked for here; otherwise the upgrade would go on with a database that was not
        // made ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        const rt::Schema schema = rt::Schema::fromTexts(
            {{QStringLiteral("0001_items.yaml"), QString::fromUtf8(kItemTables)}});
        ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
        ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    }

    // Fills only id and code and leaves the other columns null: insertItems(2) gives (1, 'C1') and
    // (2, 'C2'), and a count of 0 inserts nothing. The first failed insert ends the loop.
    void insertItems(int count)
    {
        for (int i = 1; i <= count; ++i)
            ASSERT_NO_FATAL_FAILURE(exec(QStringLiteral("INSERT INTO item (id, code) VALUES (?, ?)"),
                                         {i, QStringLiteral("C%1").arg(i)}));
    }
};

TEST_F(SqlTest, SelectIntoGivesOneRowNotFoundOrError)
{
    insertItems(2);
    // The marker shows whether a call wrote to the output: a row replaces it, while not found and
    // errors have to leave it alone.
    std::vector<Value> out{Value("untouched")};

    EXPECT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT code FROM item WHERE id = ?"), {1}, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].toString(), QStringLiteral("C1"));
    EXPECT_EQ(tr().sqlNRows(), 1);

    out = {Value("untouched")};
    EXPECT_EQ(tr().selectInto(QStringLiteral("SELECT code FROM item WHERE id = ?"), {99}, out), 100);
    EXPECT_EQ(tr().sqlCode(), 100);
    EXPECT_EQ(out[0].toString(), QStringLiteral("untouched"));

    // Both rows inserted above match, so this is an error and not the first row; out still holds
    // the marker set before the not-found call.
    EXPECT_EQ(tr().selectInto(QStringLiteral("SELECT code FROM item"), {}, out), -1);
    EXPECT_TRUE(tr().sqlErrText().contains(QStringLiteral("查询返回了不止一行"))) << tr().sqlErrText().toStdString();
    EXPECT_EQ(out[0].toString(), QStringLiteral("untouched"));

    EXPECT_EQ(tr().selectInto(QStringLiteral("SELECT nothing FROM item"), {}, out), -1);
    EXPECT_FALSE(tr().sqlErrText().isEmpty());
    EXPECT_EQ(tr().selectInto(QStringLiteral("SELECT code FROM item WHERE id = ?"), {}, out), -1)
        << "a missing parameter is refused";
    EXPECT_EQ(tr().selectInto(QStringLiteral("SELECT code FROM item WHERE id = ?"), {1, 2}, out), -1);
}

TEST_F(SqlTest, ParametersAreNeverSpliced)
{
    insertItems(1);
    // Pasted between quotes this would read code = 'x' OR '1'='1' and match the row; bound as a
    // value it is only a code that no row has, hence 100.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    std::vector<Value> out;
    EXPECT_EQ(tr().selectInto(QStringLiteral("SELECT id FROM item WHERE code = ?"), {hostile}, out), 100);
    // A '?' inside a literal is not a placeholder.
    EXPECT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT id FROM item WHERE code <> '?' AND id = ?"), {1}, out));
}

// A number (a double) finds an integer key whatever its size: whole
// numbers are sent in digits, never with an exponent.
TEST_F(SqlTest, ANumberFindsAnIntegerKeyOfAnySize)
{
    // The values are whole and far below 2^53, so a double holds them exactly. In a six-digit
    // general format 2000000 would become 2e+06, the form the lookup must not send.
    const double keys[] = {7, 100000, 2000000, 1200000000};
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(exec(QStringLiteral("INSERT INTO item (id, code) VALUES (?, ?)"),
                                     {qint64(keys[i]), QStringLiteral("K%1").arg(i)}));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        std::vector<Value> out;
        ASSERT_DB_OK(tr(),
                     tr().selectInto(QStringLiteral("SELECT code FROM item WHERE id = ?"), {Value(keys[i])}, out));
        EXPECT_EQ(out[0].toString(), QStringLiteral("K%1").arg(i));
    }
}

TEST_F(SqlTest, CursorFetchesEveryRowThenNotFound)
{
    insertItems(3);
    // With 2 as argument the rows are 2 and 3. These arguments serve the plain open(); an open()
    // with its own list replaces them further down.
    rt::Cursor c = tr().declareCursor(QStringLiteral("SELECT id, code FROM item WHERE id >= ? ORDER BY id"), {2});
    std::vector<Value> row;
    EXPECT_EQ(c.fetch(row), -1) << "fetch before open";
    ASSERT_EQ(c.open(), 0);
    EXPECT_EQ(c.open(), -1) << "already open";
    std::vector<long> ids;
    // The loop ends on not found and on an error alike, so the sqlCode() check after it is what
    // proves that the rows ran out.
    while (c.fetch(row) == 0) {
        ids.push_back(row[0].toLong());
        // Other statements between fetches must not cut the cursor short.
        exec(QStringLiteral("UPDATE item SET code = ? WHERE id = ?"), {"seen", row[0]});
    }
    EXPECT_EQ(tr().sqlCode(), 100);
    EXPECT_EQ(ids, (std::vector<long>{2, 3}));
    EXPECT_EQ(c.close(), 0);
    EXPECT_EQ(c.close(), -1) << "already closed";

    ASSERT_EQ(c.open({Value(1)}), 0) << "reopened with new arguments";
    int rows = 0;
    while (c.fetch(row) == 0)
        ++rows;
    EXPECT_EQ(rows, 3);
    c.close();
}

// Statements are kept per text: two cursors open on one text, and a
// single-row select of it between their fetches, each read their own rows.
TEST_F(SqlTest, CursorsOnOneTextReadTheirOwnRows)
{
    insertItems(4);
    const QString text = QStringLiteral("SELECT id FROM item WHERE id >= ? ORDER BY id");
    rt::Cursor a = tr().declareCursor(text, {1});
    rt::Cursor b = tr().declareCursor(text, {3});
    // Cursor a reads row 1 before b opens on the same text, so opening b must neither rewind a nor
    // change its argument; fromA therefore starts with that row.
    ASSERT_EQ(a.open(), 0);
    std::vector<Value> row;
    ASSERT_EQ(a.fetch(row), 0);
    ASSERT_EQ(b.open(), 0);
    std::vector<long> fromA{row[0].toLong()}, fromB;
    // Rounds go a=2 b=3, a=3 b=4, a=4 b=end, then both at the end. The flags let the longer cursor
    // run on, and fetching b again after its end must still give no row.
    for (;;) {
        const bool gotA = a.fetch(row) == 0;
        if (gotA)
            fromA.push_back(row[0].toLong());
        const bool gotB = b.fetch(row) == 0;
        if (gotB)
            fromB.push_back(row[0].toLong());
        std::vector<Value> one;
        EXPECT_DB_OK(tr(), tr().selectInto(text, {4}, one));
        EXPECT_EQ(one.at(0).toLong(), 4);
        if (!gotA && !gotB)
            break;
    }
    EXPECT_EQ(fromA, (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ(fromB, (std::vector<long>{3, 4}));
    a.close();
    b.close();
    // Reopening with 2 must start afresh, with nothing left of the earlier argument 3 or of the
    // position at the end.
    ASSERT_EQ(b.open({Value(2)}), 0);
    fromB.clear();
    while (b.fetch(row) == 0)
        fromB.push_back(row[0].toLong());
    EXPECT_EQ(fromB, (std::vector<long>{2, 3, 4}));
    b.close();
}

TEST_F(SqlTest, ValuesComeBackTyped)
{
    const QDate day(2024, 2, 29);
    const QDateTime stamp = rt::datetime(QDate(2024, 3, 1), QTime(23, 59, 59, 250));
    // The length is given because the data starts with a zero byte, at which a length taken from
    // the C string would stop: three escaped bytes, a space and six letters make 10.
    const QByteArray photo("\x00\x01\xff binary", 10);
    exec(QStringLiteral("INSERT INTO item (id, code, amount, rate, sold_on, sold_at, note, photo) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {1, QStringLiteral("票号01"), dec("1234.50"), dec("0.0125"), day, stamp, QStringLiteral("备注"), photo});
    exec(QStringLiteral("INSERT INTO item (id, code) VALUES (?, ?)"), {2, "N"});

    std::vector<Value> r;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT id, code, amount, rate, sold_on, sold_at, note, photo "
                                                      "FROM item WHERE id = ?"),
                                       {1}, r));
    EXPECT_EQ(r[0].type(), Type::Long);
    EXPECT_EQ(r[1].toString(), QStringLiteral("票号01"));
    EXPECT_EQ(r[2].type(), Type::Decimal);
    EXPECT_EQ(r[2].toDecimal(), dec("1234.5"));
    EXPECT_EQ(r[3].toDecimal(), dec("0.0125"));
    EXPECT_EQ(r[4].type(), Type::Date);
    EXPECT_EQ(r[4].toDate(), day);
    EXPECT_EQ(r[5].type(), Type::DateTime);
    EXPECT_EQ(r[5].toDateTime(), stamp);
    EXPECT_EQ(r[6].toString(), QStringLiteral("备注"));
    EXPECT_EQ(r[7].toBlob(), photo);

    ASSERT_DB_OK(
        tr(), tr().selectInto(QStringLiteral("SELECT amount, sold_on, sold_at, code FROM item WHERE id = ?"), {2}, r));
    EXPECT_TRUE(r[0].isNull());
    EXPECT_EQ(r[0].type(), Type::Decimal) << "a null keeps its column's type";
    EXPECT_EQ(r[1].type(), Type::Date);
    EXPECT_EQ(r[2].type(), Type::DateTime);
    EXPECT_EQ(r[3].toString(), QStringLiteral("N")) << "char columns are not blank-padded";

    // Dates compare and filter in SQL against bound values.
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT COUNT(*) FROM item WHERE sold_at BETWEEN ? AND ?"),
                                       {QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                        QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 999))},
                                       r));
    // Only row 1 counts: 23:59:59.250 lies before the upper bound 23:59:59.999, and the null in
    // row 2 satisfies no BETWEEN.
    EXPECT_EQ(r[0].toLong(), 1);
}

TEST_F(SqlTest, MoneyStaysExactThroughTheDatabase)
{
    // 20,000 rows of 0.10: a binary float sum drifts (2000.0000000000n).
    exec(QStringLiteral("WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < 20000) "
                        "INSERT INTO item (id, code, amount) SELECT i, 'x', CAST(? AS NUMERIC(15,2)) FROM seq"),
         {dec("0.10")});
    // The amount has 13 digits before the point and 2 after, the full width of decimal(15,2). Ids
    // from 30001 keep these two rows out of the sum over the first 20000.
    exec(QStringLiteral("INSERT INTO item (id, code, amount) VALUES (?, ?, ?)"), {30001, "big", dec("9876543210123.45")});
    exec(QStringLiteral("INSERT INTO item (id, code, amount) VALUES (?, ?, ?)"), {30002, "neg", dec("-0.01")});

    std::vector<Value> r;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT SUM(amount) FROM item WHERE id <= ?"), {20000}, r));
    EXPECT_EQ(r[0].toDecimal(), dec("2000.00")) << r[0].toString().toStdString();

    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT amount FROM item WHERE id = ?"), {30001}, r));
    EXPECT_EQ(r[0].toDecimal(), dec("9876543210123.45")) << r[0].toString().toStdString();

    ASSERT_DB_OK(tr(),
                 tr().selectInto(QStringLiteral("SELECT SUM(amount), AVG(amount) FROM item WHERE id > ?"), {30000}, r));
    // 9876543210123.45 - 0.01 = 9876543210123.44, and half of that is exactly 4938271605061.72, so
    // neither result needs rounding.
    EXPECT_EQ(r[0].toDecimal(), dec("9876543210123.44")) << r[0].toString().toStdString();
    EXPECT_EQ(r[1].toDecimal(), dec("4938271605061.72")) << r[1].toString().toStdString();

    // Comparison and order are numeric, also against a bound decimal.
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT COUNT(*) FROM item WHERE amount > ?"), {dec("0.09")}, r));
    EXPECT_EQ(r[0].toLong(), 20001);
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT COUNT(*) FROM item WHERE amount = ?"), {dec("0.1")}, r));
    EXPECT_EQ(r[0].toLong(), 20000);
    rt::Cursor c = tr().declareCursor(QStringLiteral("SELECT amount FROM item WHERE id > ? ORDER BY amount"), {19999});
    ASSERT_EQ(c.open(), 0);
    std::vector<Decimal> ordered;
    while (c.fetch(r) == 0)
        ordered.push_back(r[0].toDecimal());
    EXPECT_EQ(ordered, (std::vector<Decimal>{dec("-0.01"), dec("0.10"), dec("9876543210123.45")}));
}

TEST_F(SqlTest, TwoConnectionsIncrementingOneRowLoseNothing)
{
    exec(QStringLiteral("INSERT INTO counter (id, n) VALUES (?, ?)"), {1, 0});
    // The row has to be committed before the threads start; until then the other connections could
    // not see it to update it.
    ASSERT_COMMITS(tr());

    constexpr int kRounds = 40;
    // Each worker's failures, the first with the database's sentence.
    struct Failures {
        int count = 0;
        QString first;
        void add(const QString& what, const rt::Transaction& t)
        {
            if (count++ == 0)
                first = what + QStringLiteral(": ") + t.sqlErrText();
        }
    };
    // Failures are collected instead of asserted, since a fatal assertion in here would only leave
    // the lambda and not stop the test. Each worker has its own transaction and its own Failures,
    // so the results need no lock.
    auto worker = [&](Failures& failed) {
        auto t = newTransaction();
        if (t->connect() != 0) {
            failed.add(QStringLiteral("the connect"), *t);
            return;
        }
        for (int i = 0; i < kRounds; ++i) {
            // The addition is done inside one UPDATE, so the program holds no old value of n that
            // it could write back over the other worker's. Committing each round lets the two
            // connections take turns on the row.
            if (t->execute(QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = ?"), {1}) != 0)
                failed.add(QStringLiteral("an update"), *t);
            else if (t->sqlNRows() != 1)
                failed.add(QStringLiteral("an update of %1 rows").arg(t->sqlNRows()), *t);
            else if (t->commit() != 0)
                failed.add(QStringLiteral("a commit"), *t);
        }
    };
    Failures inA, inB;
    // std::thread copies its arguments; std::ref makes the workers write into inA and inB
    // themselves, which are read only after both joins.
    std::thread a(worker, std::ref(inA)), b(worker, std::ref(inB));
    a.join();
    b.join();
    EXPECT_EQ(inA.count, 0) << "the first connection's first failure: " << inA.first.toStdString();
    EXPECT_EQ(inB.count, 0) << "the second connection's first failure: " << inB.first.toStdString();
    std::vector<Value> r;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT n FROM counter WHERE id = ?"), {1}, r));
    // Two workers of 40 rounds give 80; a lost update would leave less.
    EXPECT_EQ(r[0].toLong(), 2 * kRounds);
}

TEST_F(SqlTest, ExecuteImmediateRunsTextFromCode)
{
    EXPECT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("CREATE TABLE scratch (a INTEGER)")));
    EXPECT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("INSERT INTO scratch (a) VALUES (1)")));
    EXPECT_EQ(tr().sqlNRows(), 1);
    EXPECT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("CREATE INDEX ix_scratch ON scratch (a)")));
    // The count must go back to 0 and not keep the 1 of the insert before it.
    EXPECT_EQ(tr().sqlNRows(), 0) << "a statement that changes no rows affects none";
    EXPECT_EQ(tr().executeImmediate(QStringLiteral("DROP TABLE no_such_table")), -1);
    EXPECT_FALSE(tr().sqlErrText().isEmpty());
}
