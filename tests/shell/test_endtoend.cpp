// The whole program through the launcher's start-up, in fresh folders, with
// real keys and mouse clicks: the first run (server dialog, the default
// operator, the main window, exit from the menu) and a later run of a
// recorded operator with grants (password login, the granted items, a sheet
// opened from the menu once, the main window and the sheet showing the
// program's icon), then one that ends at the lock screen's third wrong
// password; and a second copy started while the first runs, refused.
// On SQLite the server typed is the embedded file; on PostgreSQL the test's
// server. A program holds its single-instance lock until it ends, so the
// later runs are fresh copies of this test program (EndToEndCopy,
// EndToEndLocked, EndToEndSecond) on the folders of the first; those that
// end at rt::halt end their copy's process there, and the test reads its
// exit status and what the program said.
#include "support/endtoend.h"

#include "framework-ext/w_main.h"
#include "runtime/passwords.h"
#include "runtime/ui/windows.h"
#include "shell/a_orvex.h"
#include "shell/m_mdi_main.h"
#include "shell/w_sys_hangup.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// A stand-in for the sheet the granted menu item opens, registered only
// once the program has loaded its libraries and none of them has the real
// one: a stand-in never takes the name of a real business class.
class w_tkt_history : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_history(QObject* parent = nullptr) : w_main(parent) { setText(QStringLiteral("机票历史查询")); }
};
void standInForTicketHistory()
{
    if (!rt::findClass(QStringLiteral("w_tkt_history")))
        rt::registerClass(&w_tkt_history::staticMetaObject, [] { return new w_tkt_history; });
}

using testsupport::pressEnter;
using testsupport::ready;
using testsupport::shown;

class EndToEnd : public testsupport::EndToEndTest {};

