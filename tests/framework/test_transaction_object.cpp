// The framework's transaction object: statements connected and not, what
// reaches the database-error log, its name, copying its settings and its
// destruction.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_tr.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "support/sheetfixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

// A transaction that notes the connection around the framework's
// destructor handler, which it extends.
class observed_n_tr : public n_tr {
    Q_OBJECT
public:
    using n_tr::n_tr;
    // Static because the object is gone by the time the test reads them. Both flags start at the
    // opposite of the expected result, so a handler that never ran fails the test.
    static inline bool connectedAtDestructor = false;
    static inline bool connectedAfterDestructor = true;
    // An ordinary method called during rt::destroy, not the C++ destructor. Q_INVOKABLE makes it
    // reachable through the meta-object, which is why the class needs Q_OBJECT and this source
    // includes its own moc output at the end.
    Q_INVOKABLE qint32 destructor()
    {
        connectedAtDestructor = of_is_connected();
        // The base handler has to be called explicitly, between the two readings: it ends the open
        // work and disconnects.
        const qint32 result = n_tr::destructor();
        connectedAfterDestructor = of_is_connected();
        return result;
    }
};

namespace {

// Runs the tests against the sheet fixture's own transaction, trans(), and one small table.
// Results are judged from outside the object under test: committed rows through a second
// connection, failures through the log file.
class TransactionObject : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE tr_item (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        ASSERT_COMMITS(tr());
        // The log must be switched on, or the checks that no log file exists would prove nothing.
        gnv_app->of_set_dberrorlogsvr(true);
        ASSERT_TRUE(gnv_app->of_is_dberrorlogsvr());
    }

    // The file holds GBK bytes, so they are converted before being compared with Chinese text. An
    // unreadable file gives a null string, in which no expected text is found.
    QString log() const
    {
        QByteArray bytes;
        return rt::readWholeFile(appFolder() + QStringLiteral("dberror1.log"), bytes) ? rt::fromGbk(bytes) : QString();
    }
    long storedRows()
    {
        // A separate connection counts what was really committed, not work still open on the
        // transaction under test.
        auto other = connectAnother();
        std::vector<rt::Value> out;
        EXPECT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT COUNT(*) FROM tr_item"), {}, out));
        // -1 means that the count could not be read, which keeps it apart from an empty table's 0.
        return out.empty() ? -1 : long(out[0].toLong());
    }
    // A fresh n_tr (or descendant) with the settings of the test's
    // transaction, connected.
    template <class T = n_tr> T* connectedCopy()
    {
        // The caller owns the result and destroys it.
        T* copy = rt::create<T>();
        EXPECT_EQ(trans().of_copyto(copy), 1);
        // of_copyto() hands over settings but no connection, so the copy opens its own.
        EXPECT_DB_OK(*copy, copy->of_connect());
        return copy;
    }
};

TEST_F(TransactionObject, NotConnectedRunsNothingAndLogsNothing)
{
    n_tr* idle = rt::create<n_tr>();
    EXPECT_FALSE(idle->of_is_connected());
    // Rollback answers -10 without a connection, where commit and execute answer -1.
    EXPECT_EQ(idle->of_rollback(), -10);
    EXPECT_EQ(idle->of_commit(), -1);
    EXPECT_EQ(idle->of_execute(QStringLiteral("DELETE FROM tr_item")), -1);
    EXPECT_EQ(idle->of_execute(QStringLiteral("DELETE FROM tr_item WHERE id = ?"), {1}), -1);
    EXPECT_EQ(idle->sqlCode(), 0) << "no statement ran";
    EXPECT_FALSE(QFileInfo::exists(appFolder() + QStringLiteral("dberror1.log")));
    rt::destroy(idle);
}

TEST_F(TransactionObject, ConnectedStatementsAnswerTheirCodeAndLogFailuresWithPlaceholders)
{
    EXPECT_TRUE(trans().of_is_connected());
    EXPECT_DB_OK(trans(), trans().of_execute(QStringLiteral("INSERT INTO tr_item (id, name) VALUES (1, 'a')")));
    EXPECT_DB_OK(trans(), trans().of_execute(QStringLiteral("INSERT INTO tr_item (id, name) VALUES (?, ?)"), {2, "b"}));
    EXPECT_DB_OK(trans(), trans().of_commit());
    EXPECT_EQ(storedRows(), 2);
    EXPECT_FALSE(QFileInfo::exists(appFolder() + QStringLiteral("dberror1.log"))) << "success logs nothing";

    const QString insert = QStringLiteral("INSERT INTO tr_item (id, name) VALUES (?, ?)");
    // Id 1 was committed above, so the primary key refuses this row.
    EXPECT_EQ(trans().of_execute(insert, {1, "secret-value"}), -1);
    EXPECT_EQ(trans().sqlDbCode(), 2627);
    // Ends the failed work before the next statement is tried.
    EXPECT_DB_OK(trans(), trans().of_rollback());
    EXPECT_EQ(trans().of_execute(QStringLiteral("DELETE FROM no_such_table")), -1);
    EXPECT_DB_OK(trans(), trans().of_rollback());

    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("事务名称：sqlca\r\n错误代码：2627\r\n")));
    // The log keeps the question marks of the statement; the bound value must not appear in it, as
    // checked below.
    EXPECT_TRUE(text.contains(QStringLiteral("sql 语法：execute immediate ") + insert + QStringLiteral(" using this;")));
    EXPECT_TRUE(text.contains(QStringLiteral("sql 语法：execute immediate DELETE FROM no_such_table using this;")));
    EXPECT_FALSE(text.contains(QStringLiteral("secret-value")));

    // A connect that fails is logged under its own text.
    n_tr* wrong = rt::create<n_tr>();
    // Folders cannot be created under /proc, so this connect fails whatever rights the test runs
    // with.
    wrong->setServerName(QStringLiteral("/proc/no-such-folder/x.db"));
    EXPECT_EQ(wrong->of_connect(), -1);
    // The log is read again, because text was taken before this failure.
    EXPECT_TRUE(log().contains(QStringLiteral("sql 语法：connect using this;")));
    rt::destroy(wrong);
}

