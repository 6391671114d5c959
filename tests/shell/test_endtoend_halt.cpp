// An end-to-end run that halts where its test did not expect it ends the
// test program there, naming the test, wherever the halt comes: in the
// start-up's own code (the server dialog cancelled), inside a window's event
// loop, or from a step run by the processEvents with which the splash keeps
// itself drawn while the database is built: the upgrade's progress calls
// the splash back, no event loop of the run's own turning, and the event
// dispatch's frames (Qt's and C's) lie between. Each run is a copy of this
// test program (UnexpectedHaltRun), which must end at once with status 1,
// its test never back from the run and no summary printed.
#include "support/endtoend.h"

#include "runtime/application.h"
#include "shell/w_set_dbserver.h"
#include "shell/w_title.h"

namespace {

class UnexpectedHalt : public testsupport::EndToEndTest {};

TEST_F(UnexpectedHalt, EndsTheTestProgramNamingTheTest)
{
    const struct {
        const char* test;
        int code;
    } cases[] = {
        {"AtTheStartsOwnCode", 0},
        {"InsideAWindowsLoop", 5},
        {"FromTheSplashsProcessEvents", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        const QString test = QStringLiteral("UnexpectedHaltRun.DISABLED_") + QLatin1String(c.test);
        int status = 0;
        const QString out = runCopyOfTest(test, status);
        QStringList wrong;
        if (status != 1)
            wrong << QStringLiteral("it ended with status %1, not 1").arg(status);
        if (testsupport::testEndedAtHalt(out) != test
            || !out.contains(QStringLiteral(": the program ended at rt::halt with status %1,").arg(c.code)))
            wrong << QStringLiteral("it did not name its test and the halt's status %1").arg(c.code);
        if (out.contains(QStringLiteral("[       OK ]")) || out.contains(QStringLiteral("[  FAILED  ]"))
            || out.contains(QStringLiteral("[==========] 1 test from")))
            wrong << QStringLiteral("its test came back from the run, past the halt");
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("; ")).toStdString() << "; the copy said:\n"
                                     << out.toStdString();
    }
}

// The runs, each in a copy started by the test above, on its fresh folders:
// the first run of the program, the server not chosen yet.
class UnexpectedHaltRun : public testsupport::EndToEndTest {
protected:
    void setUpFixture() override
    {
        EndToEndTest::setUpFixture();
        if (qEnvironmentVariableIsEmpty("TICKETRY_TEST_E2E_DIR"))
            GTEST_SKIP() << "started by UnexpectedHalt";
    }
};

// The operator cancels the server dialog (its 取消): the start-up halts with
// status 0 in its own code, after the dialog's loop has ended.
TEST_F(UnexpectedHaltRun, DISABLED_AtTheStartsOwnCode)
{
    ui_.when(
        [] { return ready("w_set_dbserver"); },
        [] { testsupport::mouseClick(qobject_cast<w_set_dbserver*>(shown("w_set_dbserver"))->cb_cancel->widget()); });
    run();
}

// A halt from a step run by the server dialog's own loop.
TEST_F(UnexpectedHaltRun, DISABLED_InsideAWindowsLoop)
{
    ui_.when([] { return ready("w_set_dbserver"); }, [] { rt::halt(5); });
    run();
}

// The splash's line of the database's build is on screen only while the
// splash draws it and lets the events run: the step runs from there.
TEST_F(UnexpectedHaltRun, DISABLED_FromTheSplashsProcessEvents)
{
    ui_.when([] { return ready("w_set_dbserver"); },
             [this] {
                 testsupport::keyClicks(server());
                 pressEnter();  // on to 确定
                 pressEnter();  // 确定
             });
    ui_.when(
        [] {
            auto* splash = qobject_cast<w_title*>(shown("w_title"));
            return splash && splash->st_progress && splash->st_progress->widget()
                   && splash->st_progress->widget()->isVisible()
                   && splash->st_progress->text().startsWith(QStringLiteral("正在升级数据库"));
        },
        [] { rt::halt(7); });
    run();
}

}  // namespace
