// The start-up of the application object: the splash, the connection loop
// with the database-server dialog (real widgets) on the test's backend, the
// schema brought up to date, and the program's end when a dialog is
// cancelled or another copy runs.
#include "shell_fixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/schema.h"
#include "runtime/ui/windows.h"
#include "shell/a_orvex.h"
#include "shell/w_set_dbserver.h"
#include "shell/w_title.h"
#include "support/runtimefolder.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Step = std::function<void(w_set_dbserver*)>;

class StartUp : public testsupport::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(dir_.isValid());
        config_ = std::make_unique<ScopedEnv>("TICKETRY_CONFIG_DIR", dir_.filePath(QStringLiteral("config")));
        data_ = std::make_unique<ScopedEnv>("TICKETRY_DATA_DIR", dir_.filePath(QStringLiteral("data")));
        rt::setRegistryFile(dir_.filePath(QStringLiteral("config/registry.ini")));
        // The login of the test's database (PostgreSQL); the embedded file needs none.
        ASSERT_EQ(rt::writePrivateFile(dir_.filePath(QStringLiteral("config/database.ini")),
                                       QStringLiteral("[database]\ndatabase=%1\nlogid=%2\nlogpass=%3\n")
                                           .arg(tr().database(), tr().logId(), tr().logPass())
                                           .toUtf8()),
                  1);
        gnv_app->of_set_dberrorlogsvr(true);
        app_ = qobject_cast<a_orvex*>(rt::create(QStringLiteral("a_orvex")));
        ASSERT_TRUE(app_);
        ASSERT_TRUE(sqlca && sqlca != &trans()) << "the application object makes its own sqlca";
    }
    void TearDown() override
    {
        if (rt::isValid(app_.data()))
            rt::destroy(app_.data());
        rt::setRegistryFile(QString());
        data_.reset();
        config_.reset();
        ShellTest::TearDown();
    }

    // The good server of the backend: a new embedded file in the data folder,
    // or the test's PostgreSQL server.
    QString goodServer() { return isPg() ? tr().serverName() : QStringLiteral("ticketry.db"); }

    // The good server's database emptied (PostgreSQL; the embedded file does
    // not exist yet), then `sql` run there and committed.
    void prepareGoodDatabase(const QString& sql = {})
    {
        if (isPg()) {
            tr().setAutoCommit(true);
            ASSERT_EQ(tr().executeImmediate(QStringLiteral("DROP SCHEMA public CASCADE")), 0);
            ASSERT_EQ(tr().executeImmediate(QStringLiteral("CREATE SCHEMA public")), 0);
            if (!sql.isEmpty()) {
                ASSERT_EQ(tr().executeImmediate(sql), 0) << tr().sqlErrText().toStdString();
            }
            tr().setAutoCommit(false);
        } else if (!sql.isEmpty()) {
            rt::Transaction t;
            t.setServerName(goodServer());
            ASSERT_EQ(t.connect(), 0) << t.sqlErrText().toStdString();
            ASSERT_EQ(t.executeImmediate(sql), 0) << t.sqlErrText().toStdString();
            ASSERT_EQ(t.commit(), 0);
        }
    }

    static void storeServer(const QString& server)
    {
        ASSERT_EQ(rt::registrySet(a_orvex::kDbServerKey, a_orvex::kDbServerValue, server), 1);
    }

    // Answers the database-server dialog each time it opens with the next
    // step; dialogs() counts the openings.
    void expectDialogs(std::vector<Step> steps)
    {
        steps_ = std::move(steps);
        dialogs_ = 0;
        armNext();
    }
    int dialogs() const { return dialogs_; }

    static void enter(w_set_dbserver* d, const QString& server)
    {
        QLineEdit* e = d->sle_1->lineEdit();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, server);
        QTest::mouseClick(d->cb_ok->widget(), Qt::LeftButton);
    }
    static void cancel(w_set_dbserver* d) { QTest::mouseClick(d->cb_cancel->widget(), Qt::LeftButton); }

    QString dbErrorLog() const { return QString::fromLocal8Bit(getFile(appFolder() + QStringLiteral("dberror1.log"))); }
    std::vector<QString> shownTexts() const
    {
        std::vector<QString> texts;
        for (const auto& m : messages())
            texts.push_back(m.title + QLatin1Char('|') + m.text);
        return texts;
    }

    QTemporaryDir dir_;
    QPointer<a_orvex> app_;

private:
    void armNext()
    {
        if (std::size_t(dialogs_) >= steps_.size())
            return;
        ui.when(
            [this] {
                rt::ui::Window* w = rt::ui::findOpenWindow(QStringLiteral("w_set_dbserver"));
                return w && w != lastDialog_.data();
            },
            [this] {
                auto* d = qobject_cast<w_set_dbserver*>(rt::ui::findOpenWindow(QStringLiteral("w_set_dbserver")));
                lastDialog_ = d;
                const Step step = steps_[std::size_t(dialogs_++)];
                armNext();
                step(d);
            });
    }

    std::unique_ptr<ScopedEnv> config_;
    std::unique_ptr<ScopedEnv> data_;
    std::vector<Step> steps_;
    int dialogs_ = 0;
    QPointer<rt::ui::Window> lastDialog_;
};

const QString kFailed = QStringLiteral("错误信息|连接数据库失败！！！");

}  // namespace