TEST_F(TransactionObject, NameFallsBackToTheClassName)
{
    n_tr* t = rt::create<n_tr>();
    EXPECT_EQ(t->of_get_name(), QStringLiteral("n_tr"));
    t->of_set_name(QStringLiteral("sqlca"));
    EXPECT_EQ(t->of_get_name(), QStringLiteral("sqlca"));
    t->of_set_name(QStringLiteral(""));
    EXPECT_EQ(t->of_get_name(), QStringLiteral("n_tr"));
    // A null name is not treated like an empty one: "" falls back to the class name, while null is
    // returned as null.
    t->of_set_name(QString());
    EXPECT_TRUE(t->of_get_name().isNull());
    rt::destroy(t);
}

TEST_F(TransactionObject, CopyTakesSettingsFlagAndNameButNotTheConnection)
{
    EXPECT_EQ(trans().of_copyto(nullptr), -1);

    trans().setDbParm(QStringLiteral("parm"));
    trans().setLock(QStringLiteral("RC"));
    trans().of_set_autorollback(false);
    // A deliberate failure, so that the copied SQL codes and error text are not just the defaults
    // of a new object.
    ASSERT_EQ(trans().execute(QStringLiteral("DELETE FROM no_such_table")), -1);
    n_tr* copy = rt::create<n_tr>();
    EXPECT_EQ(trans().of_copyto(copy), 1);
    EXPECT_FALSE(copy->of_is_connected());
    // The names must match declared properties exactly: an unknown name gives an invalid value on
    // both sides, and the two would compare equal.
    for (const char* property : {"DBMS", "Database", "LogId", "LogPass", "ServerName", "UserId", "DBPass", "Lock",
                                 "DBParm", "AutoCommit", "SQLCode", "SQLDBCode", "SQLNRows", "SQLErrText",
                                 "SQLReturnData"})
        EXPECT_EQ(copy->property(property), trans().property(property)) << property;
    EXPECT_FALSE(copy->of_get_autorollback());
    EXPECT_EQ(copy->of_get_name(), QStringLiteral("sqlca"));
    EXPECT_DB_OK(*copy, copy->of_connect()) << "the settings reach the same database";
    EXPECT_DB_OK(*copy, copy->of_rollback());

    // Without a name of its own the source hands on none.
    n_tr* unnamed = rt::create<n_tr>();
    // Gives the target a name first, so that the copy can be seen to overwrite it.
    copy->of_set_name(QStringLiteral("other"));
    EXPECT_EQ(unnamed->of_copyto(copy), 1);
    // The source's stored empty name is copied, not the "n_tr" that of_get_name() would answer for
    // it.
    EXPECT_EQ(copy->is_name, QStringLiteral(""));
    EXPECT_EQ(copy->of_get_name(), QStringLiteral("n_tr"));
    // Puts the shared transaction back to rolling back automatically and ends the work left by the
    // failed statement.
    trans().of_set_autorollback(true);
    trans().rollback();
    rt::destroy(unnamed);
    rt::destroy(copy);
}

TEST_F(TransactionObject, DestructionEndsOpenWorkByTheFlagAndDisconnects)
{
    n_tr* rolling = connectedCopy();
    rolling->of_set_autorollback(true);
    // Left uncommitted on purpose, so that the destruction has to decide what becomes of the row.
    ASSERT_DB_OK(*rolling,
                 rolling->of_execute(QStringLiteral("INSERT INTO tr_item (id, name) VALUES (?, ?)"), {1, "gone"}));
    EXPECT_TRUE(rt::destroy(rolling));
    EXPECT_EQ(storedRows(), 0);

    // The destruction's platform step leaves the connection to the
    // destructor handler, which commits on it and then disconnects.
    auto* committing = connectedCopy<observed_n_tr>();
    committing->of_set_autorollback(false);
    ASSERT_DB_OK(*committing,
                 committing->of_execute(QStringLiteral("INSERT INTO tr_item (id, name) VALUES (?, ?)"), {2, "kept"}));
    // Set again to the opposite of what is expected, so that values from an earlier destruction
    // cannot pass the checks.
    observed_n_tr::connectedAtDestructor = false;
    observed_n_tr::connectedAfterDestructor = true;
    EXPECT_TRUE(rt::destroy(committing));
    EXPECT_TRUE(observed_n_tr::connectedAtDestructor);
    EXPECT_FALSE(observed_n_tr::connectedAfterDestructor);
    // Only "kept" is stored; "gone" was rolled back with the first copy.
    EXPECT_EQ(storedRows(), 1);

    // Not connected: nothing runs, nothing is logged.
    n_tr* idle = rt::create<n_tr>();
    EXPECT_TRUE(rt::destroy(idle));
    EXPECT_FALSE(QFileInfo::exists(appFolder() + QStringLiteral("dberror1.log")));
}

}  // namespace

#include "test_transaction_object.moc"
