// A save's holds find their rows by an index: beside 20,000 sales (half of
// them in sets of two) each hold statement's plan reads tick_saled and
// ticket only through an index condition, never the whole table (a
// sequential scan, or an index walked whole under a filter). PostgreSQL:
// the plan as the statement is run prepared, both its custom plan (the
// values known) and its generic one (the plan a connection may keep after
// a few runs). SQLite: its one hold, the write that takes the database's
// lock, searches by the key.
#include "support/dbfixture.h"

#include "runtime/schema.h"
#include "sharedkit/salemoney.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kSalesBeside = 20000;

class SaleHolds : public testsupport::DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(rt::Schema::builtIn().latestVersion()));
        const QString series =
            isPg() ? QStringLiteral("generate_series(1, %1) AS n(i)").arg(kSalesBeside)
                   : QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "SELECT i FROM n) AS n")
                         .arg(kSalesBeside);
        const QString number = isPg() ? QStringLiteral("lpad(CAST(i AS text), 10, '0')")
                                      : QStringLiteral("printf('%010d', i)");
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, flow_id) "
                            "SELECT i, '999', %1, 'S', i FROM %2")
                 .arg(number, series));
        // Sales above half the range go in sets of two (i and i + 1, i odd).
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, conj_tkt_id, conj_id_sub) "
                            "SELECT i, i, '999', %1, CASE WHEN i > %2 THEN (i + 1) / 2 END, "
                            "CASE WHEN i > %2 THEN 1 - i % 2 END FROM %3")
                 .arg(number, QString::number(kSalesBeside / 2), series));
        ASSERT_COMMITS(tr());
        // The planner's statistics, committed (a transaction rolled back
        // would take them back).
        ASSERT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("ANALYZE")));
        ASSERT_COMMITS(tr());
    }

    // The plan's scans of a table that read it otherwise than by an index
    // condition ("Seq Scan on tick_saled s", "Index Scan on tick_saled s
    // without a condition"); empty when every scan is keyed.
    static QStringList unkeyedScans(const QJsonObject& node)
    {
        QStringList out;
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        const QString relation = node.value(QStringLiteral("Relation Name")).toString();
        if (!relation.isEmpty() && type.endsWith(QLatin1String("Scan"))) {
            const bool keyed = type == QLatin1String("Bitmap Heap Scan")
                               || ((type == QLatin1String("Index Scan") || type == QLatin1String("Index Only Scan"))
                                   && node.contains(QStringLiteral("Index Cond")));
            if (!keyed)
                out << type + QStringLiteral(" on ") + relation + QLatin1Char(' ')
                           + node.value(QStringLiteral("Alias")).toString()
                           + (type.startsWith(QLatin1String("Index")) ? QStringLiteral(" without a condition")
                                                                      : QString());
        }
        if (type == QLatin1String("Bitmap Index Scan") && !node.contains(QStringLiteral("Index Cond")))
            out << QStringLiteral("Bitmap Index Scan without a condition");
        for (const QJsonValue child : node.value(QStringLiteral("Plans")).toArray())
            out += unkeyedScans(child.toObject());
        return out;
    }

    // PostgreSQL: `sql` (with `?`) prepared, its plans for the values
    // `values` (literals), custom and generic: what each reads unkeyed.
    QStringList pgUnkeyed(const QString& sql, const QString& values)
    {
        QString numbered;
        int n = 0;
        for (const QChar c : sql)
            numbered += c == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(c);
        EXPECT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("PREPARE hold_plan AS ") + numbered));
        QStringList out;
        for (const char* mode : {"force_custom_plan", "force_generic_plan"}) {
            std::vector<rt::Value> row;
            EXPECT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT set_config('plan_cache_mode', ?, false)"),
                                               {rt::Value(QString::fromLatin1(mode))}, row));
            EXPECT_DB_OK(tr(), tr().selectInto(
                                   QStringLiteral("EXPLAIN (FORMAT JSON) EXECUTE hold_plan(%1)").arg(values), {}, row));
            const QJsonArray plans =
                QJsonDocument::fromJson(row.empty() ? QByteArray() : row[0].toString().toUtf8()).array();
            EXPECT_EQ(plans.size(), 1) << "no plan read";
            for (const QJsonValue p : plans)
                for (const QString& scan : unkeyedScans(p.toObject().value(QStringLiteral("Plan")).toObject()))
                    out << QString::fromLatin1(mode) + QStringLiteral(": ") + scan;
            if (!out.isEmpty() && !row.empty())
                ADD_FAILURE() << row[0].toString().toStdString();
        }
        std::vector<rt::Value> row;
        tr().selectInto(QStringLiteral("SELECT set_config('plan_cache_mode', 'auto', false)"), {}, row);
        EXPECT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("DEALLOCATE hold_plan")));
        tr().rollback();
        return out;
    }
};

