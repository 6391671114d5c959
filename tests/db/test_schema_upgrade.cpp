// The upgrade from the previous schema (version 24) to the newest keeps every
// row of every table as it was, dt_last_do included, on both databases; on
// SQLite it rebuilds the tables whose decimal checks called the program's
// rt_decimal_fits with the same check in plain SQL, which agrees with the
// function on every value, and gives its log back to the disk. A new
// database is made with the definitions it had before the checks were made
// plain where the columns are made, and an old one rebuilt ends with the
// same. The stock row's last operation time moves only for a write of an
// operation column, never for the derived tkt_profit.
#include "support/tempfolder.h"
#include "support/dbfixture.h"
#include "support/tabledump.h"

#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/schema.h"
#include "runtime/sql.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <random>

using rt::Schema;
using rt::Value;
using testsupport::DbTest;

namespace {

constexpr int kPrevious = 24;  // the schema before 0025 and 0026

const char* const kOldTimes[] = {"2025-11-03 09:15:00", "2025-11-04 10:20:30.250", "2025-12-01 17:45:59"};

class SchemaUpgrade : public DbTest {
protected:
    // Every value of a query, each as text that tells its kind (SQLite: its
    // storage class through quote(); PostgreSQL: its text or "null").
    QStringList rowsOf(const QString& sql, const rt::Args& args = {})
    {
        rt::Cursor c = tr().declareCursor(sql, args);
        EXPECT_EQ(c.open(), 0) << tr().sqlErrText().toStdString() << "\n" << sql.toStdString();
        QStringList out;
        std::vector<Value> row;
        while (c.fetch(row) == 0) {
            QStringList line;
            for (const Value& v : row)
                line << (v.isNull() ? QStringLiteral("null") : v.toString());
            out << line.join(QLatin1Char('|'));
        }
        c.close();
        return out;
    }

