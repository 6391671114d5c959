// Schema definitions and versioned migrations on each backend.
#include "support/dbfixture.h"

#include "runtime/datetime.h"
#include "runtime/object.h"
#include "runtime/progress.h"
#include "runtime/schema.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"

#include <QDateTime>
#include <algorithm>
#include <iterator>
#include <thread>

using rt::Schema;
using rt::Value;
using testsupport::DbTest;

namespace {

using Files = std::vector<std::pair<QString, QString>>;

const char* kFirst = R"Y(
tables:
  - name: employee
    columns:
      - {name: emp_no, type: char(8), primary_key: true}
      - {name: name, type: varchar(20), not_null: true}
  - name: sale
    columns:
      - {name: flow_id, type: integer, not_null: true}
      - {name: emp_no, type: char(8)}
      - {name: fare, type: "decimal(12,2)", not_null: true, default: 0}
      - {name: status, type: char(1), default: N}
      - {name: created, type: datetime, default: now}
      - {name: sold_on, type: date, default: today}
    primary_key: [flow_id]
    indexes:
      - {columns: [emp_no, created]}
    foreign_keys:
      - {columns: [emp_no], references: employee, on_delete: set null}
)Y";

const char* kSecond = R"Y(
add_columns:
  - {table: sale, columns: [{name: remark, type: varchar(40), default: ""}]}
indexes:
  - {table: sale, name: ix_sale_status, columns: [status]}
sql:
  - {sqlite: "UPDATE sale SET remark = 'lite'", postgres: "UPDATE sale SET remark = 'pg'"}
)Y";

long tableRows(rt::Transaction& tr, const QString& table)
{
    std::vector<Value> r;
    return tr.selectInto(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, r) == 0 ? r[0].toLong() : -1;
}

}  // namespace

TEST(SchemaDefinition, BuiltInDefinitionsAreValid)
{
    const Schema schema = Schema::builtIn();
    EXPECT_TRUE(schema.isValid()) << schema.error().toStdString();
}

// A decimal column is made with its check in plain SQL, whatever else the
// definitions hold: the first migrations make the same statements with the
// rebuild of 0026 among the definitions or without it.
TEST(SchemaDefinition, ADecimalColumnIsMadeWithThePlainCheck)
{
    const Schema sale = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)}});
    ASSERT_TRUE(sale.isValid()) << sale.error().toStdString();
    const QString made = sale.statements(1, rt::Backend::SQLite).join(QLatin1Char('\n'));
    EXPECT_TRUE(made.contains(QStringLiteral("\"fare\" NUMERIC(12,2) NOT NULL DEFAULT 0 CONSTRAINT \"fare__decimal\" "
                                             "CHECK (%1)")
                                  .arg(rt::sql::sqliteDecimalCheck(QStringLiteral("\"fare\""), 12, 2))))
        << made.toStdString();

    const Schema all = Schema::builtIn();
    const Schema before = testsupport::DbTest::builtInSchemaUpTo(25);
    ASSERT_TRUE(before.isValid()) << before.error().toStdString();
    ASSERT_TRUE(std::none_of(before.migrations().begin(), before.migrations().end(),
                             [](const Schema::Migration& m) { return m.rebuildDecimalChecks; }));
    for (int version = 1; version <= 25; ++version) {
        const QStringList statements = before.statements(version, rt::Backend::SQLite);
        EXPECT_EQ(statements, all.statements(version, rt::Backend::SQLite)) << "version " << version;
        for (const QString& statement : statements)
            EXPECT_FALSE(statement.contains(QStringLiteral("rt_decimal_fits"))) << statement.toStdString();
    }
}

