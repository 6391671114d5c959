// The two log viewers on real windows: each shows its log file of the
// application folder read-only (a name that is no log of the program: the
// refusal), leaves the disk-file service as it found it, closes itself
// without an application manager, and lays its text out over the workspace
// after every resize.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework-ext/w_view_dberrorlog.h"
#include "framework-ext/w_view_errorlog.h"
#include "framework/app/qarn_globals.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "runtime/ui/windows.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

// One viewer under test. The file name is looked up in the application folder; each has exactly
// one digit 1, which the first test replaces with 2 to name the older log.
struct Viewer {
    const char* className;
    const char* title;
    const char* file;
};
const Viewer kViewers[] = {
    {"w_view_errorlog", "应用错误日志查看", "error1.log"},
    {"w_view_dberrorlog", "数据库错误日志查看", "dberror1.log"},
};

// The two viewers are separate classes that each declare their own mle_1, so each needs its own
// cast. Null for other windows, or when w itself is null.
u_mle* textOf(Window* w)
{
    if (auto* v = qobject_cast<qarn_w_view_errorlog*>(w))
        return v->mle_1;
    if (auto* v = qobject_cast<qarn_w_view_dberrorlog*>(w))
        return v->mle_1;
    return nullptr;
}

// Runs each test with a fresh application manager and with the application folder pointing at the
// test's temporary folder.
class LogViewer : public TempFolderTest {
protected:
    void setUpFixture() override
    {
        // First, because the next line reads dir_. The folder is then given with its closing
        // slash.
        TempFolderTest::setUpFixture();
        rt::setAppFolder(dir_.path() + QLatin1Char('/'));
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(rt::isValid(gnv_app));
    }
    void TearDown() override
    {
        // Windows go before the manager, so that no viewer is left open without one.
        for (Window* w : openWindows())
            close(w);
        // The test without a manager has already destroyed it; this check keeps it from being
        // destroyed twice.
        if (gnv_app)
            rt::destroy(gnv_app.data());
        rt::setAppFolder(QString());
    }
};

}  // namespace

TEST_F(LogViewer, ShowsItsLogFileReadOnly)
{
    // Written to disk as GBK and compared as Unicode below, so the viewer has to decode the file
    // and keep its line breaks.
    const QString entry = QStringLiteral("----- 2024/05/06  10:11:12 -----\r\n错误类别：error\r\n错 误 号：13");
    for (const Viewer& v : kViewers) {
        SCOPED_TRACE(v.className);
        put(path(v.file), rt::toGbk(entry));
        // error1.log gives error2.log and dberror1.log gives dberror2.log. Reading the wrong one
        // of the pair would fail the text comparison.
        put(path(QString::fromLatin1(v.file).replace('1', '2')), "the older log, never shown");
        Window* w = open(QString::fromLatin1(v.className));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text(), QString::fromUtf8(v.title));
        u_mle* mle = textOf(w);
        ASSERT_NE(mle, nullptr);
        EXPECT_EQ(mle->text(), entry);
        EXPECT_TRUE(mle->hScrollBar() && mle->vScrollBar());

        // The operator can select but not change the text.
        mle->setFocus();
        // The keys are sent straight to the inner text widget, so the unchanged text below comes
        // from the control refusing them, not from keys that went elsewhere.
        testsupport::keyClicks(mle->widget(), "x");
        testsupport::keyClick(mle->widget(), Qt::Key_Delete);
        EXPECT_EQ(mle->text(), entry);
        close(w);
    }
}

TEST_F(LogViewer, MissingOrEmptyFileShowsAnEmptyPage)
{
    for (const Viewer& v : kViewers) {
        SCOPED_TRACE(v.className);
        // The missing file has to come first: the second pass creates the file, and it then stays
        // in the folder.
        for (bool exists : {false, true}) {
            if (exists)
                put(path(v.file), QByteArray());
            Window* w = open(QString::fromLatin1(v.className));
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(textOf(w)->text().isEmpty());
            close(w);
        }
    }
}