    QStringList columns(const QString& table)
    {
        return isPg() ? rowsOf(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                              "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                               {table})
                      : rowsOf(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    }

    // Every row of every table, exactly as stored (SQLite: with its rowid);
    // schema_version only up to `version`.

    // The indexes and triggers of each table with their text, but for the
    // stock row's update trigger, which 0025 makes anew (by name only).
    QStringList indexesAndTriggers()
    {
        if (isPg())
            return rowsOf(
                QStringLiteral("SELECT 'index', tablename, indexname, indexdef FROM pg_indexes "
                               "WHERE schemaname = current_schema() "
                               "UNION ALL SELECT 'trigger', c.relname, t.tgname, CASE WHEN t.tgname = "
                               "'tr_ticket_last_do' THEN '' ELSE pg_get_triggerdef(t.oid) END FROM pg_trigger t "
                               "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                               "WHERE n.nspname = current_schema() AND NOT t.tgisinternal ORDER BY 1, 2, 3"));
        return rowsOf(QStringLiteral("SELECT type, tbl_name, name, CASE WHEN name = 'tr_ticket_last_do_update' THEN '' "
                                     "ELSE sql END FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                     "ORDER BY 1, 2, 3"));
    }

    // The stock row's dt_last_do.
    QDateTime lastDo(int tktId)
    {
        std::vector<Value> r;
        EXPECT_DB_OK(tr(),
                     tr().selectInto(QStringLiteral("SELECT dt_last_do FROM ticket WHERE tkt_id = ?"), {tktId}, r));
        return r.empty() || r[0].isNull() ? QDateTime() : r[0].toDateTime();
    }

    // Sets the stock rows' dt_last_do past the triggers of the previous
    // schema, which stamped every write.
    void setOldTimes()
    {
        if (isPg())
            exec(QStringLiteral("ALTER TABLE ticket DISABLE TRIGGER tr_ticket_last_do"));
        else
            exec(QStringLiteral("DROP TRIGGER tr_ticket_last_do_update"));
        for (int id = 1; id <= 3; ++id)
            exec(QStringLiteral("UPDATE ticket SET dt_last_do = ? WHERE tkt_id = ?"),
                 {Value(rt::datetime(kOldTimes[id - 1])), Value(id)});
        if (isPg()) {
            exec(QStringLiteral("ALTER TABLE ticket ENABLE TRIGGER tr_ticket_last_do"));
        } else {
            for (const QString& s : Schema::builtIn().statements(16, rt::Backend::SQLite))
                if (s.contains(QStringLiteral("tr_ticket_last_do_update")) && s.startsWith(QStringLiteral("CREATE")))
                    exec(s);
        }
    }

    // A sale of its own (flow 10, stock row 1), and a set of two (flows 11
    // and 12, stock rows 2 and 3) whose second ticket was refunded: the sale
    // rows, segments, a collection entry, the refund operation and the
    // stock rows with their history.
    void fillSales()
    {
        const char* const stock =
            "INSERT INTO ticket (tkt_id, flow_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, tkt_i_d, "
            "tkt_type, dt_input, face_fare, settle_fare, tkt_settle_rate, tkt_bouns_back, tkt_profit, if_settle_air) "
            "VALUES (?, ?, 'CA', '999', ?, ?, 'Y', 'D', 'P', ?, ?, ?, ?, ?, ?, ?)";
        exec(QString::fromLatin1(stock),
             {1, 10, "1000000001", "S", rt::datetime("2025-10-01 08:00:00"), rt::Decimal(1000),
              *rt::Decimal::parse("905.50"), *rt::Decimal::parse("0.035"), *rt::Decimal::parse("12.25"),
              *rt::Decimal::parse("94.50"), "Y"});
        exec(QString::fromLatin1(stock),
             {2, 11, "1000000002", "S", rt::datetime("2025-10-01 08:00:00"), *rt::Decimal::parse("2300"), Value(),
              Value(), Value(), *rt::Decimal::parse("250.00"), "N"});
        exec(QString::fromLatin1(stock),
             {3, 12, "1000000003", "R", rt::datetime("2025-10-01 08:00:00"), *rt::Decimal::parse("2300"), Value(),
              Value(), Value(), *rt::Decimal::parse("0.00"), "N"});
        const char* const sale =
            "INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, emp_no, "
            "dt_do, conj_tkt_id, conj_id_sub, face_fare, kind_face, sale_fare, receive_fare, bouns_co, tkt_ml, "
            "bsp_comm_rate, refund_fare, refund_back, tkt_sk_status, live_cmt) "
            "VALUES (?, ?, '999', ?, 'P', 'D', '张三', 'E09', ?, ?, ?, ?, 'CNY', ?, ?, ?, ?, ?, ?, ?, 'Y', ?)";
        exec(QString::fromLatin1(sale),
             {10, 1, "1000000001", rt::datetime("2025-10-01 08:00:00.125"), Value(), Value(), rt::Decimal(1000),
              rt::Decimal(1000), rt::Decimal(1000), *rt::Decimal::parse("0.50"), *rt::Decimal::parse("94.50"),
              *rt::Decimal::parse("0.035"), Value(), Value(), "售出"});
        exec(QString::fromLatin1(sale),
             {11, 2, "1000000002", rt::datetime("2025-10-02 09:00:00"), 7, 0, *rt::Decimal::parse("2300"),
              *rt::Decimal::parse("2400"), *rt::Decimal::parse("2400"), Value(), *rt::Decimal::parse("250.00"), Value(),
              Value(), Value(), "售出"});
        exec(QString::fromLatin1(sale),
             {12, 3, "1000000003", rt::datetime("2025-11-04 10:20:30.250"), 7, 1, *rt::Decimal::parse("2300"),
              *rt::Decimal::parse("2400"), *rt::Decimal::parse("2400"), Value(), *rt::Decimal::parse("0.00"), Value(),
              *rt::Decimal::parse("100.00"), *rt::Decimal::parse("1000.00"), "退票"});
        for (int flow = 10; flow <= 12; ++flow)
            exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, seg_if_refund) "
                                "VALUES (?, 1, 'PEK', 'SHA', 'CA', ?)"),
                 {flow, flow == 12 ? "Y" : "N"});
        exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, emp_no, sk_fare, dt_sk, sk_lb) "
                            "VALUES (11, 1, 'E09', 2400, ?, '0')"),
             {rt::datetime("2025-10-02 09:30:00")});
        exec(QStringLiteral(
                 "INSERT INTO tick_saled_back (flow_id, back_id, back_kind, fee, charge, back, emp_no, dt_do) "
                 "VALUES (12, 1, 'R', 100, NULL, 1000, 'E09', ?)"),
             {rt::datetime("2025-11-04 10:20:30.250")});
        exec(
            QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log, tkt_no, "
                           "air_code3, tkt_status, tkt_profit, settle_fare) VALUES (3, 1, 'R', 'E09', ?, '1000000003', "
                           "'999', 'R', 0, 905.5)"),
            {rt::datetime("2025-11-04 10:20:30.250")});
        setOldTimes();
        ASSERT_COMMITS(tr());
    }
};

using TicketLastDo = SchemaUpgrade;
using PlainDecimalCheck = DbTest;

}  // namespace