TEST(SchemaDefinition, InvalidDefinitionsAreRefusedNamingTheFile)
{
    struct Case {
        const char* file;
        const char* yaml;
        const char* error;   // part of the message
    };
    const Case cases[] = {
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: money}]}]", "unknown type"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: \"decimal(18,2)\"}]}]", "precision"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: varchar}]}]", "length"},
        {"0001_a.yaml", "tables: [{name: T1, columns: [{name: a, type: integer}]}]", "invalid name"},
        {"0001_a.yaml", "tables: [{name: t, colums: []}]", "unknown key"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: integer}], primary_key: [b]}]", "unknown column b"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: integer, default: abc}]}]", "not a number"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: text, default: \"a\\0b\"}]}]", "zero character"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: integer}, {name: a, type: text}]}]", "twice"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: integer}]", "0001_a.yaml"},
        {"first.yaml", "sql: [\"SELECT 1\"]", "NNNN_name.yaml"},
        {"0001_a.yaml", "copies_tables: [yes]", "copies_tables"},
        {"0001_a.yaml", "rewrites_tables: [{table: t, colums: [a]}]", "unknown key"},
        {"0001_a.yaml", "rewrites_tables: [{table: t, columns: []}]", "a list of column names"},
        // A name created twice in one migration: the database would refuse the second.
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: integer}]}, {name: t, columns: [{name: b, type: text}]}]",
         "name t is already used"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: integer}], indexes: [{columns: [a]}, {columns: [a], unique: true}]}]",
         "name ix_t_a is already used"},
        {"0001_a.yaml", "tables: [{name: t, columns: [{name: a, type: integer}]}]\nindexes: [{table: t, name: t, columns: [a]}]",
         "name t is already used"},
    };
    for (const Case& c : cases) {
        const Schema s = Schema::fromTexts({{QString::fromUtf8(c.file), QString::fromUtf8(c.yaml)}});
        EXPECT_FALSE(s.isValid()) << c.yaml;
        EXPECT_TRUE(s.error().contains(QString::fromUtf8(c.error))) << s.error().toStdString();
        EXPECT_TRUE(s.error().startsWith(QString::fromUtf8(c.file))) << s.error().toStdString();
    }
    const Schema dup = Schema::fromTexts({{QStringLiteral("0001_a.yaml"), {}}, {QStringLiteral("001_b.yaml"), {}}});
    EXPECT_FALSE(dup.isValid());
}

using SchemaTest = DbTest;

TEST_F(SchemaTest, UpgradesInOrderAndSkipsWhatIsApplied)
{
    EXPECT_EQ(Schema::currentVersion(tr()), 0);
    const Schema v1 = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)}});
    ASSERT_TRUE(v1.isValid()) << v1.error().toStdString();
    ASSERT_EQ(v1.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(Schema::currentVersion(tr()), 1);
    EXPECT_FALSE(tr().inTransaction());

    const QDateTime before = rt::nowDateTime();
    exec(QStringLiteral("INSERT INTO employee (emp_no, name) VALUES (?, ?)"), {"E001", "Li"});
    exec(QStringLiteral("INSERT INTO sale (flow_id, emp_no) VALUES (?, ?)"), {1, "E001"});
    ASSERT_COMMITS(tr());
    std::vector<Value> r;
    ASSERT_DB_OK(
        tr(),
        tr().selectInto(QStringLiteral("SELECT fare, status, created, sold_on FROM sale WHERE flow_id = ?"), {1}, r));
    const QDateTime after = rt::nowDateTime();
    EXPECT_EQ(r[0].toDecimal(), rt::Decimal(0));
    EXPECT_EQ(r[1].toString(), QStringLiteral("N"));
    EXPECT_EQ(r[2].type(), rt::Type::DateTime);
    // Default now is local time: between the clock before and after (a
    // stored whole second may be rounded up).
    EXPECT_GE(rt::secondsAfter(before, r[2].toDateTime()), 0);
    EXPECT_GE(rt::secondsAfter(r[2].toDateTime(), after), -1);
    EXPECT_EQ(r[3].toDate(), QDate::currentDate());

    ASSERT_EQ(v1.upgrade(tr()), 0) << "a re-run applies nothing";
    EXPECT_EQ(tableRows(tr(), QStringLiteral("sale")), 1);

    const Schema v2 = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)},
                                         {QStringLiteral("0002_remarks.yaml"), QString::fromUtf8(kSecond)}});
    ASSERT_EQ(v2.latestVersion(), 2);
    ASSERT_EQ(v2.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(Schema::currentVersion(tr()), 2);
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT remark FROM sale WHERE flow_id = ?"), {1}, r));
    EXPECT_EQ(r[0].toString(), isPg() ? QStringLiteral("pg") : QStringLiteral("lite"));

    // The foreign key's ON DELETE SET NULL works on both.
    exec(QStringLiteral("DELETE FROM employee WHERE emp_no = ?"), {"E001"});
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT emp_no FROM sale WHERE flow_id = ?"), {1}, r));
    EXPECT_TRUE(r[0].isNull());
}