TEST_F(SaleHolds, EveryHoldStatementFindsItsRowsByAnIndex)
{
    if (!isPg()) {
        // SQLite's hold is the write that changes nothing: on the key.
        QStringList scans;
        rt::Cursor c = tr().declareCursor(QStringLiteral("EXPLAIN QUERY PLAN ") + sk_hold_claim_sql());
        ASSERT_EQ(c.open(), 0) << tr().sqlErrText().toStdString();
        std::vector<rt::Value> row;
        QStringList plan;
        while (c.fetch(row) == 0)
            plan << row.back().toString();
        c.close();
        tr().rollback();
        ASSERT_FALSE(plan.isEmpty());
        for (const QString& step : plan)
            EXPECT_FALSE(step.startsWith(QLatin1String("SCAN "))) << step.toStdString();
        return;
    }
    const struct {
        const char* what;
        QString sql;
        const char* values;
    } holds[] = {
        // A refund: a set's second ticket by its sale and stock row.
        {"the sale rows of a set, by flow number and stock row", sk_hold_sales_sql(), "'{15002}', '{15002}'"},
        // A collection: the sale alone; a settlement: the stock rows alone.
        {"the sale rows by flow number", sk_hold_sales_sql(), "'{15001}', '{}'"},
        {"the sale rows by stock rows", sk_hold_sales_sql(), "'{}', '{42, 15001, 15004}'"},
        {"a sale standing alone", sk_hold_sales_sql(), "'{42}', '{42}'"},
        {"the stock rows", sk_hold_stock_sql(), "'{42, 15001, 15002}'"},
        // The money rule's hold on a set it reads inside the save.
        {"a set's rows for the money rule", sk_money_set_lock_sql(), "7501"},
    };
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        EXPECT_EQ(pgUnkeyed(h.sql, QString::fromLatin1(h.values)).join(QStringLiteral("; ")).toStdString(), "");
    }
}

// The holds take what they name: a set's every row with its stock rows, in
// flow number order, whether asked by a sale or by a stock row.
TEST_F(SaleHolds, AHoldTakesTheWholeSetAndItsStockRows)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite holds the whole database";
    ASSERT_EQ(sk_hold_sales(tr(), {}, {15004}), 1) << tr().sqlErrText().toStdString();
    std::vector<rt::Value> row;
    // Another session finds the set's rows and their stock rows taken, the
    // neighbours free.
    const auto other = connectAnother();
    ASSERT_TRUE(other);
    const QString taken = QStringLiteral(
        "SELECT (SELECT string_agg(CAST(flow_id AS text), ',' ORDER BY flow_id) FROM tick_saled WHERE flow_id "
        "BETWEEN 15001 AND 15006 AND flow_id NOT IN (SELECT flow_id FROM tick_saled WHERE flow_id BETWEEN 15001 AND "
        "15006 FOR NO KEY UPDATE SKIP LOCKED)), (SELECT string_agg(CAST(tkt_id AS text), ',' ORDER BY tkt_id) FROM "
        "ticket WHERE tkt_id BETWEEN 15001 AND 15006 AND tkt_id NOT IN (SELECT tkt_id FROM ticket WHERE tkt_id "
        "BETWEEN 15001 AND 15006 FOR NO KEY UPDATE SKIP LOCKED))");
    ASSERT_DB_OK(*other, other->selectInto(taken, {}, row));
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("15003,15004"));
    EXPECT_EQ(row.at(1).toString(), QStringLiteral("15003,15004"));
    other->rollback();
    tr().rollback();
}

}  // namespace