// A log name the program does not read shows why, never what lies behind it.
TEST_F(LogViewer, ANameThatIsNoLogOfTheProgramShowsTheRefusal)
{
    // A second temporary folder, so that the link's target lies outside the application folder.
    QTemporaryDir outside;
    ASSERT_TRUE(testsupport::madeFolder(outside));
    const QString users = outside.path() + QStringLiteral("/diary.txt");
    put(users, "the user's diary");
    // The link has the name the viewer expects, but its content is the diary outside. A check of
    // the name alone would let it through.
    ASSERT_TRUE(QFile::link(users, path("error1.log")));
    // A log far over what a viewer reads: refused by its size, never read.
    QFile big(path("dberror1.log"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 64 << 20 is 67,108,864 bytes. resize() sets the length without the test having to write the
    // content.
    ASSERT_TRUE(big.resize(qint64(64) << 20));
    big.close();
    for (const Viewer& v : kViewers) {
        SCOPED_TRACE(v.className);
        Window* w = open(QString::fromLatin1(v.className));
        ASSERT_NE(w, nullptr);
        const QString text = textOf(w)->text();
        // The refusal stands in the text control in place of the log and names the full path. Only
        // 200 characters are printed on failure, since the text could be a whole log.
        EXPECT_TRUE(text.startsWith(QStringLiteral("拒绝"))) << text.left(200).toStdString();
        EXPECT_TRUE(text.contains(path(QString::fromLatin1(v.file)))) << text.left(200).toStdString();
        close(w);
    }
    EXPECT_EQ(get(users), "the user's diary");
}

TEST_F(LogViewer, BorrowsTheDiskFileService)
{
    put(path("error1.log"), "entry");
    Window* w = open(QStringLiteral("w_view_errorlog"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textOf(w)->text(), "entry");
    EXPECT_FALSE(gnv_app->of_is_diskfilesvr());   // switched on for the read only
    close(w);

    gnv_app->of_set_diskfilesvr(true);
    // The guarded pointer goes null if the service is destroyed, so a viewer that replaced it with
    // a new one would fail the comparison below.
    QPointer<rt::Object> service = gnv_app->inv_diskfile.data();
    w = open(QStringLiteral("w_view_errorlog"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textOf(w)->text(), "entry");
    EXPECT_TRUE(gnv_app->of_is_diskfilesvr());
    EXPECT_EQ(gnv_app->inv_diskfile.data(), service.data());   // the same service, left on
    close(w);
}

TEST_F(LogViewer, ClosesItselfWithoutAnApplicationManager)
{
    put(path("error1.log"), "entry");
    rt::destroy(gnv_app.data());
    for (const Viewer& v : kViewers) {
        // Created first and opened as an object, so that the test holds a pointer to watch while
        // the window closes itself during open(), which still answers 1.
        auto* w = qobject_cast<Window*>(rt::create(QString::fromLatin1(v.className)));
        ASSERT_NE(w, nullptr);
        QPointer<Window> guard(w);
        EXPECT_EQ(open(w), 1);
        // The guard is tested first: isValid() may only be given w while the object still exists.
        EXPECT_TRUE(guard.isNull() || !rt::isValid(w)) << v.className;
        EXPECT_TRUE(openWindows().isEmpty());
    }
}

TEST_F(LogViewer, TextFillsTheWorkspaceAfterEveryResize)
{
    for (const Viewer& v : kViewers) {
        SCOPED_TRACE(v.className);
        Window* w = open(QString::fromLatin1(v.className));
        ASSERT_NE(w, nullptr);
        // QSize(0, 0) is null, so the first pass changes no size and checks the layout the window
        // opens with.
        for (QSize size : {QSize(0, 0), QSize(3000, 2000), QSize(1500, 900)}) {
            if (!size.isNull())
                w->setSize(size.width(), size.height());
            testsupport::settle();
            u_mle* mle = textOf(w);
            // A margin of 10 on every side: a workspace 1500 wide gives x 10 and width 1480.
            EXPECT_EQ(QRect(mle->x(), mle->y(), mle->width(), mle->height()),
                      QRect(10, 10, w->workSpaceWidth() - 20, w->workSpaceHeight() - 20))
                << size.width();
        }
        close(w);
    }
}