// Each version's moment is the database's clock, the clock every
// operation's time is stamped by, so what came after it is told from what
// came before whatever the clock of the workstation that upgraded: on a
// server whose clock is nine hours from the workstation's, the server's.
TEST_F(SchemaTest, EachVersionIsStampedByTheDatabasesClock)
{
    // The session's zone given back for the tests after this one.
    struct ZoneBack {
        rt::Transaction& tr;
        bool moved = false;
        ~ZoneBack()
        {
            if (!moved)
                return;
            tr.rollback();
            tr.setAutoCommit(true);
            tr.executeImmediate(QStringLiteral("RESET TIME ZONE"));
            tr.setAutoCommit(false);
        }
    } zoneBack{tr()};
    if (isPg()) {
        zoneBack.moved = true;
        // The session's zone nine hours from this machine's (east, or west
        // where east would pass the last zone).
        const int here = QDateTime::currentDateTime().offsetFromUtc() / 3600;
        tr().setAutoCommit(true);
        exec(QStringLiteral("SET TIME ZONE %1").arg(here + 9 <= 14 ? here + 9 : here - 9));
        tr().setAutoCommit(false);
    }
    const Schema schema = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)},
                                             {QStringLiteral("0002_remarks.yaml"), QString::fromUtf8(kSecond)}});
    ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    const QString clock = isPg() ? QStringLiteral("LOCALTIMESTAMP(3)") : rt::sql::sqliteClockText();
    std::vector<std::vector<Value>> rows;
    rt::Cursor cursor = tr().declareCursor(
        QStringLiteral("SELECT version, applied_at, %1 FROM schema_version ORDER BY version").arg(clock));
    ASSERT_EQ(cursor.open(), 0) << tr().sqlErrText().toStdString();
    std::vector<Value> row;
    while (cursor.fetch(row) == 0)
        rows.push_back(row);
    cursor.close();
    tr().rollback();
    ASSERT_EQ(rows.size(), 2u);
    const QDateTime workstation = rt::nowDateTime();
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0].toLong());
        const QDateTime applied = r[1].toDateTime(), database = r[2].toDateTime();
        EXPECT_LE(std::abs(applied.secsTo(database)), 600)
            << "applied at " << r[1].toString().toStdString() << ", the database's clock reads "
            << r[2].toString().toStdString();
        if (isPg()) {
            EXPECT_GE(std::abs(applied.secsTo(workstation)), 8 * 3600) << "not the workstation's clock";
        }
    }
}

TEST_F(SchemaTest, AFailingMigrationLeavesNothingOfItself)
{
    const Schema schema = Schema::fromTexts(
        {{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)},
         {QStringLiteral("0002_broken.yaml"),
          QStringLiteral("tables: [{name: extra, columns: [{name: a, type: integer}]}]\n"
                         "sql: [\"UPDATE no_such_table SET a = 1\"]\n")}});
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    EXPECT_EQ(schema.upgrade(tr()), -1);
    EXPECT_TRUE(tr().sqlErrText().startsWith(QStringLiteral("升级到版本 2（broken）时出错："))) << tr().sqlErrText().toStdString();
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(Schema::currentVersion(tr()), 1);
    EXPECT_EQ(tableRows(tr(), QStringLiteral("sale")), 0) << "version 1 stays applied";
    EXPECT_EQ(tableRows(tr(), QStringLiteral("extra")), -1) << "version 2's table was rolled back";
    tr().rollback();
}

