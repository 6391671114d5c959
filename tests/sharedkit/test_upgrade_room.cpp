// The room an embedded database's upgrade asks for on its disk is the room it
// takes, with a margin: a database as the programs of version 25 left it
// (every table rebuilt, then 0027, 0028 and the money rule's refill),
// holding an office's work at two sizes and a file that is one table (its
// copy finds no pages of a table before it), upgraded under a file layer
// that adds up what its files hold at every write (support/peakvfs.h): the
// peak is within what the check asks (rt::Schema::upgradeRoom), and the check
// asks for no more than the peak with a tenth and 32 MB, and a little more.
// bench/upgrade_room.cpp measures the same at 20,000 and 200,000 sales.
#include "support/tempfolder.h"
#include "support/dbfixture.h"
#include "support/olddatabase.h"
#include "support/peakvfs.h"
#include "support/runtimefolder.h"
#include "support/smalldisk.h"

#include "runtime/schema.h"
#include "runtime/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// The fixed part of what a step that rewrites rows asks beyond its peak.
constexpr qint64 kStepMargin = 4 * kMiB;

TEST(UpgradeRoom, TheCheckAsksForThePeakTheUpgradeTakesWithAMargin)
{
    if (testsupport::testBackend() != rt::Backend::SQLite)
        GTEST_SKIP() << "the server's disk is its administrator's: nothing is measured";
    struct Case {
        const char* what;
        qint64 sales;
        bool oneTable;
    };
    const Case cases[] = {
        {"an office's work, small", 1500, false},
        {"an office's work, ten times as much", 15000, false},
        {"the sales alone", 4000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::PeakVfs files;
        QTemporaryDir dir;
        ASSERT_TRUE(testsupport::madeFolder(dir));
        rt::Transaction tr;
        ASSERT_EQ(testsupport::makeOldDatabase(tr, dir.filePath(QStringLiteral("ticketry.db")), 25, c.sales)
                      .toStdString(),
                  "");
        if (c.oneTable)
            ASSERT_EQ(testsupport::keepSalesAlone(tr).toStdString(), "");
        // As a start finds it: the log given back when the last connection closed.
        tr.disconnect();
        ASSERT_DB_OK(tr, tr.connect());
        const rt::Schema schema = rt::Schema::builtIn();
        const std::optional<qint64> asked = schema.upgradeRoom(tr);
        ASSERT_TRUE(asked) << tr.sqlErrText().toStdString();

        files.reset();
        const qint64 before = files.now();
        ASSERT_EQ(schema.upgrade(tr), 0) << tr.sqlErrText().toStdString();
        const qint64 peak = files.peak() - before;
        EXPECT_EQ(rt::Schema::currentVersion(tr), schema.latestVersion());
        tr.disconnect();

        EXPECT_GT(peak, 0);
        EXPECT_GE(*asked, peak) << "asked " << *asked << ", peak " << peak;
        EXPECT_LE(*asked, peak + peak / 10 + 32 * kMiB + peak / 20) << "asked " << *asked << ", peak " << peak;
    }
}

}  // namespace

namespace {

// The upgrade of `file` by `schema` measured: the room asked before it, and
// the most its files took on the way (the log above all); "" or what failed.
QString measureUpgrade(const QString& file, const std::function<QString(rt::Transaction&)>& make,
                       const rt::Schema& schema, qint64& asked, qint64& peak)
{
    testsupport::PeakVfs files;
    rt::Transaction tr;
    tr.setServerName(file);
    if (const QString made = make(tr); !made.isEmpty())
        return made;
    // As a start finds it: the log given back when the last connection closed.
    tr.disconnect();
    if (tr.connect() != 0)
        return tr.sqlErrText();
    const std::optional<qint64> room = schema.upgradeRoom(tr);
    if (!room)
        return tr.sqlErrText();
    asked = *room;
    files.reset();
    const qint64 before = files.now();
    if (schema.upgrade(tr) != 0)
        return tr.sqlErrText();
    peak = files.peak() - before;
    tr.disconnect();
    return {};
}

}  // namespace

