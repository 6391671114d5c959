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

#include "runtime/schema.h"
#include "runtime/transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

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
// until it commits: the room asked covers that log, with the same margin and
// no more. The money rule's refill of a database as the programs of version
// 29 left it (after the rebuild: nothing is copied) at two sizes, and a
// small made table rewritten by a migration's statement.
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
        // Covered by what is measured, not by the fixed 32 MB alone.
        EXPECT_GE(asked - 32 * kMiB, peak) << "asked " << asked << ", peak " << peak;
        EXPECT_LE(asked, peak + peak / 10 + 32 * kMiB + peak / 2) << "asked " << asked << ", peak " << peak;
    }
}