// A migration's calls are owed in its transaction and run once the last
// migration is applied, on the newest tables, each once in the place of the
// last migration that calls it; one this program does not hold stays owed
// until an upgrade by a program that holds it. A call that fails fails the
// upgrade and leaves nothing of itself: the migrations stay applied, the
// call owed, and the next upgrade runs it (as after a program ended between
// the migrations and the calls). The record of owed calls goes once nothing
// is owed.
TEST_F(SchemaTest, MigrationCallsAreOwedThenRunOnceAfterTheLastMigration)
{
    static int made = 0;
    ++made;
    const auto named = [](const char* what) {
        return QStringLiteral("schema_test_%1_%2").arg(QLatin1String(what)).arg(made);
    };
    const QString twice = named("twice"), between = named("between"), later = named("later"),
                  failing = named("failing");
    QStringList ran;
    bool fails = true;
    // Each call adds a row to the table the last migration makes, so what it
    // did goes with its transaction.
    const auto marking = [&ran](const QString& mark, const bool* failsNow = nullptr) {
        return [&ran, mark, failsNow](const rt::Args& a) {
            auto* t = dynamic_cast<rt::Transaction*>(a.empty() ? nullptr : a[0].toObject());
            ran << mark;
            const bool written = t
                                 && t->execute(QStringLiteral("INSERT INTO extra (a, mark) VALUES (?, ?)"),
                                               {Value(int(ran.size())), Value(mark)})
                                        == 0;
            return rt::Value::integer(written && !(failsNow && *failsNow) ? 1 : -1);
        };
    };
    ASSERT_TRUE(rt::registerFunction(twice, marking(QStringLiteral("twice"))));
    ASSERT_TRUE(rt::registerFunction(between, marking(QStringLiteral("between"))));
    const auto calls = [](const QStringList& functions) {
        return QStringLiteral("calls: [%1]\n").arg(functions.join(QStringLiteral(", ")));
    };
    const Files base{
        {QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)},
        {QStringLiteral("0002_twice.yaml"), calls({twice})},
        {QStringLiteral("0003_between.yaml"), calls({between, later})},
        {QStringLiteral("0004_extra.yaml"), QStringLiteral("tables: [{name: extra, columns: [{name: a, type: integer}, "
                                                           "{name: mark, type: varchar(40)}]}]\n")
                                                + calls({twice})}};
    const Schema schema = Schema::fromTexts(base);
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("between"), QStringLiteral("twice")}))
        << "once each, after the table of 0004 was made, the one 0004 calls last";
    EXPECT_EQ(Schema::currentVersion(tr()), 4) << "an owed call does not hold its migration back";
    EXPECT_EQ(tableRows(tr(), QStringLiteral("extra")), 2);
    EXPECT_EQ(tableRows(tr(), QStringLiteral("schema_call")), 1) << "the call no program here holds";
    ASSERT_EQ(schema.upgrade(tr()), 0);
    EXPECT_EQ(ran.size(), 2) << "a call runs once";

    // A program that holds the owed call runs it at its next upgrade, once;
    // nothing is owed then.
    ASSERT_TRUE(rt::registerFunction(later, marking(QStringLiteral("later"))));
    ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(ran.size(), 3);
    EXPECT_EQ(ran.value(2), QStringLiteral("later"));
    EXPECT_EQ(tableRows(tr(), QStringLiteral("schema_call")), -1) << "no record of owed calls is left";
    tr().rollback();
    ASSERT_EQ(schema.upgrade(tr()), 0);
    EXPECT_EQ(ran.size(), 3);
    std::optional<Schema::State> state = schema.inspect(tr());
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, Schema::State::Current);
    tr().rollback();

    // A failing call: the upgrade fails, its migration stays applied, the
    // call owed and nothing of it written; the next upgrade runs it.
    ASSERT_TRUE(rt::registerFunction(failing, marking(QStringLiteral("failing"), &fails)));
    Files more = base;
    more.emplace_back(QStringLiteral("0005_failing.yaml"),
                      QStringLiteral("tables: [{name: extra2, columns: [{name: a, type: integer}]}]\n")
                          + calls({failing}));
    const Schema five = Schema::fromTexts(more);
    Schema::Outcome outcome = Schema::Outcome::Upgraded;
    EXPECT_EQ(five.upgrade(tr(), nullptr, &outcome), -1);
    EXPECT_EQ(outcome, Schema::Outcome::Failed);
    EXPECT_TRUE(tr().sqlErrText().contains(failing)) << tr().sqlErrText().toStdString();
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(Schema::currentVersion(tr()), 5);
    EXPECT_EQ(tableRows(tr(), QStringLiteral("extra2")), 0);
    EXPECT_EQ(tableRows(tr(), QStringLiteral("extra")), 3) << "the failed call's row was rolled back";
    EXPECT_EQ(tableRows(tr(), QStringLiteral("schema_call")), 1);
    tr().rollback();
    fails = false;
    ASSERT_EQ(five.upgrade(tr(), nullptr, &outcome), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(outcome, Schema::Outcome::Upgraded);
    EXPECT_EQ(ran.size(), 5);
    EXPECT_EQ(tableRows(tr(), QStringLiteral("extra")), 4);
    EXPECT_EQ(tableRows(tr(), QStringLiteral("schema_call")), -1);
    tr().rollback();

    EXPECT_FALSE(Schema::fromTexts({{QStringLiteral("0001_a.yaml"), QStringLiteral("calls: Bad")}}).isValid());
}