// A step that rewrites a table's rows in place fills the log with its pages
// (and those its rows' growth adds) until it commits: the room asked covers
// that log, and asks no more than half again of it and the fixed 4 MB (the
// indexes over columns the step does not write are not counted). The money
// rule's refill of a database as the programs of version 29 left it (after
// the rebuild: nothing is copied) at two sizes, and a small made table
// rewritten by a migration's statement.
TEST(UpgradeRoom, TheCheckAsksForTheLogOfAStepThatRewritesATable)
{
    if (testsupport::testBackend() != rt::Backend::SQLite)
        GTEST_SKIP() << "the server's disk is its administrator's: nothing is measured";
    const std::vector<std::pair<QString, QString>> made{
        {QStringLiteral("0001_bulk.yaml"),
         QStringLiteral("tables: [{name: bulk, columns: [{name: id, type: integer, primary_key: true}, "
                        "{name: v, type: varchar(200)}], indexes: [{columns: [v]}]}]\n"
                        "sql:\n  - \"INSERT INTO bulk (id, v) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                        "FROM c WHERE i < 30000) SELECT i, printf('%0100d', i) FROM c\"\n")},
        {QStringLiteral("0002_rewrite.yaml"),
         QStringLiteral("sql: [\"UPDATE bulk SET v = substr(v, 2) || 'x'\"]\nrewrites_tables: [bulk]\n")},
    };
    struct Case {
        const char* what;
        std::function<QString(rt::Transaction&)> make;
        rt::Schema schema;
    };
    const Case cases[] = {
        {"the refill, an office's work",
         [](rt::Transaction& tr) {
             return testsupport::makeOldDatabase(tr, tr.serverName(), 29, 3000);
         },
         rt::Schema::builtIn()},
        {"the refill, ten times as much",
         [](rt::Transaction& tr) {
             return testsupport::makeOldDatabase(tr, tr.serverName(), 29, 30000);
         },
         rt::Schema::builtIn()},
        {"a migration's statement",
         [&made](rt::Transaction& tr) {
             if (!QFile(tr.serverName()).open(QIODevice::WriteOnly))
                 return QStringLiteral("cannot make ") + tr.serverName();
             return tr.connect() == 0 && rt::Schema::fromTexts({made[0]}).upgrade(tr) == 0 ? QString()
                                                                                            : tr.sqlErrText();
         },
         rt::Schema::fromTexts(made)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.schema.isValid()) << c.schema.error().toStdString();
        QTemporaryDir dir;
        ASSERT_TRUE(testsupport::madeFolder(dir));
        qint64 asked = 0, peak = 0;
        ASSERT_EQ(measureUpgrade(dir.filePath(QStringLiteral("ticketry.db")), c.make, c.schema, asked, peak)
                      .toStdString(),
                  "");
        EXPECT_GT(peak, 0);
        // Covered by what is measured, not by the fixed 4 MB alone.
        EXPECT_GE(asked - kStepMargin, peak) << "asked " << asked << ", peak " << peak;
        EXPECT_LE(asked, peak + peak / 2 + kStepMargin) << "asked " << asked << ", peak " << peak;
    }
}

