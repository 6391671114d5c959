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

#include <QTemporaryDir>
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