TEST_F(SchemaTest, TwoProgramsUpgradingAtOnceApplyEachMigrationOnce)
{
    const Schema schema = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)},
                                             {QStringLiteral("0002_remarks.yaml"), QString::fromUtf8(kSecond)}});
    QString errors[2];
    auto program = [&](QString* error) {
        auto t = newTransaction();
        if (t->connect() != 0 || schema.upgrade(*t) != 0)
            *error = t->sqlErrText();
    };
    std::thread a(program, &errors[0]), b(program, &errors[1]);
    a.join();
    b.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    EXPECT_EQ(tableRows(tr(), QStringLiteral("schema_version")), 2);
    EXPECT_EQ(Schema::currentVersion(tr()), 2);
}

TEST_F(SchemaTest, RefusesToRunInsideAnOpenTransaction)
{
    exec(QStringLiteral("CREATE TABLE busy (a INTEGER)"));
    const Schema schema = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)}});
    EXPECT_EQ(schema.upgrade(tr()), -1);
    EXPECT_TRUE(tr().inTransaction()) << "the caller's work is left alone";
}

namespace {

// What a database holds: its tables and its version rows, to see that
// nothing was written.
QStringList contentsOf(rt::Transaction& tr)
{
    QStringList out;
    const QString tables =
        tr.backend() == rt::Backend::PostgreSQL
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                             "ORDER BY table_name")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    rt::Cursor c = tr.declareCursor(tables);
    std::vector<Value> row;
    if (c.open() != 0)
        return {QStringLiteral("unreadable")};
    while (c.fetch(row) == 0)
        out << row[0].toString();
    c.close();
    if (out.contains(QStringLiteral("schema_version"))) {
        rt::Cursor v = tr.declareCursor(QStringLiteral("SELECT version, name FROM schema_version ORDER BY version"));
        if (v.open() == 0) {
            while (v.fetch(row) == 0)
                out << row[0].toString() + QLatin1Char(':') + row[1].toString();
            v.close();
        }
    }
    return out;
}

}  // namespace

