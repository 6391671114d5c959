// The saves' one commit (shell/savecommit.h) where nothing is in doubt, on
// both backends: a commit that succeeds is stored, one the database refuses
// is not stored without a reconnect or a word of its own; and the history
// probes find the entry a save wrote exactly when its work was committed.
#include "support/businessfixture.h"

#include "runtime/transaction.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <functional>

namespace {

class SaveCommit : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, flow_id) "
                            "VALUES (7, '999', '0023000007', 'S', 70)"));
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no) "
                            "VALUES (70, 7, '999', '0023000007')"));
        ASSERT_COMMITS(tr());
    }
    // Whether the probe finds a row, read afresh.
    bool finds(const SaveProbe& probe)
    {
        std::vector<rt::Value> row;
        const long code = tr().selectInto(probe.sql, probe.args, row);
        EXPECT_NE(code, -1) << probe.sql.toStdString() << ": " << tr().sqlErrText().toStdString();
        tr().rollback();
        return code == 0;
    }
};

TEST_F(SaveCommit, ACommitThatSucceedsOrIsRefusedSaysSoWithoutLookingFurther)
{
    exec(QStringLiteral("CREATE TABLE part (id INTEGER PRIMARY KEY, ticket_id INTEGER REFERENCES ticket (tkt_id) "
                        "DEFERRABLE INITIALLY DEFERRED)"));
    ASSERT_COMMITS(tr());
    const SaveProbe probe{QStringLiteral("SELECT id FROM part"), {}, QStringLiteral("《票号查询》")};
    const qint64 handle = tr().dbHandle();
    {
        rt::TransactionScope scope(trans());
        exec(QStringLiteral("INSERT INTO part (id, ticket_id) VALUES (1, 7)"));
        EXPECT_EQ(shell_commit_save(scope, trans(), probe), SaveOutcome::Stored);
        EXPECT_TRUE(scope.committed());
    }
    {
        rt::TransactionScope scope(trans());
        exec(QStringLiteral("INSERT INTO part (id, ticket_id) VALUES (2, 99)"));
        EXPECT_EQ(shell_commit_save(scope, trans(), probe), SaveOutcome::NotStored);
        EXPECT_FALSE(trans().commitInDoubt());
        EXPECT_NE(trans().sqlDbCode(), 10025) << "the database's own refusal stays readable";
        EXPECT_FALSE(scope.committed()) << "left open for the caller's rollback";
    }
    EXPECT_EQ(tr().dbHandle(), handle) << "no reconnect";
    EXPECT_TRUE(messages().empty());
    std::vector<rt::Value> row;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT count(*) FROM part"), {}, row));
    EXPECT_EQ(row.at(0).toLong(), 1);
}

TEST_F(SaveCommit, AHistoryProbeFindsTheEntryWrittenOnceItIsCommitted)
{
    struct History {
        const char* what;
        std::function<qint16(const QString& emp)> write;
        std::function<SaveProbe()> probe;
    };
    const QString check = QStringLiteral("《票号历史查询》查看%1");
    const History histories[] = {
        {"the sale history", [](const QString& emp) { return pf_tkt_log(70, QStringLiteral("SK"), emp); },
         [&] { return shell_sale_log_probe(trans(), 70, check); }},
        {"the stock history", [](const QString& emp) { return pf_tkt_status_log(7, QStringLiteral("ASET"), emp, {}); },
         [&] { return shell_stock_log_probe(trans(), 7, check); }},
    };
    for (const History& h : histories) {
        SCOPED_TRACE(h.what);
        SaveProbe rolledBack, committed;
        {
            rt::TransactionScope scope(trans());
            ASSERT_EQ(h.write(QStringLiteral("E02")), 1);
            rolledBack = h.probe();
        }
        {
            rt::TransactionScope scope(trans());
            ASSERT_EQ(h.write(QStringLiteral("E01")), 1);
            committed = h.probe();
            ASSERT_DB_OK(trans(), scope.commit());
        }
        EXPECT_EQ(committed.check, QStringLiteral("《票号历史查询》查看票证号 999 票号 0023000007"));
        ASSERT_FALSE(committed.sql.isEmpty());
        EXPECT_TRUE(finds(committed));
        // Another entry after it changes nothing for this one; the entry that
        // was rolled back is not found, though its number is taken since.
        ASSERT_EQ(h.write(QStringLiteral("E01")), 1);
        ASSERT_COMMITS(tr());
        EXPECT_TRUE(finds(committed));
        EXPECT_FALSE(finds(rolledBack));
    }
    EXPECT_TRUE(shell_stock_log_probe(trans(), 0, check).sql.isEmpty()) << "no entry: nothing to look for";
}

}  // namespace