TEST_F(SchemaUpgrade, KeepsEveryRowOfEveryTableFromThePreviousSchema)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(kPrevious));
    ASSERT_EQ(Schema::currentVersion(tr()), kPrevious);
    ASSERT_NO_FATAL_FAILURE(fillSales());
    if (!isPg()) {
        // The previous schema's decimal checks call the program's function.
        EXPECT_GT(
            rowsOf(QStringLiteral("SELECT name FROM sqlite_master WHERE instr(sql, 'rt_decimal_fits') > 0")).size(), 5);
    }
    const testsupport::TableDump dumped = testsupport::dumpTables(tr(), kPrevious);
    const std::map<QString, QStringList>& before = dumped.rows;
    const QStringList objectsBefore = indexesAndTriggers();
    tr().rollback();
    ASSERT_EQ(before.at(QStringLiteral("ticket")).size(), 3);
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(lastDo(id), rt::datetime(kOldTimes[id - 1])) << "stored as set";
    tr().rollback();

    ASSERT_EQ(Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(Schema::currentVersion(tr()), Schema::builtIn().latestVersion());
    if (!isPg()) {
        // The log of the rebuild is given back to the disk, and a later large
        // transaction leaves no more than 64 MB of it.
        EXPECT_EQ(QFileInfo(tr().sqlDatabase().databaseName() + QStringLiteral("-wal")).size(), 0);
        EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA journal_size_limit")), QStringList{QStringLiteral("67108864")});
    }

    // The tables and columns as they were: a later migration may add some.
    const std::map<QString, QStringList> after = testsupport::dumpTables(tr(), kPrevious, &dumped).rows;
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [table, rows] : before) {
        ASSERT_TRUE(after.count(table)) << table.toStdString();
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
    }
    // Every index and trigger is kept; the stock-in index holds the key after
    // the time since 0029.
    QStringList objectsAfter = objectsBefore;
    for (QString& object : objectsAfter)
        if (object.contains(QStringLiteral("|ix_ticket_dt_input|")))
            object.replace(QStringLiteral("(dt_input)"), QStringLiteral("(dt_input, tkt_id)"));
    EXPECT_NE(objectsAfter, objectsBefore);
    EXPECT_EQ(indexesAndTriggers().join('\n').toStdString(), objectsAfter.join('\n').toStdString())
        << "every index and trigger is kept";

    if (!isPg()) {
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT name FROM sqlite_master WHERE instr(sql, 'rt_decimal_fits') > 0")),
                  QStringList{})
            << "no stored definition calls the program's function";
        EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA foreign_keys")), QStringList{QStringLiteral("1")})
            << "foreign keys are on again";
        EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA foreign_key_check")), QStringList{});
        // The checks still refuse what does not fit, with their error.
        EXPECT_EQ(tr().execute(QStringLiteral("UPDATE tick_saled SET refund_back = 12.345 WHERE flow_id = 12")), -1);
        EXPECT_EQ(tr().sqlDbCode(), rt::DbCode::NumericOverflow) << tr().sqlErrText().toStdString();
        tr().rollback();
    }
    // A reference still holds.
    EXPECT_EQ(
        tr().execute(QStringLiteral("INSERT INTO tick_saled_back (flow_id, back_id, back_kind) VALUES (99, 1, 'R')")),
        -1);
    EXPECT_EQ(tr().sqlDbCode(), rt::DbCode::Reference) << tr().sqlErrText().toStdString();
    tr().rollback();
    // The stock rows keep their times until an operation on them.
    exec(QStringLiteral("UPDATE ticket SET tkt_profit = 1 WHERE tkt_id = 2"));
    exec(QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = 1"));
    ASSERT_COMMITS(tr());
    EXPECT_NE(lastDo(1), rt::datetime(kOldTimes[0])) << "an operation stamps";
    EXPECT_EQ(lastDo(2), rt::datetime(kOldTimes[1])) << "the profit alone keeps the time";
    EXPECT_EQ(lastDo(3), rt::datetime(kOldTimes[2]));
}

