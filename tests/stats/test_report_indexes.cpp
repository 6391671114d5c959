// The report indexes: the migration runs on a database where one of its
// indexes is already there, and the chart count and the segment list read
// by them.
#include "support/dbfixture.h"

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
    ASSERT_EQ(tr().commit(), 0);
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

}  // namespace
