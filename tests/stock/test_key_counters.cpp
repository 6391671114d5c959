// The counters of the stock rows' and the fare policies' keys: the upgrade
// that brings them seeds each from the highest key stored, and leaves a
// database without such rows to its first draw.
#include "support/dbfixture.h"
#include "support/queryrows.h"

#include "runtime/schema.h"
#include "sharedkit/ticketstock.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class KeyCounters : public testsupport::DbTest {
protected:
    // The built-in migrations up to `upTo`, applied.
    void applySchemaUpTo(int upTo)
    {
        std::vector<std::pair<QString, QString>> files;
        QDir dir(QStringLiteral(":/db/schema"));
        for (const QString& entry : dir.entryList({QStringLiteral("*.yaml")}, QDir::Files, QDir::Name)) {
            if (entry.left(4).toInt() > upTo)
                continue;
            QFile f(dir.filePath(entry));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            files.emplace_back(entry, QString::fromUtf8(f.readAll()));
        }
        const rt::Schema schema = rt::Schema::fromTexts(files);
        ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
        ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    }
    QStringList counters()
    {
        return testsupport::queryRows(tr(), QStringLiteral("SELECT cs_xh, cs1 FROM sys_para ORDER BY cs_xh"));
    }
};

TEST_F(KeyCounters, TheUpgradeSeedsThemFromTheHighestKeysStored)
{
    ASSERT_NO_FATAL_FAILURE(applySchemaUpTo(18));
    for (const int id : {3, 77, 12})
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (?, '999', ?)"),
             {id, QStringLiteral("100000%1").arg(id, 2, 10, QLatin1Char('0'))});
    exec(QStringLiteral("INSERT INTO kuzczb (zc_xh) VALUES (9)"));
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (3, 500)"));
    ASSERT_EQ(tr().commit(), 0);
    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();
    EXPECT_EQ(counters(), (QStringList{"3|500", "5|77", "6|9"}));
    // The next stock row's key follows.
    const CounterDraw draw = sk_draw_ticket_ids(tr(), 2);
    EXPECT_TRUE(draw.ok());
    EXPECT_EQ(draw.first, 78);
    tr().rollback();
}

TEST_F(KeyCounters, ADatabaseWithoutKeysIsLeftToTheFirstDraw)
{
    ASSERT_NO_FATAL_FAILURE(applySchemaUpTo(rt::Schema::builtIn().latestVersion()));
    EXPECT_EQ(counters(), QStringList());
    const CounterDraw draw = sk_draw_ticket_ids(tr(), 3);
    EXPECT_TRUE(draw.ok());
    EXPECT_EQ(draw.first, 1);
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(counters(), QStringList{"5|3"});
}

}  // namespace