TEST_F(EndToEnd, FirstRunThenARecordedOperator)
{
    // The first run: no server yet, so the dialog asks, empty; the default
    // operator logs in; the main window offers operator management only.
    bool askedEmpty = false;
    QStringList firstItems, firstMenus;
    QStringList businessItems{QStringLiteral("not read")};
    QStringList secondSaid{QStringLiteral("not started")};
    ui_.when([] { return ready("w_set_dbserver"); },
             [&] {
                 askedEmpty = QApplication::focusWidget() && QApplication::focusWidget()->property("text").toString().isEmpty();
                 testsupport::keyClicks(server());
                 pressEnter();   // on to 确定
                 pressEnter();   // 确定
             });
    ui_.when([] { return ready("w_login"); },
             [] {
                 testsupport::keyClicks(QStringLiteral(" KadRun "));
                 pressEnter();
             });
    ui_.when([] { return ready("w_app_main") && !shown("w_title"); },
             [&] {
                 auto* main = qobject_cast<w_app_main*>(shown("w_app_main"));
                 firstItems = navItems(main);
                 firstMenus = menuTitles(main);
                 businessItems.clear();
                 for (const QString& path : m_mdi_main::businessPaths())
                     if (m_mdi_main::current()->findItem(path) && m_mdi_main::current()->findItem(path)->isEnabled())
                         businessItems << path;
                 // A second copy, started while this one runs.
                 secondSaid = runCopyToHalt(QStringLiteral("EndToEndSecond"), 1);
                 chooseFromMenu(main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
             });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(askedEmpty);
    EXPECT_EQ(secondSaid, QStringList{QStringLiteral("提示信息|本系统已经启动！！！")})
        << "the second copy's start ends at its refusal";
    QString stored;
    EXPECT_EQ(rt::registryGet(a_orvex::kDbServerKey, a_orvex::kDbServerValue, stored), 1);
    EXPECT_EQ(stored, server());
    if (!isPg()) {
        EXPECT_TRUE(QFile::exists(rt::dataFolder() + QStringLiteral("ticketry.db")));
    }
    // The embedded file is announced as it is made, once.
    ASSERT_EQ(messages_.size(), isPg() ? 1 : 2) << qPrintable(messages_.join(u'\n'));
    if (!isPg()) {
        EXPECT_EQ(messages_.takeFirst(),
                  QStringLiteral("提示信息|新建数据库文件：") + rt::dataFolder() + QStringLiteral("ticketry.db"));
    }
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("提示信息|这是系统缺省用户登录！！！"))) << qPrintable(messages_[0]);
    EXPECT_EQ(firstItems, (QStringList{"操作员管理/部门资料维护", "操作员管理/操作员资料维护", "操作员管理/操作员权限设置"}));
    EXPECT_EQ(firstMenus, (QStringList{"系统[&S]", "客户管理[&O]", "票证管理[&T]", "运行管理[&C]", "财务结算[&F]",
                                       "综合查询[&Q]", "基础设置[&B]", "帮助[&H]"}));
    EXPECT_EQ(businessItems, QStringList{QStringLiteral("m_ticket.m_blank_waste_ask")}) << "no grant but for its own";
    EXPECT_FALSE(rt::ui::findOpenWindow(QStringLiteral("w_app_main")));

    // A recorded operator with two grants: the server is not asked again.
    // The password record is of the earlier form, made by its code: the
    // login takes it and rewrites it in today's form.
    const auto connected = [this] {
        std::unique_ptr<rt::Transaction> t = newTransaction();
        t->setServerName(server());
        EXPECT_DB_OK(*t, t->connect());
        return t;
    };
    {
        std::unique_ptr<rt::Transaction> t = connected();
        ASSERT_DB_OK(
            *t, t->execute(QStringLiteral("INSERT INTO employee (emp_no, emp_name, pwd) VALUES ('E01', '张三', ?)"),
                           {QStringLiteral("pbkdf2-sha256$310000$mEA07rPW2Kmevjv5Tsqh2A==$"
                                           "+YZo+va5loWVbJH124ixFMOMR+UHnM4lhLxj3wT0Y0M=")}));
        for (int xh : {17, 18})   // 机票历史查询 (运行管理), 机票收款 (财务结算)
            ASSERT_DB_OK(
                *t, t->execute(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) VALUES ('E01', ?, 1)"), {xh}));
        ASSERT_COMMITS(*t);
    }
    // Files of the application folder that are not the program's own: the
    // operator's layout file a link to an endless device, the error log a
    // link to a user's file. The login finishes, and the user's file keeps
    // its content and mode.
    const QString app = root_ + QStringLiteral("/app/");
    ASSERT_TRUE(QDir().mkpath(app));
    const QString users = root_ + QStringLiteral("/letter.txt");
    {
        QFile letter(users);
        ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
        letter.write("the user's letter");
    }
    ASSERT_TRUE(QFile::setPermissions(users, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), app + QStringLiteral("E01.dwp")));
    ASSERT_TRUE(QFile::link(users, app + QStringLiteral("error1.log")));
    runCopy(QStringLiteral("EndToEndCopy"));
    EXPECT_EQ(runCopyToHalt(QStringLiteral("EndToEndLocked"), 0).join(u'\n').toStdString(),
              QStringLiteral(
                  "错误信息|口令错误！！\n错误信息|口令错误！！\n错误信息|三次输入口令错误！！\r\n系统将关闭！！！")
                  .toStdString())
        << "nothing said after the third box";
    {
        std::unique_ptr<rt::Transaction> t = connected();
        std::vector<rt::Value> row;
        ASSERT_DB_OK(*t, t->selectInto(QStringLiteral("SELECT pwd FROM employee WHERE emp_no = 'E01'"), {}, row));
        const QString upgraded = row.at(0).toString();
        EXPECT_TRUE(upgraded.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << upgraded.toStdString();
        EXPECT_TRUE(rt::verifyPassword(QStringLiteral("pw 1"), upgraded));
        t->rollback();
    }
    QFile letter(users);
    ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
    EXPECT_EQ(letter.readAll(), QByteArray("the user's letter"));
    EXPECT_TRUE(QFileInfo(users).isWritable());
}

// The later run, in a copy of this program started by the test above.
class EndToEndCopy : public EndToEnd {};

