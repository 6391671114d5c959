// The standard sqlite3 shell on a database file the program made: it checks
// it (integrity_check, quick_check), reads it, writes an amount (or refuses
// one that does not fit, cleanly) and backs it up, and the program opens the
// copy. Before migration 0026 the shell stopped at the program's own
// function in the stored checks.
#include "support/tempfolder.h"
#include "support/dbfixture.h"

#include "runtime/decimal.h"
#include "runtime/schema.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using rt::Value;
using testsupport::DbTest;

namespace {

struct ShellRun {
    int exitCode = -1;
    bool crashed = true;  // ended by a signal (or never started)
    QString out, err;
};

// A file name as one argument of a dot command: between double quotes, in
// which the shell reads a backslash escape (a quote or backslash of the
// name kept as it stands).
QString dotArgument(const QString& path)
{
    QString e = path;
    e.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + e + QLatin1Char('"');
}

class SqliteShell : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        if (isPg())
            GTEST_SKIP() << "the SQLite file only";
        shell_ = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        ASSERT_FALSE(shell_.isEmpty()) << "the sqlite3 shell is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(testsupport::madeFolder(home_));
    }

    // The shell run on `file` with one SQL text (or dot command), no start-up
    // file of the user's.
    ShellRun run(const QString& file, const QString& sql)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        p.setProcessEnvironment(env);
        p.start(shell_, {QStringLiteral("-batch"), QStringLiteral("-bail"), file, sql});
        ShellRun r;
        if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("did not run to its end");
            return r;
        }
        r.crashed = p.exitStatus() != QProcess::NormalExit;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    Value stored(const QString& sql)
    {
        std::vector<Value> row;
        EXPECT_DB_OK(tr(), tr().selectInto(sql, {}, row));
        tr().rollback();
        return row.empty() ? Value() : row[0];
    }

    QString shell_;
    QTemporaryDir home_;
};

}  // namespace

TEST_F(SqliteShell, ChecksReadsWritesAndBacksUpTheProgramsFile)
{
    const QString file = databaseForPeer();
    // A database of the migrations before 0026: its checks call the
    // program's function, which the shell does not have.
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(25));
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, tkt_profit) "
                        "VALUES (1, '999', '1000000001', 'S', 94.5)"));
    exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, tkt_no, sale_fare, refund_back, bsp_comm_rate) "
                        "VALUES (10, 1, '1000000001', 1000, 0, 0.035)"));
    ASSERT_COMMITS(tr());
    const ShellRun old = run(file, QStringLiteral("PRAGMA quick_check;"));
    EXPECT_FALSE(old.crashed);
    EXPECT_TRUE((old.out + old.err).contains(QStringLiteral("rt_decimal_fits")))
        << old.out.toStdString() << old.err.toStdString();

    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();

    for (const char* check : {"PRAGMA integrity_check;", "PRAGMA quick_check;"}) {
        const ShellRun r = run(file, QString::fromLatin1(check));
        EXPECT_FALSE(r.crashed) << check;
        EXPECT_EQ(r.exitCode, 0) << check << " " << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("ok\n")) << check << " " << r.err.toStdString();
    }

    // Read and written from the shell: an amount that fits is stored, one
    // with a place too many or too large is refused by its check, cleanly.
    ShellRun r = run(file, QStringLiteral("SELECT tkt_no, tkt_profit FROM ticket;"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1000000001|94.5\n"));
    r = run(file, QStringLiteral("UPDATE ticket SET tkt_profit = 12.34 WHERE tkt_id = 1; "
                                 "UPDATE tick_saled SET refund_back = refund_back + 0.1 + 0.2 WHERE flow_id = 10;"));
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT tkt_profit FROM ticket")).toDecimal(), *rt::Decimal::parse("12.34"));
    EXPECT_EQ(stored(QStringLiteral("SELECT refund_back FROM tick_saled")).toDecimal(), *rt::Decimal::parse("0.3"));
    for (const char* refused : {"UPDATE tick_saled SET refund_back = 12.345 WHERE flow_id = 10;",
                                "UPDATE tick_saled SET refund_back = 10000000000000 WHERE flow_id = 10;",
                                "UPDATE tick_saled SET bsp_comm_rate = 0.0351 WHERE flow_id = 10;",
                                "UPDATE ticket SET tkt_profit = 'abc' WHERE tkt_id = 1;"}) {
        r = run(file, QString::fromLatin1(refused));
        EXPECT_FALSE(r.crashed) << refused;
        EXPECT_NE(r.exitCode, 0) << refused;
        EXPECT_LT(r.exitCode, 128) << refused;
        EXPECT_TRUE(r.err.contains(QStringLiteral("CHECK constraint failed"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("__decimal"))) << r.err.toStdString();
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT refund_back FROM tick_saled")).toDecimal(), *rt::Decimal::parse("0.3"));
    EXPECT_EQ(stored(QStringLiteral("SELECT bsp_comm_rate FROM tick_saled")).toDecimal(), *rt::Decimal::parse("0.035"));
    EXPECT_EQ(stored(QStringLiteral("SELECT tkt_profit FROM ticket")).toDecimal(), *rt::Decimal::parse("12.34"));

    // A copy by the shell's backup, checked by the shell and opened by the program.
    QTemporaryDir copies;
    ASSERT_TRUE(testsupport::madeFolder(copies));
    const QString copy = copies.filePath(QStringLiteral("copy.db"));
    r = run(file, QStringLiteral(".backup ") + dotArgument(copy));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(copy));
    r = run(copy, QStringLiteral("PRAGMA integrity_check;"));
    EXPECT_EQ(r.out, QStringLiteral("ok\n")) << r.err.toStdString();
    rt::Transaction other;
    other.setDbms(QStringLiteral("MSS Microsoft SQL Server 6.x"));
    other.setServerName(copy);
    ASSERT_DB_OK(other, other.connect());
    EXPECT_EQ(rt::Schema::builtIn().upgrade(other), 0) << "nothing to do";
    std::vector<Value> row;
    ASSERT_DB_OK(other, other.selectInto(QStringLiteral("SELECT tkt_profit FROM ticket WHERE tkt_id = 1"), {}, row));
    EXPECT_EQ(row[0].toDecimal(), *rt::Decimal::parse("12.34"));
    other.disconnect();
}