TEST_F(StartUp, WithoutAServerTheDialogComesFirstThenTheConnectionBringsTheSchemaUpToDate)
{
    prepareGoodDatabase();
    app_->of_set_sqlca();
    expectDialogs({[&](w_set_dbserver* d) {
        EXPECT_EQ(d->sle_1->text(), QString());
        EXPECT_FALSE(d->cb_ok->isEnabled());
        enter(d, goodServer());
    }});
    ASSERT_TRUE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 1);
    EXPECT_TRUE(messages().empty()) << "no message before the first attempt";

    EXPECT_TRUE(sqlca->of_is_connected());
    EXPECT_FALSE(sqlca->autoCommit());
    EXPECT_EQ(sqlca->dbParm(), QString());
    EXPECT_EQ(sqlca->serverName(), goodServer());
    EXPECT_FALSE(sqlca->inTransaction()) << "the upgrade is committed";
    EXPECT_EQ(rt::Schema::currentVersion(*sqlca), rt::Schema::builtIn().latestVersion());
    if (!isPg()) {
        EXPECT_TRUE(QFile::exists(rt::dataFolder() + QStringLiteral("ticketry.db")));
    }
}

TEST_F(StartUp, EachFailedAttemptShowsTheMessageThenTheDialogUntilAGoodName)
{
    prepareGoodDatabase();
    // Blanks around the stored name are not part of it; a stored name that is
    // no server and a missing file outside the data folder both fail. The
    // dialog itself takes no name that is no server.
    const QString missingFile = dir_.filePath(QStringLiteral("elsewhere/none.db"));
    storeServer(QStringLiteral("  bad;name  "));
    app_->of_set_sqlca();
    QString firstTried;
    expectDialogs({
        [&](w_set_dbserver* d) {
            firstTried = sqlca->serverName();
            enter(d, QStringLiteral("bad;name"));
            ASSERT_TRUE(rt::isValid(d)) << "refused, the dialog stays";
            enter(d, missingFile);
        },
        [&](w_set_dbserver* d) { enter(d, missingFile); },  // the same again: no limit
        [&](w_set_dbserver* d) { enter(d, goodServer()); },
    });
    ASSERT_TRUE(app_->of_connect_loop());
    EXPECT_EQ(firstTried, QStringLiteral("bad;name"));
    EXPECT_EQ(dialogs(), 3);
    const QString refused = QStringLiteral("错误信息|数据库服务器名无效，请输入数据库文件名或 主机[:端口]！！");
    EXPECT_EQ(shownTexts(), (std::vector<QString>{kFailed, refused, kFailed, kFailed}));
    EXPECT_TRUE(sqlca->of_is_connected());
    EXPECT_FALSE(QFile::exists(missingFile)) << "nothing is created outside the data folder";
    EXPECT_EQ(dbErrorLog().count(QStringLiteral("connect using this;")), 3);
}

TEST_F(StartUp, AFailedSchemaUpgradeCountsAsAFailedConnectionAndCancelEndsTheLoop)
{
    // A table in the way of the first migration.
    prepareGoodDatabase(QStringLiteral("CREATE TABLE employee (other_column integer)"));
    storeServer(goodServer());
    app_->of_set_sqlca();
    expectDialogs({[&](w_set_dbserver* d) {
        EXPECT_EQ(d->sle_1->text(), goodServer());
        cancel(d);
    }});
    EXPECT_FALSE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(shownTexts(), std::vector<QString>{kFailed});
    EXPECT_FALSE(sqlca->of_is_connected()) << "disconnected after the failure";
    EXPECT_TRUE(dbErrorLog().contains(QStringLiteral("upgrade schema using this;")));
}

TEST_F(StartUp, TheLoginCountsOnlyAnOkAndTheLayoutServiceWaitsForIt)
{
    // Whatever login dialog there is, closed without logging in; none is a cancel too.
    ui.soon([] {
        if (rt::ui::Window* login = rt::ui::findOpenWindow(QStringLiteral("w_login")))
            rt::ui::close(login);
    });
    EXPECT_FALSE(app_->of_login());
    EXPECT_FALSE(gnv_app->of_is_dwprivatesvr());
}

TEST_F(StartUp, TheSplashIsACentredPictureWithoutFrame)
{
    app_->of_open_title();
    rt::ui::Window* title = app_->titleWindow();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("logo"));
    EXPECT_TRUE(title->widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(title->width(), 2199);
    EXPECT_EQ(title->height(), 1068);
    EXPECT_EQ(title->x(), (rt::ui::pixelsToUnitsX(rt::ui::screenWidth()) - 2199) / 2);
    EXPECT_EQ(title->y(), (rt::ui::pixelsToUnitsY(rt::ui::screenHeight()) - 1068) / 2);
    auto* w = qobject_cast<w_title*>(title);
    ASSERT_TRUE(w && w->p_1);
    auto* picture = qobject_cast<QLabel*>(w->p_1->widget());
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->pixmap().isNull());
    rt::ui::close(title);
}

TEST_F(StartUp, ACancelledServerDialogEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    expectDialogs({[this](w_set_dbserver* d) {
        cancel(d);
        // Any window the start-up opens after the cancel ends the copy with another code.
        ui.when(
            [] {
                return rt::ui::findOpenWindow(QStringLiteral("w_set_dbserver"))
                       || rt::ui::findOpenWindow(QStringLiteral("w_login"));
            },
            [] { std::_Exit(3); });
    }});
    EXPECT_EXIT(app_->open(QString()), ::testing::ExitedWithCode(0), "");
}

TEST_F(StartUp, ASecondCopyIsToldAndEndsBeforeTheSplash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    EXPECT_EXIT(
        {
            gnv_app->of_set_startoncesvr(true);  // the first copy, as far as the mutex knows
            qarn_set_messagebox_hook([](n_msgattributes& box) {
                const bool splash = rt::ui::findOpenWindow(QStringLiteral("w_title")) != nullptr;
                std::fprintf(stderr, "%s splash=%d\n", qUtf8Printable(box.is_text), int(splash));
            });
            app_->open(QString());
        },
        ::testing::ExitedWithCode(0), "本系统已经启动！！！ splash=0");
}