TEST_F(EndToEndCopy, DISABLED_RecordedOperator)
{
    if (qEnvironmentVariableIsEmpty("TICKETRY_TEST_E2E_DIR"))
        GTEST_SKIP() << "started by EndToEnd.FirstRunThenARecordedOperator";
    bool askedServer = false;
    ui_.when([] { return shown("w_set_dbserver"); }, [&] { askedServer = true; });
    ui_.when([] { return ready("w_login"); },
             [] {
                 testsupport::keyClicks(QStringLiteral("e01"));
                 pressEnter();   // looked up; on to the password
                 testsupport::keyClicks(QStringLiteral("pw 1"));
                 pressEnter();
             });
    QStringList items;
    int opened = 0;
    QImage mainIcon, sheetIcon;
    ui_.when([] { return ready("w_app_main") && !shown("w_title"); },
             [&] {
                 auto* main = qobject_cast<w_app_main*>(shown("w_app_main"));
                 standInForTicketHistory();
                 items = navItems(main);
                 chooseFromMenu(main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票历史查询"));
                 chooseFromMenu(main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票历史查询"));
                 opened = sheetsOf(main, QStringLiteral("w_tkt_history"));
                 // The icons the main window and the sheet's frame show.
                 mainIcon = main->widget()->window()->windowIcon().pixmap(32).toImage();
                 if (rt::ui::Window* sheet = rt::ui::findOpenWindow(QStringLiteral("w_tkt_history")))
                     if (auto* frame = qobject_cast<QMdiSubWindow*>(sheet->widget()->parentWidget()))
                         sheetIcon = frame->windowIcon().pixmap(16).toImage();
                 chooseFromMenu(main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
             });
    EXPECT_EQ(run(), 0);
    // The program's own icon on both, never the toolkit's.
    const auto picture = [](int size) {
        return QIcon(QStringLiteral(":/app/icon/ticketry-%1.png").arg(size)).pixmap(size).toImage().convertToFormat(
            QImage::Format_ARGB32);
    };
    ASSERT_FALSE(picture(16).isNull()) << "the program has no icon";
    EXPECT_EQ(mainIcon.convertToFormat(QImage::Format_ARGB32), picture(32)) << "the main window's icon";
    EXPECT_EQ(sheetIcon.convertToFormat(QImage::Format_ARGB32), picture(16)) << "the sheet's icon";
    EXPECT_FALSE(askedServer);
    EXPECT_TRUE(messages_.isEmpty()) << qPrintable(messages_.join(u'\n'));
    EXPECT_EQ(items, (QStringList{"运行管理/机票历史查询", "财务结算/机票收款", "系统/当前操作员口令更改", "系统/暂时离开",
                                  "系统/应用错误日志查看", "系统/数据库错误日志查看"}));
    EXPECT_EQ(opened, 1);
}

// A third run, in a copy too: the operator leaves for a while and the lock
// screen takes three wrong passwords. Its halt, inside the lock screen's
// loop, ends the program there with status 0: nothing is said after the
// third box.
class EndToEndLocked : public EndToEnd {};

TEST_F(EndToEndLocked, DISABLED_ThreeWrongPasswordsEndTheProgram)
{
    if (qEnvironmentVariableIsEmpty("TICKETRY_TEST_E2E_DIR"))
        GTEST_SKIP() << "started by EndToEnd.FirstRunThenARecordedOperator";
    ui_.when([] { return ready("w_login"); },
             [] {
                 testsupport::keyClicks(QStringLiteral("e01"));
                 pressEnter();
                 testsupport::keyClicks(QStringLiteral("pw 1"));
                 pressEnter();
             });
    // As its item in the bar's 系统 group opens it.
    ui_.when([] { return ready("w_app_main") && !shown("w_title"); },
             [] { rt::ui::open(QStringLiteral("w_sys_hangup")); });
    ui_.when([] { return ready("w_sys_hangup"); },
             [] {
                 const QPointer<w_sys_hangup> lock(qobject_cast<w_sys_hangup*>(shown("w_sys_hangup")));
                 for (int tries = 0; tries < 3; ++tries) {
                     ASSERT_TRUE(lock) << "the lock screen closed after " << tries << " wrong passwords";
                     lock->sle_pwd->widget()->setFocus();
                     testsupport::keyClicks(QStringLiteral("x"));
                     testsupport::click(lock->cb_ok);
                 }
             });
    runToHalt();
}

// A second copy, started by the first run's step while that run holds its
// single-instance lock: its start tells "本系统已经启动！！！" and ends
// there with status 1, before any window.
class EndToEndSecond : public EndToEnd {};

TEST_F(EndToEndSecond, DISABLED_IsRefusedWhileTheFirstRuns)
{
    if (qEnvironmentVariableIsEmpty("TICKETRY_TEST_E2E_DIR"))
        GTEST_SKIP() << "started by EndToEnd.FirstRunThenARecordedOperator";
    ui_.when([] { return windowOnScreen(); }, [] { FAIL() << "a window opened: " << windowsOnScreen().toStdString(); });
    runToHalt();
}

}  // namespace

#include "test_endtoend.moc"
