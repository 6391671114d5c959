// Database errors translated to the codes the framework interprets, on each
// backend.
#include "support/dbfixture.h"

#include "runtime/schema.h"

using rt::Type;
using rt::Value;
using testsupport::DbTest;

namespace {

// Each rule here is broken by at least one case of the first test. fare as decimal(8,2) leaves six
// digits before the point, and tkt_no takes ten characters. status may stay null, since a CHECK
// that comes out as null passes, so the fixture can store a child without one.
const char* kErrorTables = R"Y(
tables:
  - name: parent
    columns:
      - {name: id, type: integer, primary_key: true}
      - {name: code, type: varchar(4), unique: true}
  - name: child
    columns:
      - {name: id, type: integer, primary_key: true}
      - {name: parent_id, type: integer}
      - {name: tkt_no, type: char(10), not_null: true}
      - {name: fare, type: "decimal(8,2)"}
      - {name: status, type: char(1)}
    foreign_keys:
      - {columns: [parent_id], references: parent}
    checks:
      - {name: ck_child_status, expr: "status IN ('N', 'S')"}
)Y";

// The column named in a not-null error text, found the way the error
// handlers find it: 8 characters after "column", up to the next quote.
QString columnNamedIn(const QString& text)
{
    // With "column 'tkt_no'" the match is at 0 and start is 8, past the six letters, the space and
    // the opening quote; the closing quote at 14 then gives six characters, tkt_no.
    const int at = text.indexOf(QLatin1String("column"));
    // A text that names no column gives an empty name, so the comparison with tkt_no fails.
    if (at < 0)
        return {};
    const int start = at + 8;
    return text.mid(start, text.indexOf(QLatin1Char('\''), start) - start);
}

}  // namespace

class DbErrorTest : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        // A skip or fatal failure inside the base set-up only returns from that function, so it
        // has to be asked for here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        const rt::Schema schema = rt::Schema::fromTexts(
            {{QStringLiteral("0001_errors.yaml"), QString::fromUtf8(kErrorTables)}});
        ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
        exec(QStringLiteral("INSERT INTO parent (id, code) VALUES (?, ?)"), {1, "A"});
        exec(QStringLiteral("INSERT INTO child (id, parent_id, tkt_no) VALUES (?, ?, ?)"), {1, 1, "0001"});
        // Committed, because every case ends in a rollback that would otherwise take these rows
        // along, and because a second connection has to see them.
        ASSERT_COMMITS(tr());
    }
};

TEST_F(DbErrorTest, ConstraintViolationsGetTheFrameworkCodes)
{
    struct Case {
        const char* what;
        const char* sql;
        rt::Args args;
        long code;
    };
    // Each statement breaks one rule only, against parent 1 "A" and child 1. The missing parent,
    // for instance, comes with a free id 2 and a filled tkt_no, so only parent_id 9 can fail.
    // 1234567.00 has seven digits before the point where six fit.
    const Case cases[] = {
        {"duplicate primary key", "INSERT INTO parent (id, code) VALUES (?, ?)", {1, "B"}, 2627},
        {"duplicate unique", "INSERT INTO parent (id, code) VALUES (?, ?)", {2, "A"}, 2627},
        {"null on insert", "INSERT INTO child (id, parent_id, tkt_no) VALUES (?, ?, ?)",
         {2, 1, Value::null(Type::String)}, 515},
        {"null on update", "UPDATE child SET tkt_no = ? WHERE id = ?", {Value::null(Type::String), 1}, 515},
        {"missing parent", "INSERT INTO child (id, parent_id, tkt_no) VALUES (?, ?, ?)", {2, 9, "0002"}, 547},
        {"referenced parent deleted", "DELETE FROM parent WHERE id = ?", {1}, 547},
        {"check constraint", "UPDATE child SET status = ? WHERE id = ?", {"X", 1}, 547},
        {"text too long", "UPDATE child SET tkt_no = ? WHERE id = ?", {"12345678901", 1}, 8152},
        {"decimal too large", "UPDATE child SET fare = ? WHERE id = ?", {*rt::Decimal::parse("1234567.00"), 1}, 8115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tr().execute(QString::fromUtf8(c.sql), c.args), -1);
        EXPECT_EQ(tr().sqlCode(), -1);
        EXPECT_EQ(tr().sqlDbCode(), c.code) << tr().sqlErrText().toStdString();
        if (c.code == 515) {
            EXPECT_EQ(columnNamedIn(tr().sqlErrText()), QStringLiteral("tkt_no")) << tr().sqlErrText().toStdString();
        }
        // PostgreSQL refuses further statements in a transaction after an error, so without the
        // rollback the next case would fail for that reason instead of its own.
        EXPECT_DB_OK(tr(), tr().rollback());
    }
    std::vector<Value> r;
    // Child 1 is the row that the null and the 11-character updates aimed at.
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT tkt_no, status FROM child WHERE id = ?"), {1}, r));
    EXPECT_EQ(r[0].toString(), QStringLiteral("0001")) << "nothing of the failed statements stayed";
}

TEST_F(DbErrorTest, OtherErrorsKeepTheirNativeCode)
{
    EXPECT_EQ(tr().execute(QStringLiteral("DELETE FROM no_such_table")), -1);
    const long code = tr().sqlDbCode();
    EXPECT_NE(code, 0);
    for (long framework : {2627L, 515L, 547L, 1205L, 10005L, 10025L})
        EXPECT_NE(code, framework);
    if (isPg()) {
        EXPECT_EQ(tr().sqlReturnData(), QStringLiteral("42P01"));
        // This state holds a letter and is no plain number, so the expected code comes from the
        // same conversion; the all-digit state below reads as its own number.
        EXPECT_EQ(code, rt::pgStateCode(QStringLiteral("42P01")));
    } else {
        EXPECT_EQ(code, 1) << "SQLITE_ERROR";
    }
    EXPECT_EQ(rt::pgStateCode(QStringLiteral("22012")), 22012);
}

TEST_F(DbErrorTest, ConflictingWritersGetBusyCode)
{
    auto other = connectAnother();
    if (isPg()) {
        // The other connection holds the row; this one gives up after 100 ms.
        ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE child SET status = ? WHERE id = ?"), {"N", 1}));
        // PostgreSQL takes a bare number as milliseconds. The other connection ends its
        // transaction only after this update, on the same thread, so an unlimited wait would never
        // return.
        exec(QStringLiteral("SET lock_timeout = 100"));
        EXPECT_EQ(tr().execute(QStringLiteral("UPDATE child SET status = ? WHERE id = ?"), {"S", 1}), -1);
    } else {
        // This connection reads an old snapshot (an open cursor) while the
        // other one commits a change; its write then cannot go through.
        rt::Cursor c = tr().declareCursor(QStringLiteral("SELECT id FROM child"));
        ASSERT_EQ(c.open(), 0);
        std::vector<Value> row;
        // The fetch leaves the cursor short of its end, which keeps its read, and so the snapshot,
        // open.
        ASSERT_EQ(c.fetch(row), 0);
        ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE child SET status = ? WHERE id = ?"), {"N", 1}));
        // The commit makes the cursor's snapshot outdated, and SQLite does not let a connection go
        // on from an outdated snapshot to a write.
        ASSERT_COMMITS(*other);
        EXPECT_EQ(tr().execute(QStringLiteral("UPDATE child SET status = ? WHERE id = ?"), {"S", 1}), -1);
    }
    EXPECT_EQ(tr().sqlDbCode(), 1205) << tr().sqlErrText().toStdString();
    EXPECT_DB_OK(tr(), tr().rollback());
}