TEST_F(SchemaTest, NewerAndForeignDatabasesAreRefusedWithNothingWritten)
{
    const Schema v1 = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)}});
    const Schema v2 = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)},
                                         {QStringLiteral("0002_remarks.yaml"), QString::fromUtf8(kSecond)}});
    const QString versionTable = QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL PRIMARY KEY, "
                                                "name VARCHAR(200) NOT NULL, applied_at VARCHAR(30) NOT NULL)");
    const QString where = isPg() ? QString::fromUtf8("%1（服务器 %2）").arg(tr().database(), tr().serverName())
                                 : tr().sqlDatabase().databaseName();

    struct Case {
        const char* what;
        QStringList sql;      // run first, on an empty database
        bool upgradedToTwo;   // v2 applied first
        Schema::State state;  // as v1 finds it
        QString text;         // a part of the refusal
    };
    const Case cases[] = {
        {"a newer version of this system",
         {},
         true,
         Schema::State::Newer,
         QString::fromUtf8(" 的版本（2）比本程序的版本（1）新")},
        {"another program's tables",
         {QStringLiteral("CREATE TABLE accounts (id INTEGER)")},
         false,
         Schema::State::Foreign,
         QString::fromUtf8(" 不是本系统的数据库")},
        {"an empty version table beside tables",
         {versionTable, QStringLiteral("CREATE TABLE accounts (id INTEGER)")},
         false,
         Schema::State::Foreign,
         QString::fromUtf8(" 不是本系统的数据库")},
        {"version rows of other migrations",
         {versionTable, QStringLiteral("INSERT INTO schema_version VALUES (1, 'accounts', '2020-01-01')"),
          QStringLiteral("CREATE TABLE accounts (id INTEGER)")},
         false,
         Schema::State::Foreign,
         QString::fromUtf8(" 不是本系统的数据库")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty database again.
        for (const QString& table : contentsOf(tr())) {
            if (!table.contains(QLatin1Char(':')))
                exec(QStringLiteral("DROP TABLE %1%2").arg(table, isPg() ? QStringLiteral(" CASCADE") : QString()));
        }
        ASSERT_COMMITS(tr());
        if (c.upgradedToTwo) {
            ASSERT_EQ(v2.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
        }
        for (const QString& statement : c.sql)
            exec(statement);
        ASSERT_COMMITS(tr());

        const QStringList before = contentsOf(tr());
        EXPECT_EQ(v1.inspect(tr()), c.state);
        Schema::State found = Schema::State::Empty;
        EXPECT_EQ(v1.upgrade(tr(), &found), -1);
        EXPECT_EQ(found, c.state);
        EXPECT_EQ(tr().sqlDbCode(), 0);
        EXPECT_TRUE(tr().sqlErrText().startsWith(QString::fromUtf8("数据库 ") + where + c.text))
            << tr().sqlErrText().toStdString();
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_EQ(contentsOf(tr()), before) << "nothing written";
    }

    // This system's databases, empty, behind and current, are taken.
    for (const QString& table : contentsOf(tr())) {
        if (!table.contains(QLatin1Char(':')))
            exec(QStringLiteral("DROP TABLE %1%2").arg(table, isPg() ? QStringLiteral(" CASCADE") : QString()));
    }
    ASSERT_COMMITS(tr());
    EXPECT_EQ(v2.inspect(tr()), Schema::State::Empty);
    ASSERT_EQ(v1.upgrade(tr()), 0);
    EXPECT_EQ(v2.inspect(tr()), Schema::State::Older);
    Schema::State found = Schema::State::Empty;
    ASSERT_EQ(v2.upgrade(tr(), &found), 0);
    EXPECT_EQ(found, Schema::State::Older);
    EXPECT_EQ(v2.inspect(tr()), Schema::State::Current);
}

TEST_F(SchemaTest, PostgresUpgradeWaitsForAnotherProgramsTurnOnlyUpToTheLockTimeout)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite's writers wait for each other up to the busy timeout";
    const Schema held = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)}});
    Schema schema = held;
    schema.setLockTimeout(2);
    tr().setStatementTimeout(1);  // the lock's wait is the longer one

    auto other = connectAnother();
    other->setAutoCommit(true);
    std::vector<Value> row;
    ASSERT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_lock(?)) AS held"),
                                           {Value(Schema::upgradeLockKey)}, row));
    EXPECT_EQ(schema.upgrade(tr()), -1);
    EXPECT_EQ(tr().sqlDbCode(), 1205) << tr().sqlErrText().toStdString();
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_TRUE(tr().isConnected() && !tr().connectionLost());
    EXPECT_EQ(tr().statementTimeout(), 1) << "the transaction's own wait is back";
    EXPECT_EQ(contentsOf(tr()), QStringList()) << "nothing written";

    ASSERT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT pg_advisory_unlock(?)"),
                                           {Value(Schema::upgradeLockKey)}, row));
    EXPECT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(Schema::currentVersion(tr()), 1);
}

