// The database's clock as stored text on SQLite: the same form the program
// binds a datetime in, so a row stamped by the clock on a whole second is
// found again by an update that compares the columns as read; rows stamped
// with ".000" before the clock text changed are normalised by the upgrade.
#include "support/dbfixture.h"

#include "runtime/dw/datastore.h"
#include "runtime/schema.h"
#include "runtime/sql.h"

#include <QDir>
#include <QFile>

namespace {

using ClockText = testsupport::DbTest;

const char* const kWholeSecond = "2026-12-15 08:00:01.000";

// One value of a one-row SELECT.
rt::Value selectOne(rt::Transaction& tr, const QString& sql, const rt::Args& args = {})
{
    std::vector<rt::Value> row;
    EXPECT_DB_OK(tr, tr.selectInto(sql, args, row)) << sql.toStdString();
    return row.empty() ? rt::Value() : row[0];
}

// Changes the comment of the first row `object` retrieves for flow 1 and
// saves it, comparing every column as read; the DataStore's update() result.
int saveComment(rt::Transaction& tr, const char* object, const char* column)
{
    rt::dw::DataStore ds;
    EXPECT_EQ(ds.setDataObject(QString::fromLatin1(object)), 1) << ds.lastError().toStdString();
    ds.setTransObject(&tr);
    EXPECT_GE(ds.retrieve({rt::Value(qint32(1))}), 1) << object;
    ds.setItem(1, QString::fromLatin1(column), rt::Value(QStringLiteral("改")));
    const int saved = ds.update();
    if (saved == 1)
        EXPECT_COMMITS(tr);
    else
        tr.rollback();
    return saved;
}

TEST_F(ClockText, TheCanonicalFormLeavesOutZeroMillisecondsOnly)
{
    if (isPg())
        GTEST_SKIP() << "PostgreSQL keeps timestamps as values";
    struct Case {
        const char* full;
        const char* stored;
    } const cases[] = {
        {"2026-12-15 08:00:01.000", "2026-12-15 08:00:01"},
        {"2026-12-15 08:00:01.500", "2026-12-15 08:00:01.500"},
        {"2026-12-15 08:00:01.050", "2026-12-15 08:00:01.050"},
        {"2026-12-15 08:00:10.000", "2026-12-15 08:00:10"},
    };
    const QString sql = QStringLiteral("SELECT '#' || %1 FROM (SELECT ? AS t) x")
                            .arg(rt::sql::sqliteCanonicalTime(QStringLiteral("x.t")));
    for (const Case& c : cases)
        EXPECT_EQ(selectOne(tr(), sql, {QString::fromLatin1(c.full)}).toString(),
                  QStringLiteral("#") + QString::fromLatin1(c.stored))
            << c.full;

    // The clock itself reads in that form and as the program's datetime.
    const QString now =
        selectOne(tr(), QStringLiteral("SELECT '#' || %1").arg(rt::sql::sqliteClockText())).toString().mid(1);
    EXPECT_TRUE(now.length() == 19 || (now.length() == 23 && !now.endsWith(QStringLiteral(".000"))))
        << now.toStdString();
}

TEST_F(ClockText, RowsStampedWithZeroMillisecondsSaveBackAfterTheUpgrade)
{
    // A database of the migrations before the clock text changed.
    std::vector<std::pair<QString, QString>> earlier;
    for (const QString& name : QDir(QStringLiteral(":/db/schema")).entryList(QDir::Files, QDir::Name)) {
        if (name.left(4).toInt() >= 16)
            continue;
        QFile f(QStringLiteral(":/db/schema/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        earlier.push_back({name, QString::fromUtf8(f.readAll())});
    }
    const rt::Schema before = rt::Schema::fromTexts(earlier);
    ASSERT_TRUE(before.isValid()) << before.error().toStdString();
    ASSERT_EQ(before.upgrade(tr()), 0) << tr().sqlErrText().toStdString();

    // Rows as the old clock stamped them on a whole second: the default of
    // dt_do, and the stock row's trigger (put aside for the stamp itself).
    const QString stamp = QString::fromLatin1(kWholeSecond);
    exec(QStringLiteral(
             "INSERT INTO tick_saled (flow_id, tkt_no, tick_comment, dt_do) VALUES (1, '1000000001', 'a', ?)"),
         {stamp});
    exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, seg_comment, dt_do) VALUES (1, 1, 'a', ?)"), {stamp});
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (1, '999', '1000000001')"));
    if (!isPg()) {
        exec(QStringLiteral("DROP TRIGGER tr_ticket_last_do_update"));
        exec(QStringLiteral("UPDATE ticket SET dt_last_do = ?"), {stamp});
        for (const QString& s : before.statements(7, rt::Backend::SQLite))
            if (s.contains(QStringLiteral("tr_ticket_last_do_update")))
                exec(s);
        EXPECT_EQ(selectOne(tr(), QStringLiteral("SELECT length(dt_last_do) FROM ticket")).toLong(), 23);
    }
    ASSERT_COMMITS(tr());

    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();

    // Each row is found by the values it was read with, and keeps its time.
    EXPECT_EQ(saveComment(tr(), "dw_tkt_saled_d", "tick_comment"), 1) << "tick_saled";
    EXPECT_EQ(saveComment(tr(), "dw_tkt_seg", "seg_comment"), 1) << "tick_seg";
    const QDateTime whole(QDate(2026, 12, 15), QTime(8, 0, 1), Qt::UTC);
    EXPECT_EQ(selectOne(tr(), QStringLiteral("SELECT dt_do FROM tick_saled")).toDateTime(), whole);
    EXPECT_EQ(selectOne(tr(), QStringLiteral("SELECT dt_do FROM tick_seg")).toDateTime(), whole);
    if (!isPg()) {
        EXPECT_EQ(selectOne(tr(), QStringLiteral("SELECT '#' || dt_last_do FROM ticket")).toString(),
                  QStringLiteral("#2026-12-15 08:00:01"));
        // The ticket's triggers came back, in the program's form.
        const rt::Value triggers = selectOne(
            tr(),
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
                           "'tr_ticket_last_do_%' AND instr(sql, ?) > 0"),
            {rt::sql::sqliteClockText()});
        EXPECT_EQ(triggers.toLong(), 2);
    }
    tr().rollback();
}

TEST_F(ClockText, ANewDatabaseStoresTheClockInTheProgramsForm)
{
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    // dt_do by the database's clock (the default), and by a writer that gives
    // ".000" itself.
    exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_no, tick_comment) VALUES (1, '1000000001', 'a')"));
    exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, seg_comment) VALUES (1, 1, 'a')"));
    exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, seg_comment, dt_do) VALUES (1, 2, 'b', ?)"),
         {QString::fromLatin1(kWholeSecond)});
    ASSERT_COMMITS(tr());
    if (!isPg()) {
        for (const char* table : {"tick_saled", "tick_seg"}) {
            rt::Cursor c = tr().declareCursor(QStringLiteral("SELECT '#' || dt_do FROM %1").arg(QLatin1String(table)));
            ASSERT_EQ(c.open(), 0);
            std::vector<rt::Value> row;
            while (c.fetch(row) == 0) {
                const QString text = row[0].toString().mid(1);
                EXPECT_TRUE(text.length() == 19 || (text.length() == 23 && !text.endsWith(QStringLiteral(".000"))))
                    << table << " " << text.toStdString();
            }
            c.close();
        }
        EXPECT_EQ(selectOne(tr(), QStringLiteral("SELECT '#' || dt_do FROM tick_seg WHERE seg_id = 2")).toString(),
                  QStringLiteral("#2026-12-15 08:00:01"));
        tr().rollback();
    }
    EXPECT_EQ(saveComment(tr(), "dw_tkt_saled_d", "tick_comment"), 1) << "tick_saled";
    EXPECT_EQ(saveComment(tr(), "dw_tkt_seg", "seg_comment"), 1) << "tick_seg";
}

}  // namespace