// A stock row's dt_last_do: the database's clock at an insert and at every
// update that writes one of its operation columns (each column is tried),
// never at a write of tkt_profit alone (the money rule's) nor of dt_last_do.
TEST_F(TicketLastDo, OnlyAWriteOfAnOperationColumnStampsTheRow)
{
    ASSERT_EQ(Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (1, '999', '1000000001')"));
    ASSERT_COMMITS(tr());
    EXPECT_TRUE(lastDo(1).isValid()) << "an insert stamps";

    const QDateTime old = rt::datetime("2024-02-29 23:59:59");
    exec(QStringLiteral("UPDATE ticket SET dt_last_do = ?"), {Value(old)});
    ASSERT_COMMITS(tr());
    EXPECT_EQ(lastDo(1), old) << "dt_last_do written alone stays as written";
    exec(QStringLiteral("UPDATE ticket SET tkt_profit = 123.45"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(lastDo(1), old) << "the derived profit keeps the time";

    const QStringList all = columns(QStringLiteral("ticket"));
    tr().rollback();
    ASSERT_EQ(all.size(), 41);
    for (const QString& column : all) {
        if (column == QLatin1String("tkt_profit") || column == QLatin1String("dt_last_do"))
            continue;
        exec(QStringLiteral("UPDATE ticket SET dt_last_do = ?"), {Value(old)});
        exec(QStringLiteral("UPDATE ticket SET %1 = %1").arg(column));
        ASSERT_COMMITS(tr());
        EXPECT_NE(lastDo(1), old) << "a write of " << column.toStdString() << " stamps the row";
    }
}

// The stored check in plain SQL and the program's rt_decimal_fits agree on
// every value a NUMERIC column can hold: numbers bound as decimals, floats,
// integers and text, sums and products worked out by SQLite, the edges of
// each column's range, text that is no number and blobs.
TEST_F(PlainDecimalCheck, AgreesWithTheProgramsFunction)
{
    if (isPg())
        GTEST_SKIP() << "PostgreSQL's NUMERIC columns check themselves";
    exec(QStringLiteral("CREATE TABLE probe (n INTEGER PRIMARY KEY, x NUMERIC(15,2))"));
    int n = 0;
    const auto add = [&](const QString& expression, const rt::Args& args = {}) {
        exec(QStringLiteral("INSERT INTO probe (n, x) VALUES (?, %1)").arg(expression), [&] {
            rt::Args a{Value(++n)};
            a.insert(a.end(), args.begin(), args.end());
            return a;
        }());
    };
    for (const char* literal :
         {"NULL", "0", "-0.0", "1", "-1", "0.5", "0.05", "0.005", "0.0005", "1e-5", "1.5e-5", "0.1 + 0.2", "0.1 + 0.7",
          "2.675", "9999999999999.99", "-9999999999999.99", "9999999999999.995", "9999999999999.999", "10000000000000",
          "9999999999999", "99999999999999", "123456789012.345", "1234567890123.45", "12345678901234.5",
          "999999999999999", "1000000000000000", "1e15", "1e16", "1e18", "1e19", "1e30", "1e300", "9e999", "-9e999",
          "9223372036854775807", "-9223372036854775808", "'abc'", "'1e+'", "'0x10'", "'-'", "'.'", "'1,5'", "' 12.5 '",
          "'+.5'", "'5.'", "x'00'", "x''", "''", "1234.5 * 0.035", "1000.0 / 3", "905.5 - 0.035 * 1000", "0.3 * 3",
          "1.005 * 1000", "(0.1 + 0.2) * 100", "12.34 * 100 / 100",
          // Halfway between two 15-digit numbers, exactly (binary fractions).
          "4619190654133.375", "-3798957859130.625", "764574874233691.5", "99999999999999.5", "9999999999999.875",
          "123 + 1.0 / 8192", "0.375", "1234567890123.125"})
        add(QString::fromLatin1(literal));
    // Random amounts as the program and SQL make them.
    std::mt19937_64 random(66);
    const auto decimal = [&random](int wholeDigits, int places) {
        QString s = (random() % 4 == 0) ? QStringLiteral("-") : QString();
        for (int i = 0; i < wholeDigits; ++i)
            s += QChar(u'0' + int(random() % 10));
        if (wholeDigits == 0)
            s += QLatin1Char('0');
        if (places > 0) {
            s += QLatin1Char('.');
            for (int i = 0; i < places; ++i)
                s += QChar(u'0' + int(random() % 10));
        }
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString a = decimal(int(random() % 17), int(random() % 6));
        const QString b = decimal(int(random() % 8), int(random() % 4));
        switch (i % 6) {
        case 0: add(QStringLiteral("?"), {Value(*rt::Decimal::parse(a))}); break;
        case 1: add(QStringLiteral("?"), {Value(a)}); break;
        case 2: add(QStringLiteral("?"), {Value(a.toDouble())}); break;
        case 3: add(QStringLiteral("? + ?"), {Value(*rt::Decimal::parse(a)), Value(*rt::Decimal::parse(b))}); break;
        case 4: add(QStringLiteral("? * ?"), {Value(*rt::Decimal::parse(b)), Value(*rt::Decimal::parse(a))}); break;
        default: add(QStringLiteral("? / 7"), {Value(*rt::Decimal::parse(a))}); break;
        }
    }
    ASSERT_COMMITS(tr());

    struct Shape {
        int precision, scale;
    } const shapes[] = {{15, 2}, {15, 3}, {15, 0}, {5, 0}, {3, 3}, {10, 4}, {1, 0}, {15, 15}, {12, 6}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(QStringLiteral("decimal(%1,%2)").arg(s.precision).arg(s.scale).toStdString());
        const QString plain = rt::sql::sqliteDecimalCheck(QStringLiteral("x"), s.precision, s.scale);
        const QString sql = QStringLiteral("SELECT n, typeof(x) || ' ' || quote(x), rt_decimal_fits(x, %1, %2), "
                                           "CASE WHEN (%3) THEN 1 ELSE 0 END FROM probe ORDER BY n")
                                .arg(s.precision)
                                .arg(s.scale)
                                .arg(plain);
        rt::Cursor c = tr().declareCursor(sql);
        ASSERT_EQ(c.open(), 0) << tr().sqlErrText().toStdString();
        std::vector<Value> r;
        int fits = 0, rows = 0, disagreements = 0;
        while (c.fetch(r) == 0) {
            ++rows;
            fits += r[2].toLong() == 1;
            if (r[2].toLong() != r[3].toLong() && ++disagreements < 10)
                ADD_FAILURE() << r[1].toString().toStdString() << ": rt_decimal_fits " << r[2].toLong()
                              << ", the plain check " << r[3].toLong();
        }
        c.close();
        EXPECT_EQ(disagreements, 0);
        EXPECT_EQ(rows, n);
        EXPECT_GT(fits, 10);
        EXPECT_LT(fits, rows - 10);
    }
    tr().rollback();
}

// The definitions of a SQLite database (type, name, table and text of every
// table, index and trigger, in the order made) and the SHA-256 of them as
// the sqlite3 shell lists them ("type|name|tbl_name|sql" lines).
struct Definitions {
    std::map<QString, QString> byName;
    QByteArray digest;
};
Definitions definitionsOf(rt::Transaction& tr)
{
    Definitions d;
    QByteArray listed;
    rt::Cursor c = tr.declareCursor(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    EXPECT_EQ(c.open(), 0) << tr.sqlErrText().toStdString();
    std::vector<Value> r;
    while (c.fetch(r) == 0) {
        const QString sql = r[3].isNull() ? QString() : r[3].toString();
        d.byName[r[0].toString() + QLatin1Char(' ') + r[1].toString()] = r[2].toString() + QLatin1Char('|') + sql;
        listed += (QStringList{r[0].toString(), r[1].toString(), r[2].toString(), sql}.join(QLatin1Char('|'))
                   + QLatin1Char('\n'))
                      .toUtf8();
    }
    c.close();
    tr.rollback();
    d.digest = QCryptographicHash::hash(listed, QCryptographicHash::Sha256).toHex();
    return d;
}

// A new database is made with the same definitions as the programs that
// made the decimal checks plain by rewriting the statements (the digest of
// a database of migrations 1 to 26 they made); a database of the programs
// before (its checks calling rt_decimal_fits) rebuilt by 0026 ends with the
// same definitions, table by table.
TEST_F(SchemaUpgrade, ANewDatabaseIsMadeAsBeforeAndAnOldOneRebuiltEndsTheSame)
{
    if (isPg())
        GTEST_SKIP() << "PostgreSQL's NUMERIC columns check themselves";
    const Schema upTo26 = builtInSchemaUpTo(26);
    ASSERT_TRUE(upTo26.isValid()) << upTo26.error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString file = dir.filePath(QStringLiteral("new.db"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    rt::Transaction made;
    made.setServerName(file);
    ASSERT_DB_OK(made, made.connect());
    ASSERT_EQ(upTo26.upgrade(made), 0) << made.sqlErrText().toStdString();
    const Definitions fresh = definitionsOf(made);
    EXPECT_EQ(fresh.digest.toStdString(), "aa3bca2aea7a655d74374a19912246e74568dd194e8f26d5876b8071a438fbc6");
    for (const auto& [name, sql] : fresh.byName)
        EXPECT_FALSE(sql.contains(QStringLiteral("rt_decimal_fits"))) << name.toStdString();

    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(25));
    EXPECT_GT(rowsOf(QStringLiteral("SELECT name FROM sqlite_master WHERE instr(sql, 'rt_decimal_fits') > 0")).size(),
              5);
    tr().rollback();
    ASSERT_EQ(upTo26.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    const Definitions rebuilt = definitionsOf(tr());
    EXPECT_EQ(rebuilt.byName, fresh.byName);
}
