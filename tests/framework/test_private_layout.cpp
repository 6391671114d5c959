// The layout-file export and import windows on real widgets: the button's
// state, the messages and the overwrite question (answered through the sheet
// fixture's message recorder), a read-only target replaced, a file the
// layout service would not load refused on import, files that are not the
// program's own refused with the reason, and an operator id that cannot
// stand in a file name.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/w_exportprivate.h"
#include "framework-ext/w_importprivate.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// What a save of the layout service writes for one DataWindow.
const QByteArray kLayout = "[w_main]\nd_fw_layout_no=1\nd_fw_layout_1=DataWindow.zoom='80' #1.X='600'\n"
                           "d_fw_layout_sort=?\n";

class PrivateLayout : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        ASSERT_TRUE(testsupport::madeFolder(away_));
        gnv_app->of_set_userid(QStringLiteral("op01"));
        gnv_app->of_set_dwprivatesvr(true);
    }

    QString local() const { return appFolder() + QStringLiteral("op01.dwp"); }
    QString folder() const { return away_.path(); }   // as the picker may answer it: no final "/"
    QString away() const { return away_.path() + QStringLiteral("/op01.dwp"); }

    // The layout service leaves its file read-only.
    static void put(const QString& file, const QByteArray& bytes)
    {
        rt::setReadOnly(file, false);
        putFile(file, bytes);
    }
    static QByteArray get(const QString& file) { return getFile(file); }

    // Opens the window `name`, runs `drive` on its button, closes it.
    void withWindow(const QString& name, const std::function<void(u_cb*)>& drive)
    {
        testsupport::UiDriver driver;
        driver.onWindow(name, [&](rt::ui::Window* window) {
            QPointer<rt::ui::Window> w(window);
            ASSERT_TRUE(w);
            drive(w->control<u_cb>(QStringLiteral("cb_1")));
            if (w)
                rt::ui::close(w);
        });
        rt::ui::open(name);
    }

    // Clicks the button; the folder picker, if it opens, answers `answer`.
    bool clickAnswering(u_cb* button, const QString& answer)
    {
        testsupport::UiDriver driver;
        bool picked = false;
        driver.onWindow(QStringLiteral("w_getdirectory"), [&](rt::ui::Window* window) {
            picked = true;
            rt::ui::closeWithReturn(window, rt::Value(answer));
        });
        testsupport::mouseClick(button->widget());
        return picked;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.title + QLatin1Char('/') + m.text;
        return out;
    }

    QTemporaryDir away_;
};

}  // namespace

TEST_F(PrivateLayout, TheButtonIsOfferedOnlyWithTheServiceAndAUsableOperatorId)
{
    struct Case {
        const char* userid;
        bool service;
        bool enabled;
    };
    const Case cases[] = {
        {"op01", true, true}, {"op01", false, false}, {"", true, false}, {"../op01", true, false}, {"a/b", true, false},
    };
    for (const char* window : {"w_exportprivate", "w_importprivate"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(window) + " " + c.userid + (c.service ? " on" : " off"));
            gnv_app->of_set_userid(QString::fromLatin1(c.userid));
            gnv_app->of_set_dwprivatesvr(c.service);
            withWindow(QString::fromLatin1(window), [&](u_cb* b) {
                ASSERT_TRUE(b);
                EXPECT_EQ(b->isEnabled(), c.enabled);
            });
        }
    }
}

TEST_F(PrivateLayout, ExportCopiesOutAskingBeforeItReplaces)
{
    withWindow(QStringLiteral("w_exportprivate"), [&](u_cb* b) {
        // Nothing saved yet: said so, and the picker never opens.
        EXPECT_FALSE(clickAnswering(b, folder()));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("提示信息/你无已保存的个性化设置！！！")});

        put(local(), kLayout);
        clearMessages();
        EXPECT_TRUE(clickAnswering(b, QString()));
        EXPECT_TRUE(messages().empty()) << "a cancelled picker ends silently";

        EXPECT_TRUE(clickAnswering(b, QStringLiteral("  ") + folder() + QStringLiteral(" ")));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("提示信息/个性化设置导出成功！！！")});
        EXPECT_EQ(get(away()), kLayout);

        // There now: the question, No leaves the target alone.
        put(away(), "older");
        ASSERT_TRUE(rt::setReadOnly(away(), true));
        clearMessages();
        answerWith({2});
        clickAnswering(b, folder());
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, QStringLiteral("目标路径已有你的个性化设置文件！！！\r\n是否覆盖？"));
        EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
        EXPECT_EQ(messages()[0].buttons, rt::Button::YesNo);
        EXPECT_EQ(messages()[0].defaultButton, 2);
        EXPECT_EQ(get(away()), QByteArray("older"));

        // Yes replaces it, read-only as it is; the button stays for another round.
        clearMessages();
        answerWith({1});
        clickAnswering(b, folder() + QStringLiteral("/"));
        EXPECT_EQ(texts().value(1), QStringLiteral("提示信息/个性化设置导出成功！！！"));
        EXPECT_EQ(get(away()), kLayout);
        EXPECT_TRUE(b->isEnabled());
    });
}