// An upgrade that rewrites rows in place, from version 26 (0027 the tickets'
// times, then the money rule's refill of the sales and tickets, two of
// whose columns 0028 adds first), on a disk with half again the room its
// peak takes beside the file (the fixed 4 MB too, at this size): it asks for
// no more and runs to the end. Below its peak it is refused before it
// writes, the file as it was. The peak is measured on a copy
// (support/peakvfs.h).
TEST(UpgradeRoom, AnUpgradeRunsOnADiskWithHalfAgainItsPeakAndIsRefusedBelowIt)
{
    if (testsupport::testBackend() != rt::Backend::SQLite)
        GTEST_SKIP() << "the server's disk is its administrator's: nothing is measured";
    if (const QString why = testsupport::smallDiskUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir made;
    ASSERT_TRUE(testsupport::madeFolder(made));
    const QString file = made.filePath(QStringLiteral("ticketry.db"));
    {
        rt::Transaction old;
        ASSERT_EQ(testsupport::makeOldDatabase(old, file, 26, 50000).toStdString(), "");
    }
    const QString copy = made.filePath(QStringLiteral("measured.db"));
    ASSERT_TRUE(QFile::copy(file, copy));
    qint64 asked = 0, peak = 0;
    ASSERT_EQ(measureUpgrade(
                  copy, [](rt::Transaction& tr) { return tr.connect() == 0 ? QString() : tr.sqlErrText(); },
                  rt::Schema::builtIn(), asked, peak)
                  .toStdString(),
              "");
    EXPECT_GE(asked, peak);
    EXPECT_LE(asked, peak + peak / 2 + kStepMargin) << "asked " << asked << ", peak " << peak;
    const qint64 size = QFileInfo(file).size();
    // In whole blocks of the disk.
    for (const qint64 room : {(peak + peak / 2 + kStepMargin) / 4096 * 4096, (peak - peak / 10) / 4096 * 4096}) {
        SCOPED_TRACE(room);
        const ScopedEnv free("TICKETRY_TEST_ROOM_LEFT", QString::number(room));
        const ScopedEnv fits("TICKETRY_TEST_ROOM_FITS", room >= peak ? QStringLiteral("1") : QStringLiteral("0"));
        QTemporaryDir disk;
        ASSERT_TRUE(testsupport::madeFolder(disk));
        testsupport::runOnSmallDisk(QStringLiteral("UpgradeRoomOnASmallDisk.DISABLED_AnUpgradeWithTheRoomLeft"),
                                    disk.path(), size + room + 4 * kMiB, {file});
    }
}

// The copy on the small disk: TICKETRY_TEST_ROOM_LEFT bytes left free beside
// the file, the upgrade done (TICKETRY_TEST_ROOM_FITS 1) or refused with
// nothing written.
TEST(UpgradeRoomOnASmallDisk, DISABLED_AnUpgradeWithTheRoomLeft)
{
    const QString disk = qEnvironmentVariable("TICKETRY_TEST_SMALL_DISK");
    ASSERT_FALSE(disk.isEmpty()) << "run by runOnSmallDisk";
    const QString file = disk + QStringLiteral("/ticketry.db");
    const QByteArray original = getFile(qEnvironmentVariable("TICKETRY_TEST_SMALL_DISK_FROM"));
    ASSERT_NO_FATAL_FAILURE(testsupport::leaveFree(disk, qEnvironmentVariable("TICKETRY_TEST_ROOM_LEFT").toLongLong()));
    const bool fits = qEnvironmentVariable("TICKETRY_TEST_ROOM_FITS") == QLatin1String("1");
    rt::Transaction tr;
    tr.setServerName(file);
    ASSERT_DB_OK(tr, tr.connect());
    const rt::Schema schema = rt::Schema::builtIn();
    rt::Schema::Outcome outcome = rt::Schema::Outcome::Failed;
    const long rc = schema.upgrade(tr, nullptr, &outcome);
    if (fits) {
        EXPECT_EQ(rc, 0) << tr.sqlErrText().toStdString();
        EXPECT_EQ(outcome, rt::Schema::Outcome::Upgraded);
        EXPECT_EQ(rt::Schema::currentVersion(tr), schema.latestVersion());
        return;
    }
    EXPECT_EQ(outcome, rt::Schema::Outcome::Refused) << tr.sqlErrText().toStdString();
    EXPECT_TRUE(tr.sqlErrText().contains(QStringLiteral("需要升级：升级时要在文件夹")))
        << tr.sqlErrText().toStdString();
    tr.disconnect();
    EXPECT_EQ(getFile(file), original) << "nothing is written";
}
