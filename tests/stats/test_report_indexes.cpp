// The report indexes: the migration runs on a database where one of its
// indexes is already there, and the chart count and the segment list read
// by them; the stock-in index takes the key after the time.
#include "support/dbfixture.h"
#include "support/queryplan.h"

#include "runtime/dw/objectregistry.h"
#include "runtime/schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using ReportIndexes = testsupport::DbTest;

// A DataWindow object's SELECT with `?` for its arguments.
QString reportSelect(const char* object)
{
    const auto def = rt::dw::findObject(QString::fromLatin1(object));
    if (!def)
        return {};
    QString select = def->dw.value(QStringLiteral("table.select"));
    return select.replace(QRegularExpression(QStringLiteral(":[a-z_0-9]+")), QStringLiteral("?"));
}

TEST_F(ReportIndexes, TheMigrationTakesADatabaseThatHasOneAlreadyAndTheQueriesUseThem)
{
    // The built-in migrations before this one, then one index made by hand.
    std::vector<std::pair<QString, QString>> earlier;
    for (const QString& name : QDir(QStringLiteral(":/db/schema")).entryList(QDir::Files, QDir::Name)) {
        if (name.left(4).toInt() >= 15)
            continue;
        QFile f(QStringLiteral(":/db/schema/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        earlier.push_back({name, QString::fromUtf8(f.readAll())});
    }
    const rt::Schema before = rt::Schema::fromTexts(earlier);
    ASSERT_TRUE(before.isValid()) << before.error().toStdString();
    ASSERT_EQ(before.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    exec(QStringLiteral("CREATE INDEX ix_ticket_dt_input ON ticket (dt_input)"));
    ASSERT_COMMITS(tr());
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(rt::Schema::currentVersion(tr()), rt::Schema::builtIn().latestVersion());

    // The plans: the chart count reads its index alone; the segment list
    // finds the period by the stock-in index.
    auto plan = [&](const QString& select) {
        QStringList lines;
        if (isPg())
            exec(QStringLiteral("SET enable_seqscan = off"));  // an empty table would be scanned
        const rt::Value s(QDateTime(QDate(2004, 4, 8), QTime(0, 0), Qt::UTC));
        const rt::Value e(QDateTime(QDate(2004, 4, 15), QTime(23, 59, 59, 999), Qt::UTC));
        rt::Args args{s, e};
        if (select.count(QLatin1Char('?')) > 2)
            args.push_back(rt::Value(QStringLiteral("S")));
        rt::Cursor c = tr().declareCursor(
            (isPg() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + select, args);
        EXPECT_EQ(c.open(), 0) << tr().sqlErrText().toStdString();
        std::vector<rt::Value> row;
        while (c.fetch(row) == 0)
            lines << row.back().toString();
        c.close();
        tr().rollback();
        return lines.join(QLatin1Char('\n'));
    };
    const QString chart = plan(reportSelect("dw_tkt_num_for_ds"));
    EXPECT_TRUE(chart.contains(QStringLiteral("ix_ticket_chart"))) << chart.toStdString();
    EXPECT_TRUE(chart.contains(isPg() ? QStringLiteral("Index Only Scan") : QStringLiteral("COVERING INDEX")))
        << chart.toStdString();
    const QString seg = plan(reportSelect("dw_sale_seg1"));
    EXPECT_TRUE(seg.contains(QStringLiteral("ix_ticket_dt_input"))) << seg.toStdString();
}

// 0029 makes the stock-in index anew with the key after the time, over the
// index 0015 made, on both databases: the lists by stock-in time, ordered
// by both, read it in its own order (SQLite: no sort step).
TEST_F(ReportIndexes, TheStockInIndexTakesTheKeyAfterTheTime)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(28));
    auto columns = [&] {
        std::vector<rt::Value> row;
        EXPECT_DB_OK(tr(),
                     tr().selectInto(isPg() ? QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = ?")
                                            : QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                                     {QStringLiteral("ix_ticket_dt_input")}, row));
        tr().rollback();
        const QString definition = row.empty() ? QString() : row[0].toString();
        return definition.mid(definition.lastIndexOf(QLatin1Char('(')));
    };
    EXPECT_EQ(columns(), QStringLiteral("(dt_input)"));
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(columns(), QStringLiteral("(dt_input, tkt_id)"));
    if (!isPg()) {
        rt::Args args{rt::Value(QDateTime(QDate(2004, 4, 8), QTime(0, 0), Qt::UTC)),
                      rt::Value(QDateTime(QDate(2004, 4, 15), QTime(23, 59, 59, 999), Qt::UTC)),
                      rt::Value(QStringLiteral("S"))};
        const QString plan = testsupport::objectPlan(tr(), QStringLiteral("dw_sale_seg1"), args).join(u'\n');
        tr().rollback();
        EXPECT_TRUE(plan.contains(QStringLiteral("ix_ticket_dt_input"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    }
}

}  // namespace