TEST_F(PrivateLayout, ImportTakesInOnlyAFileTheLayoutServiceWouldLoad)
{
    put(local(), "mine");
    withWindow(QStringLiteral("w_importprivate"), [&](u_cb* b) {
        // Another operator's file does not count.
        put(away_.path() + QStringLiteral("/op02.dwp"), kLayout);
        EXPECT_TRUE(clickAnswering(b, folder()));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("提示信息/所选择的路径无你的个性化设置文件！！！")});

        // Tampered files fail as a failed copy, without a question, and change nothing.
        const QByteArray tampered[] = {
            "[w_main]\nd_fw_layout_no=1\nd_fw_layout_1=DataWindow.Table.Select='select 1'\n",
            "[w_main]\nd_fw_layout_no=1\nd_fw_layout_1=DataWindow.zoom='80'\nd_fw_layout_sort=nosuchcolumn A\n",
            "[w_main]\nd_fw_layout_no=2\nd_fw_layout_1=DataWindow.zoom='80'\n",
            "[w_main]\nd_fw_layout_no=1\nd_fw_layout_1=DataWindow.zoom='80'\nsomething=else\n",
        };
        for (const QByteArray& bytes : tampered) {
            SCOPED_TRACE(bytes.toStdString());
            put(away(), bytes);
            clearMessages();
            EXPECT_TRUE(clickAnswering(b, folder()));
            EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息/个性化设置导入失败！！！")});
            EXPECT_EQ(get(local()), QByteArray("mine"));
        }

        // A sound file: the question about the local one, No keeps it, Yes replaces it.
        put(away(), kLayout);
        ASSERT_TRUE(rt::setReadOnly(local(), true));
        clearMessages();
        answerWith({2});
        clickAnswering(b, folder());
        EXPECT_EQ(texts(), QStringList{QStringLiteral("提示信息/本机已有你的个性化设置文件！！！\r\n是否覆盖？")});
        EXPECT_EQ(get(local()), QByteArray("mine"));
        clearMessages();
        answerWith({1});
        clickAnswering(b, folder());
        EXPECT_EQ(texts().value(1), QStringLiteral("提示信息/个性化设置导入成功！！！"));
        EXPECT_EQ(get(local()), kLayout);
    });
}

// A layout file that is not the program's own, here or in the chosen
// folder, is neither read nor written: the failure names the file and why,
// and the user's file behind a link keeps its content and mode.
TEST_F(PrivateLayout, FilesThatAreNotTheProgramsOwnAreRefusedWithTheReason)
{
    gnv_app->of_set_errorlogsvr(true);
    QTemporaryDir outside;
    ASSERT_TRUE(testsupport::madeFolder(outside));
    const QString users = outside.path() + QStringLiteral("/notes.txt");
    put(users, kLayout);
    ASSERT_EQ(::chmod(QFile::encodeName(users).constData(), 0640), 0);
    const auto usersUntouched = [&] {
        EXPECT_EQ(get(users), kLayout);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(users).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    };
    const QString linked = QStringLiteral("（它是符号链接，本系统不跟随链接）");

    // Export: the local file is a link; the picker never opens.
    ASSERT_TRUE(QFile::link(users, local()));
    withWindow(QStringLiteral("w_exportprivate"), [&](u_cb* b) {
        EXPECT_FALSE(clickAnswering(b, folder()));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息/个性化设置导出失败！！！\r\n拒绝读写文件：") + local()
                                       + linked});
    });
    EXPECT_FALSE(QFile::exists(away()));

    withWindow(QStringLiteral("w_importprivate"), [&](u_cb* b) {
        // Import over the local link: refused before the question.
        put(away(), kLayout);
        clearMessages();
        EXPECT_TRUE(clickAnswering(b, folder()));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息/个性化设置导入失败！！！\r\n拒绝读写文件：") + local()
                                       + linked});

        // Import of a chosen file that is a link to an endless device.
        ASSERT_TRUE(QFile::remove(local()));
        ASSERT_TRUE(QFile::remove(away()));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), away()));
        clearMessages();
        EXPECT_TRUE(clickAnswering(b, folder()));
        EXPECT_EQ(texts(),
                  QStringList{QStringLiteral("错误信息/个性化设置导入失败！！！\r\n拒绝读写文件：") + away() + linked});
        EXPECT_FALSE(QFile::exists(local()));
    });
    usersUntouched();
    const QString log = rt::fromGbk(get(appFolder() + QStringLiteral("error1.log")));
    EXPECT_EQ(log.count(linked), 3) << log.toStdString();
}

TEST_F(PrivateLayout, AnOperatorIdThatTurnsUnsafeDisablesTheButtonAndTouchesNothing)
{
    put(local(), kLayout);
    for (const char* window : {"w_exportprivate", "w_importprivate"}) {
        SCOPED_TRACE(window);
        gnv_app->of_set_userid(QStringLiteral("op01"));
        withWindow(QString::fromLatin1(window), [&](u_cb* b) {
            ASSERT_TRUE(b->isEnabled());
            gnv_app->of_set_userid(QStringLiteral("../../etc/passwd"));
            EXPECT_FALSE(clickAnswering(b, folder()));
            EXPECT_FALSE(b->isEnabled());
            EXPECT_TRUE(messages().empty());
        });
    }
    EXPECT_FALSE(QFile::exists(away()));
}