namespace {

// A migration whose one statement runs long: 2.5 s on PostgreSQL (past the
// clerk's time-out of 1 s and the lock's 1 s plus one, the longest wait the
// upgrade once allowed), on SQLite a count through some million rows.
Schema withLongStatement(const char* postgresSeconds)
{
    return Schema::fromTexts(
        {{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)},
         {QStringLiteral("0002_long.yaml"),
          QStringLiteral("sql:\n"
                         "  - {postgres: \"SELECT pg_sleep(%1)\",\n"
                         "     sqlite: \"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < "
                         "4000000) SELECT count(*) FROM c\"}\n")
              .arg(QLatin1String(postgresSeconds))}});
}

}  // namespace

// A migration's statement is not cut by the time-out meant for a clerk's
// statement (1 s here, the server told too) nor by the lock's: it runs to its
// end and the database is upgraded; afterwards the clerk's time-out holds
// again, on the server and in the client. A lock the upgrade waits for keeps
// its limit: a row a clerk holds longer than the lock time-out fails the
// step as a wait (1205), and the next upgrade, the row let go, completes it.
TEST_F(SchemaTest, AMigrationsLongStatementRunsPastTheClerksTimeOutWhileLockWaitsKeepTheirLimit)
{
    std::unique_ptr<rt::Transaction> clerk = newTransaction();
    clerk->setStatementTimeout(1);
    ASSERT_DB_OK(*clerk, clerk->connect());
    Schema schema = withLongStatement("2.5");
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    schema.setLockTimeout(1);
    ASSERT_EQ(schema.upgrade(*clerk), 0) << clerk->sqlErrText().toStdString();
    EXPECT_EQ(Schema::currentVersion(*clerk), 2);
    EXPECT_EQ(clerk->statementTimeout(), 1);
    if (!isPg())
        return;  // SQLite cuts no statement, nor waits for a row
    std::vector<Value> row;
    EXPECT_EQ(clerk->selectInto(QStringLiteral("SELECT 1 FROM (SELECT pg_sleep(2)) AS s"), {}, row), -1);
    EXPECT_TRUE(clerk->timedOut()) << clerk->sqlErrText().toStdString();
    EXPECT_FALSE(clerk->connectionLost()) << "the server's own time-out ended it";

    exec(QStringLiteral("INSERT INTO sale (flow_id) VALUES (1)"));
    ASSERT_COMMITS(tr());
    exec(QStringLiteral("UPDATE sale SET status = 'X' WHERE flow_id = 1"));  // held, uncommitted
    Schema held = Schema::fromTexts(
        {{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)},
         {QStringLiteral("0002_long.yaml"), {}},
         {QStringLiteral("0003_status.yaml"), QStringLiteral("sql: [\"UPDATE sale SET status = 'S'\"]\n")}});
    held.setLockTimeout(1);
    EXPECT_EQ(held.upgrade(*clerk), -1);
    EXPECT_EQ(clerk->sqlDbCode(), 1205) << clerk->sqlErrText().toStdString();
    EXPECT_TRUE(clerk->busy());
    EXPECT_EQ(Schema::currentVersion(*clerk), 2);
    ASSERT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(held.upgrade(*clerk), 0) << clerk->sqlErrText().toStdString();
    EXPECT_EQ(Schema::currentVersion(*clerk), 3);
}

// While one statement of a step runs long, the step beats: its observer
// hears of it at least once during the statement, each beat with the step,
// its words and the time it has run (never less than the beat's interval,
// never going back). Meanwhile the connection refuses anything else asked of
// it, and the statement goes on to the end unharmed.
TEST_F(SchemaTest, AStepBeatsThroughItsLongStatement)
{
    const Schema schema = withLongStatement("1.2");
    std::vector<rt::Progress> heard;
    long refused = 0;
    QString refusal;
    const rt::ProgressObserver before = rt::setProgressObserver([&](const rt::Progress& p) {
        heard.push_back(p);
        if (p.beat && refusal.isEmpty()) {
            refused = tr().execute(QStringLiteral("UPDATE sale SET status = 'X'"));
            refusal = tr().sqlErrText();
        }
    });
    const long upgraded = schema.upgrade(tr());
    rt::setProgressObserver(before);
    ASSERT_EQ(upgraded, 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(Schema::currentVersion(tr()), 2);

    std::vector<rt::Progress> beats;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(beats),
                 [](const rt::Progress& p) { return p.beat && p.step == 2; });
    ASSERT_FALSE(beats.empty()) << "no beat while the statement ran";
    qint64 last = 0;
    for (const rt::Progress& b : beats) {
        EXPECT_EQ(b.steps, 2);
        EXPECT_EQ(b.what, QStringLiteral("升级到版本 2"));
        EXPECT_FALSE(b.finished);
        EXPECT_GE(b.elapsedMs, 200);
        EXPECT_GE(b.elapsedMs, last);
        last = b.elapsedMs;
    }
    EXPECT_EQ(refused, -1);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("该数据库连接上还有一条语句正在执行")))
        << refusal.toStdString();
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back().finished);
}

// A step that waits for another program (SQLite: its write lock, within the
// busy timeout; PostgreSQL: the upgrade's turn, within the lock time-out)
// beats while it waits, and goes on once the other lets go: here the other
// takes hold as the step starts and lets go at the step's third beat.
TEST_F(SchemaTest, AStepWaitingForAnotherProgramBeatsAndGoesOnWhenLetGo)
{
    const Schema schema = Schema::fromTexts({{QStringLiteral("0001_sales.yaml"), QString::fromUtf8(kFirst)}});
    std::unique_ptr<rt::Transaction> other = connectAnother();
    other->setAutoCommit(true);
    const QString take = isPg() ? QStringLiteral("SELECT pg_advisory_lock(%1)").arg(Schema::upgradeLockKey)
                                : QStringLiteral("BEGIN IMMEDIATE");
    const QString letGo = isPg() ? QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(Schema::upgradeLockKey)
                                 : QStringLiteral("COMMIT");
    int beats = 0;
    QStringList otherFailed;
    const rt::ProgressObserver before = rt::setProgressObserver([&](const rt::Progress& p) {
        if (p.step != 1 || p.finished)
            return;
        if (!p.beat && other->executeImmediate(take) != 0)
            otherFailed << other->sqlErrText();
        if (p.beat && ++beats == 3 && other->executeImmediate(letGo) != 0)
            otherFailed << other->sqlErrText();
    });
    const long upgraded = schema.upgrade(tr());
    rt::setProgressObserver(before);
    EXPECT_EQ(otherFailed, QStringList());
    ASSERT_EQ(upgraded, 0) << tr().sqlErrText().toStdString();
    EXPECT_GE(beats, 3);
    EXPECT_EQ(Schema::currentVersion(tr()), 1);
}
