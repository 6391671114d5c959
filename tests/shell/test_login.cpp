// The login dialog on real widgets: the default operator while nobody who
// may log in may set permissions, the look-up of a number (case, refusals),
// the password check against the stored record, three wrong passwords, and
// the answer for every way out.
#include "support/shellfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/w_popup.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "shell/w_login.h"
#include "support/heldwindow.h"
#include "support/mouse.h"
#include "support/pgbackend.h"
#include "support/pgproxy.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Stands in for the splash: the login finds it by its class name.
class splash_standin : public w_popup {
    Q_OBJECT
    Q_CLASSINFO("name", "w_title")
public:
    using w_popup::w_popup;
};

// Every test types into the real dialog and then compares what is left behind: the answer in the
// message object, the boxes recorded, the operator held by gnv_app, the employee rows and whether
// a transaction is still open.
class Login : public testsupport::ShellTest {
protected:
    // Opens the dialog by class name and runs `drive` on it inside its modal
    // loop; a dialog still open afterwards is closed from outside. Gives the
    // answer. The message object holds "ok" before, as the dialog before the
    // login leaves it.
    QString login(const std::function<void(w_login*)>& drive)
    {
        // With "ok" already there, a "cancel" read afterwards can only have been written by the
        // dialog; one that closed without an answer would still read "ok".
        rt::message()->setStringParm(QStringLiteral("ok"));
        driveDialog<w_login>(QStringLiteral("w_login"), drive);
        return rt::message()->stringParm();
    }
    // Types into the focused field with real keys and presses Enter; then
    // lets what that posted run.
    static void enter(u_sle* field, const QString& text)
    {
        // Says when the dialog has not moved the focus by itself, but does not stop the test; the
        // focus is then set by hand so that the keys still reach the field meant.
        EXPECT_EQ(QApplication::focusWidget(), field->widget()) << "the field has the focus";
        field->widget()->setFocus();
        testsupport::keyClicks(text);
        testsupport::keyClick(field->widget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Enter once more in the focused field, its text as it is.
    static void confirm(u_sle* field)
    {
        // Used after a refusal, when the focus has to be in the number field still and its text is
        // unchanged.
        EXPECT_EQ(QApplication::focusWidget(), field->widget()) << "the field has the focus";
        testsupport::keyClick(field->widget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Replaces the password field's text with real keys and presses Enter.
    static void retypePassword(w_login* d, const QString& text)
    {
        // A wrong password stays in the field, so it is selected and deleted first; otherwise the
        // new keys would be added to it. The focus is set here because a click on 确定 may have
        // taken it away.
        QWidget* w = d->sle_pwd->widget();
        w->setFocus();
        testsupport::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(w, Qt::Key_Delete);
        enter(d->sle_pwd, text);
    }
    QStringList texts() const
    {
        // Title and text joined as "title|text", so that one comparison with a list checks the
        // wording, the number and the order of the boxes.
        QStringList out;
        for (const auto& m : messages())
            out << m.title + QLatin1Char('|') + m.text;
        return out;
    }
    // Logs E01 in with the password; gives the answer.
    QString logInAs(const QString& password)
    {
        // Works only for a password that is accepted at once: the second enter relies on the
        // look-up having moved the focus to the password field, and nothing is typed after it.
        return login([&](w_login* d) {
            enter(d->sle_ygbm, QStringLiteral("E01"));
            enter(d->sle_pwd, password);
        });
    }
    static const QString kWelcome;
    static const QString kToday;    // the start of a record made today at the default cost
    static const QString kEarlier;  // a record of "pw 1" of the earlier form, made by its code
};

// The parts between the $ signs are the form's name, the iterations (310000), the salt and the
// hash, the last two in base64. The tests use it as a record that a login should replace.
const QString Login::kEarlier = QStringLiteral(
    "pbkdf2-sha256$310000$mEA07rPW2Kmevjv5Tsqh2A==$+YZo+va5loWVbJH124ixFMOMR+UHnM4lhLxj3wT0Y0M=");
// The cost is part of the text, memory 65536, passes 2, lanes 1, and the closing $ ends it. So a
// startsWith on this fails for a record of today's form made at another cost.
const QString Login::kToday = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$");
const QString Login::kWelcome = QStringLiteral("提示信息|"
                                               "这是系统缺省用户登录！！！\r\n请进入操作员维护以及设置操作员权限，并且"
                                               "至少有一位用户具有《设置操作员权限》权限！！！");

TEST_F(Login, DefaultOperatorLogsInWithoutPasswordOnlyWhileNobodyMaySetPermissions)
{
    // No employee; then employees, but none who may log in holding the
    // permission-setting item (catalogue item 32): the first ones saved
    // without it never lock the office out.
    const std::function<void()> steps[] = {
        [] {},
        [&] { addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw")); },
        [&] {
            // Neither employee is enough alone: E02 holds item 32 but may not log in (N), and E01
            // may log in but holds only item 30. The default operator therefore still gets in.
            addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("N"));
            grant(QStringLiteral("E02"), 32);
            grant(QStringLiteral("E01"), 30);
        },
    };
    // The steps build on one another, and the rows of an earlier one stay for the next. The three
    // spellings are tried after each step.
    for (size_t step = 0; step < std::size(steps); ++step) {
        steps[step]();
        for (const char* typed : {"kadrun", "  KADRUN  ", "KaDrun "}) {
            SCOPED_TRACE(typed);
            SCOPED_TRACE(step);
            clearMessages();
            EXPECT_EQ(login([&](w_login* d) { enter(d->sle_ygbm, QString::fromLatin1(typed)); }), QStringLiteral("ok"));
            // Case and outer blanks do not matter for the match, but only the blanks are dropped
            // from what is kept: "  KADRUN  " is registered as "KADRUN".
            EXPECT_EQ(gnv_app->of_get_userid(), QString::fromLatin1(typed).trimmed()) << "as typed, trimmed";
            EXPECT_TRUE(gnv_app->of_is_defaultoperator());
            EXPECT_EQ(texts(), QStringList{kWelcome});
            EXPECT_FALSE(trans().inTransaction());
        }
    }

    // Once someone who may log in holds it, "kadrun" is a number like any
    // other: looked up (here not there), and then found by its own row.
    grant(QStringLiteral("E01"), 32);
    clearMessages();
    // The refusal itself does not close the dialog. It is still open when the step ends, is closed
    // from outside and answers "cancel".
    EXPECT_EQ(login([&](w_login* d) { enter(d->sle_ygbm, QStringLiteral("kadrun")); }), QStringLiteral("cancel"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|输入的员工编码并不存在！！！")});

    addOperator(QStringLiteral("kadrun"), QStringLiteral("管理员"), QStringLiteral("pw"));
    clearMessages();
    EXPECT_EQ(login([&](w_login* dialog) {
                  // Closed at once when the grant or the row was not stored:
                  // the default operator's login.
                  const testsupport::HeldWindow<w_login> d(dialog);
                  enter(d->sle_ygbm, QStringLiteral("KADRUN"));
                  // Leaves the step when the dialog has already closed; the lines below would
                  // otherwise reach into a window that is gone.
                  ASSERT_TRUE(d.open("the number typed"));
                  EXPECT_EQ(d->sle_ygxm->text(), QStringLiteral("管理员"));
                  enter(d->sle_pwd, QStringLiteral("pw"));
              }),
              QStringLiteral("ok"));
    EXPECT_TRUE(messages().empty());
    // Typed as "KADRUN" but registered as the row spells it, unlike the default operator, whose
    // number is kept as typed.
    EXPECT_EQ(gnv_app->of_get_userid(), QStringLiteral("kadrun")) << "the database's number";
    EXPECT_FALSE(gnv_app->of_is_defaultoperator()) << "an employee of that number is an ordinary operator";
}

TEST_F(Login, TheRightPasswordRegistersTheOperatorWithTheManager)
{
    addOperator(QStringLiteral("Ab01"), QStringLiteral("张三"), QStringLiteral("s3cret Pw"));
    // Any value but 3 would do: the 3 expected after the login then has to come from it.
    gi_login_num = 0;
    EXPECT_EQ(login([&](w_login* d) {
                  EXPECT_TRUE(d->sle_pwd->displayOnly());
                  EXPECT_FALSE(d->cb_ok->isEnabled());
                  enter(d->sle_ygbm, QStringLiteral(" aB01 "));
                  // The look-up must end its transaction before the dialog waits for the password,
                  // or it would stay open for as long as the operator takes to type.
                  EXPECT_FALSE(trans().inTransaction());
                  EXPECT_EQ(d->sle_ygxm->text(), QStringLiteral("张三"));
                  // A number that was found is fixed and the password field opens in its place;
                  // the two fields are not open for typing at the same time.
                  EXPECT_TRUE(d->sle_ygbm->displayOnly());
                  EXPECT_FALSE(d->sle_pwd->displayOnly());
                  // 确定 follows the field key by key: one letter enables it and taking that letter
                  // back disables it again.
                  testsupport::keyClicks(QStringLiteral("s"));
                  EXPECT_TRUE(d->cb_ok->isEnabled());
                  testsupport::keyClick(d->sle_pwd->widget(), Qt::Key_Backspace);
                  EXPECT_FALSE(d->cb_ok->isEnabled());
                  enter(d->sle_pwd, QStringLiteral("s3cret Pw"));
              }),
              QStringLiteral("ok"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(gnv_app->of_get_userid(), QStringLiteral("Ab01"));
    EXPECT_EQ(gnv_app->of_get_username(), QStringLiteral("张三"));
    // The manager holds the stored record and not the password, so it is asked to check one. The
    // lower-case p in the second check shows that case counts.
    EXPECT_TRUE(gnv_app->of_check_userpwd(QStringLiteral("s3cret Pw")));
    EXPECT_FALSE(gnv_app->of_check_userpwd(QStringLiteral("s3cret pw")));
    EXPECT_EQ(gnv_app->of_get_userpwd(), storedRecord(QStringLiteral("Ab01"))) << "the row's record, not another";
    EXPECT_EQ(gi_login_num, 3);
    EXPECT_FALSE(trans().inTransaction());
}

TEST_F(Login, UnknownOrRefusedNumbersKeepTheDialogAskingForTheNumber)
{
    addOperator(QStringLiteral("N1"), QStringLiteral("甲"), QStringLiteral("pw"), QStringLiteral("N"));
    addOperator(QStringLiteral("N2"), QStringLiteral("乙"), QStringLiteral("pw"), QStringLiteral("n"));
    addOperator(QStringLiteral("Y1"), QStringLiteral("丙"), QStringLiteral("pw"), QStringLiteral("Y"));
    addOperator(QStringLiteral("Z1"), QStringLiteral("丁"), QStringLiteral("pw"));
    exec(QStringLiteral("UPDATE employee SET if_login = NULL WHERE emp_no = 'Z1'"));
    // Committed before the logins, which are each expected to leave no transaction open.
    ASSERT_COMMITS(trans());

    const QString refused = QStringLiteral("错误信息|该员工未被允许登录！！！");
    const QString unknown = QStringLiteral("错误信息|输入的员工编码并不存在！！！");
    // An empty message marks a number that is let in. Only N refuses, in either case; Y and an
    // if_login of NULL both allow, and X9 has no row at all.
    const std::pair<const char*, QString> cases[] = {
        {"N1", refused}, {"N2", refused}, {"X9", unknown}, {"Y1", ""}, {"Z1", ""}};
    for (const auto& entry : cases) {
        const char* number = entry.first;
        const QString& message = entry.second;
        SCOPED_TRACE(number);
        clearMessages();
        // The answer is of no interest here: the dialog is closed from outside after the look-up,
        // and the expectations are made while it is still open.
        login([&](w_login* d) {
            enter(d->sle_ygbm, QString::fromLatin1(number));
            const bool allowed = message.isEmpty();
            EXPECT_EQ(texts(), allowed ? QStringList() : QStringList{message});
            EXPECT_EQ(d->sle_ygbm->displayOnly(), allowed);
            EXPECT_EQ(d->sle_pwd->displayOnly(), !allowed);
            EXPECT_EQ(d->sle_ygxm->text().isEmpty(), !allowed);
            EXPECT_EQ(d->sle_ygbm->text(), QString::fromLatin1(number)) << "the entry stays";
        });
        EXPECT_FALSE(trans().inTransaction());
    }

    // A refused number confirmed again is looked up again: the same
    // message, or the employee once the number exists.
    clearMessages();
    EXPECT_EQ(login([&](w_login* d) {
                  enter(d->sle_ygbm, QStringLiteral("X8"));
                  confirm(d->sle_ygbm);
                  EXPECT_EQ(texts(), (QStringList{unknown, unknown}));
                  // The row appears while the dialog is open. The next Enter finds it although the
                  // text has not changed, so an earlier refusal must not be remembered for the
                  // number.
                  addOperator(QStringLiteral("X8"), QStringLiteral("戊"), QStringLiteral("pw"));
                  confirm(d->sle_ygbm);
                  EXPECT_EQ(d->sle_ygxm->text(), QStringLiteral("戊"));
                  enter(d->sle_pwd, QStringLiteral("pw"));
              }),
              QStringLiteral("ok"));

    // After a refusal the number may be changed and looked up again.
    clearMessages();
    EXPECT_EQ(login([&](w_login* d) {
                  enter(d->sle_ygbm, QStringLiteral("X9"));
                  // The refused entry stays in the field, so it is cleared first, or the new
                  // number would be typed on to the end of the old one.
                  testsupport::keyClick(d->sle_ygbm->widget(), Qt::Key_A, Qt::ControlModifier);
                  testsupport::keyClick(d->sle_ygbm->widget(), Qt::Key_Delete);
                  enter(d->sle_ygbm, QStringLiteral("Y1"));
                  enter(d->sle_pwd, QStringLiteral("pw"));
              }),
              QStringLiteral("ok"));
    EXPECT_EQ(texts(), QStringList{unknown});
}

TEST_F(Login, ThreeWrongPasswordsCloseWithCancel)
{
    addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
    EXPECT_EQ(login([&](w_login* d) {
                  enter(d->sle_ygbm, QStringLiteral("E01"));
                  // One blank more than the stored "pw": the password is not trimmed, unlike the
                  // number.
                  enter(d->sle_pwd, QStringLiteral("pw "));  // blanks count
                  EXPECT_EQ(d->sle_pwd->text(), QStringLiteral("pw ")) << "kept";
                  EXPECT_TRUE(d->cb_ok->isEnabled());
                  // Leaving the field by a press on 确定 checks once, not twice.
                  testsupport::keyClick(d->sle_pwd->widget(), Qt::Key_A, Qt::ControlModifier);
                  testsupport::keyClick(d->sle_pwd->widget(), Qt::Key_Delete);
                  testsupport::keyClicks(QStringLiteral("PW"));
                  testsupport::mouseClick(d->cb_ok->widget());
                  QApplication::processEvents();
                  // The press takes the focus from the field and also clicks the button. Were both
                  // to check the password, there would be three boxes by now and the dialog would
                  // have closed with "cancel".
                  EXPECT_EQ(messages().size(), 2u);
                  EXPECT_TRUE(rt::isValid(d));
                  retypePassword(d, QStringLiteral("p"));
              }),
              QStringLiteral("cancel"));
    const QString wrong = QStringLiteral("错误信息|口令错误！！！");
    // The third miss shows the warning in place of the usual box, not after it: three boxes for
    // three tries.
    EXPECT_EQ(texts(),
              (QStringList{wrong, wrong, QStringLiteral("警告信息|口令连续三次录入错误！！\r\n系统将关闭！！！")}));
    EXPECT_TRUE(gnv_app->of_get_userid().isEmpty());
}

TEST_F(Login, APasswordColumnThatHoldsNoRecordNeverMatches)
{
    addOperator(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("x"));
    // The column holds the very text that is typed below, so a plain comparison of the two would
    // let P1 in. P2 has NULL in the column.
    exec(QStringLiteral("UPDATE employee SET pwd = 'plain' WHERE emp_no = 'P1'"));
    addOperator(QStringLiteral("P2"), QStringLiteral("乙"), std::nullopt);
    ASSERT_COMMITS(trans());
    for (const char* number : {"P1", "P2"}) {
        SCOPED_TRACE(number);
        clearMessages();
        EXPECT_EQ(login([&](w_login* d) {
                      enter(d->sle_ygbm, QString::fromLatin1(number));
                      enter(d->sle_pwd, QStringLiteral("plain"));
                  }),
                  QStringLiteral("cancel"));
        // One box only, as one miss does not close the dialog; the "cancel" comes from the close
        // from outside.
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|口令错误！！！")});
    }
}

TEST_F(Login, CancelEscAndAnOutsideCloseAnswerCancel)
{
    addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
    const std::pair<const char*, std::function<void(w_login*)>> ways[] = {
        {"取消", [](w_login* d) { testsupport::mouseClick(d->cb_cancel->widget()); }},
        {"Esc asking for the password",
         [](w_login* d) {
             enter(d->sle_ygbm, QStringLiteral("E01"));
             // The number has been accepted by now, so the focus is in the password field and Esc
             // is pressed there. That the operator was found must not register him.
             testsupport::keyClick(d->sle_pwd->widget(), Qt::Key_Escape);
         }},
        {"closed by other code", [](w_login*) {}},
    };
    // The last way does nothing in its step, which leaves the dialog open for driveDialog to
    // close.
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        EXPECT_EQ(login(way), QStringLiteral("cancel"));
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(gnv_app->of_get_userid().isEmpty());
}

TEST_F(Login, PlacesItselfBelowTheSplashCentredOnIt)
{
    // Has to be open before the login, which looks for an open window of that class name when it
    // places itself.
    auto* splash = rt::create<splash_standin>();
    splash->setX(400);
    splash->setY(300);
    // An odd width makes the halving matter: for a dialog 1000 wide, (2001 - 1000) / 2 is 500 in
    // whole numbers, and x becomes 900.
    splash->setWidth(2001);
    splash->setHeight(900);
    ASSERT_EQ(rt::ui::open(splash), 1);
    login([&](w_login* d) {
        EXPECT_EQ(d->x(), 400 + (2001 - d->width()) / 2);
        // The lower edge of the splash: its y of 300 plus its height of 900.
        EXPECT_EQ(d->y(), 1200);
    });
    rt::ui::close(splash);
}

TEST_F(Login, PostgresConnectionEndedBetweenTwoPressesIsMadeAgainByTheNext)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
    // Taken before the login, both to name the server process to be ended and to show at the end
    // that another one serves the connection.
    const qint64 pid = testsupport::backendPid(trans());
    // A second session is needed to end the first one's server process while the dialog is open.
    auto other = connectAnother();
    EXPECT_EQ(login([&](w_login* d) {
                  // A number without a row, so that the connection has been used once by the
                  // dialog and the number field still takes entries when it is cut.
                  enter(d->sle_ygbm, QStringLiteral("X9"));
                  ASSERT_NO_FATAL_FAILURE(testsupport::terminateBackend(*other, pid));
                  testsupport::keyClick(d->sle_ygbm->widget(), Qt::Key_A, Qt::ControlModifier);
                  testsupport::keyClick(d->sle_ygbm->widget(), Qt::Key_Delete);
                  enter(d->sle_ygbm, QStringLiteral("E01"));
                  EXPECT_EQ(d->sle_ygxm->text(), QStringLiteral("张三"));
                  enter(d->sle_pwd, QStringLiteral("pw"));
              }),
              QStringLiteral("ok"));
    // Only the unknown number of the first press is told. The lost connection raises no box,
    // because the second press connects again and finishes its look-up.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|输入的员工编码并不存在！！！")});
    EXPECT_NE(testsupport::backendPid(trans()), pid) << "a new connection";
}

TEST_F(Login, PostgresServerThatStopsAnsweringIsToldAndTheNextPressReconnects)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no server to wait for";
    addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
    // One second, the time that the message below names; it keeps the wait for the stopped server
    // short.
    trans().setStatementTimeout(1);
    const qint64 pid = testsupport::backendPid(trans());
    EXPECT_EQ(login([&](w_login* d) {
                  {
                      // Scoped to this block: the second try comes after the object is gone.
                      testsupport::StoppedBackend stopped(pid);
                      if (!stopped.isStopped())
                          GTEST_SKIP() << "no right to stop the server's processes";
                      // Waits in the look-up until the timeout gives up the connection, so the box
                      // is there when this comes back.
                      enter(d->sle_ygbm, QStringLiteral("E01"));
                  }
                  EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|读取员工信息失败！！！\r\n"
                                                                "数据库服务器在 1 秒内没有响应，连接已断开。")});
                  EXPECT_FALSE(d->sle_ygbm->displayOnly()) << "the number may be entered again";
                  // The number stays in the field after the failure, so it is cleared before the
                  // same one is typed again, this time in lower case, which finds the row as well.
                  testsupport::keyClick(d->sle_ygbm->widget(), Qt::Key_A, Qt::ControlModifier);
                  testsupport::keyClick(d->sle_ygbm->widget(), Qt::Key_Delete);
                  enter(d->sle_ygbm, QStringLiteral("e01"));
                  EXPECT_EQ(d->sle_ygxm->text(), QStringLiteral("张三"));
                  enter(d->sle_pwd, QStringLiteral("pw"));
              }),
              QStringLiteral("ok"));
    EXPECT_EQ(messages().size(), 1u);
    // The reconnect has cleared the mark of the lost connection, so work after the login can go on
    // with the same transaction object.
    EXPECT_FALSE(trans().connectionLost());
}

TEST_F(Login, PostgresServerDownAtTheFirstTryIsReachedByATryOnceItIsBack)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded database has no server to be down";
    addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
    testsupport::PgProxy proxy;
    ASSERT_TRUE(proxy.listening());
    // The connection goes through the proxy, so the test can take the server away and bring it
    // back without touching the real one.
    ASSERT_NO_FATAL_FAILURE(testsupport::connectThrough(trans(), proxy));
    proxy.setDown(true);
    // The login is to start with a connection already known to be lost; otherwise its first press
    // could still meet the old one.
    testsupport::waitUntilLost(trans());
    const QString failed = QStringLiteral(
                               "错误信息|读取员工信息失败！！！\r\n与数据库服务器 %1 的连接已断开，重新连接没有成功。")
                               .arg(proxy.serverName());
    const auto retype = [](w_login* d, const QString& number) {
        testsupport::keyClick(d->sle_ygbm->widget(), Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(d->sle_ygbm->widget(), Qt::Key_Delete);
        enter(d->sle_ygbm, number);
    };
    EXPECT_EQ(login([&](w_login* d) {
                  enter(d->sle_ygbm, QStringLiteral("E01"));
                  EXPECT_EQ(texts(), QStringList{failed});
                  // Counted afresh before each press, so that the + 1 below means exactly one
                  // attempt for that press, neither none nor several.
                  int tried = proxy.connectionsTried();
                  retype(d, QStringLiteral("e01"));
                  EXPECT_EQ(texts(), (QStringList{failed, failed}));
                  EXPECT_EQ(proxy.connectionsTried(), tried + 1) << "every try while the server is away tries again";
                  // The same number confirmed again tries again, also
                  // once the server is back.
                  tried = proxy.connectionsTried();
                  // The text is the same as at the last failure. A dialog that looked up only
                  // changed text would do nothing here and the operator would be stuck with it.
                  confirm(d->sle_ygbm);
                  EXPECT_EQ(texts(), (QStringList{failed, failed, failed}));
                  EXPECT_EQ(proxy.connectionsTried(), tried + 1) << "the same number tries again";
                  proxy.setDown(false);
                  confirm(d->sle_ygbm);
                  EXPECT_EQ(d->sle_ygxm->text(), QStringLiteral("张三"));
                  enter(d->sle_pwd, QStringLiteral("pw"));
              }),
              QStringLiteral("ok"));
    // The three failures and nothing more: the try that reaches the server again raises no box.
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_FALSE(trans().connectionLost());
}

// A record of an older or weaker form is rewritten in today's form by the
// login that matched it, in its own transaction; a record of today's form or
// above stays. Either way the manager keeps the record the row holds.
TEST_F(Login, ASuccessfulLoginUpgradesAnOlderOrWeakerRecord)
{
    // Salt and hash for the case with one iteration and the password "passwd". The record holds
    // both in base64, so the hash is turned from hex first.
    const QString salt = QString::fromLatin1(QByteArray("salt").toBase64());
    const QString hash = QString::fromLatin1(
        QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc").toBase64());
    struct Case {
        const char* what;
        QString password, record;
        bool rewritten;
    };
    // The pair given to hashPassword is passes, then memory, against the default of 2 and 65536:
    // {1, 8} is below in both and is rewritten, {3, 65536} is above in passes and stays.
    const Case cases[] = {
        {"earlier form, made by its code", QStringLiteral("pw 1"), kEarlier, true},
        {"earlier form, one iteration", QStringLiteral("passwd"),
         QStringLiteral("pbkdf2-sha256$1$") + salt + QLatin1Char('$') + hash, true},
        {"today's form, below the default", QStringLiteral("pw 2"), rt::hashPassword(QStringLiteral("pw 2"), {1, 8}),
         true},
        {"today's form at the default", QStringLiteral("pw 3"), rt::hashPassword(QStringLiteral("pw 3")), false},
        {"today's form above the default", QStringLiteral("pw 4"), rt::hashPassword(QStringLiteral("pw 4"), {3, 65536}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses the number E01 again, so the row of the case before has to go first.
        exec(QStringLiteral("DELETE FROM employee"));
        addOperatorRecord(QStringLiteral("E01"), QStringLiteral("张三"), c.record);
        EXPECT_EQ(logInAs(c.password), QStringLiteral("ok"));
        EXPECT_TRUE(messages().empty());
        EXPECT_FALSE(trans().inTransaction()) << "committed";
        const QString stored = storedRecord(QStringLiteral("E01"));
        // The new record is not known beforehand, so it is judged by its form and cost and by the
        // password still matching it. A record that stays must be the same to the letter.
        if (c.rewritten) {
            EXPECT_TRUE(stored.startsWith(kToday)) << stored.toStdString();
            EXPECT_TRUE(rt::verifyPassword(c.password, stored));
        } else {
            EXPECT_EQ(stored, c.record);
        }
        // After a rewrite the manager must hold the new record and not the one that was read at
        // the look-up, or it would differ from the row.
        EXPECT_EQ(gnv_app->of_get_userpwd(), stored);
        EXPECT_TRUE(gnv_app->of_check_userpwd(c.password));
    }
}

TEST_F(Login, AFailedLoginLeavesAnOlderRecordAlone)
{
    addOperatorRecord(QStringLiteral("E01"), QStringLiteral("张三"), kEarlier);
    EXPECT_EQ(login([&](w_login* d) {
                  enter(d->sle_ygbm, QStringLiteral("E01"));
                  // Three near misses of "pw 1": a blank too many, the wrong case, a part missing.
                  // Each fails against the old form, and the third closes the dialog.
                  enter(d->sle_pwd, QStringLiteral("pw 1 "));
                  // Looked at after the first miss too, since a rewrite at that point would put a
                  // wrong password in the place of the right one.
                  EXPECT_EQ(storedRecord(QStringLiteral("E01")), kEarlier);
                  retypePassword(d, QStringLiteral("PW 1"));
                  retypePassword(d, QStringLiteral("pw"));
              }),
              QStringLiteral("cancel"));
    EXPECT_EQ(storedRecord(QStringLiteral("E01")), kEarlier);
    EXPECT_FALSE(trans().inTransaction());
}

// A rewrite that fails (the statement refused; the row holding another
// record by now, written by another session) is rolled back and logged
// without the records, and the login goes on with the record that matched.
TEST_F(Login, AFailedUpgradeIsRolledBackAndLoggedAndTheLoginGoesOn)
{
    // Turned on before the first login, because the failed rewrites are told only in this log; the
    // operator sees no box.
    gnv_app->of_set_dberrorlogsvr(true);
    // What the other session writes later on. It belongs to another password, so overwriting it
    // would undo a change of password.
    const QString others = rt::hashPassword(QStringLiteral("other pw"), {1, 8});
    const QString log = appFolder() + QStringLiteral("dberror1.log");

    // Refused: a trigger that turns away every update of employee.
    addOperatorRecord(QStringLiteral("E01"), QStringLiteral("张三"), kEarlier);
    // The two databases word a refusing trigger differently: PostgreSQL needs a function for it,
    // the embedded one takes the statement in the trigger itself.
    if (isPg()) {
        exec(QStringLiteral("CREATE FUNCTION refuse_update() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON employee FOR EACH ROW "
                            "EXECUTE FUNCTION refuse_update()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON employee "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    // Committed, so that the rollback of the failed rewrite undoes that rewrite alone and not the
    // trigger and the row as well.
    ASSERT_COMMITS(tr());
    EXPECT_EQ(logInAs(QStringLiteral("pw 1")), QStringLiteral("ok"));
    EXPECT_FALSE(trans().inTransaction()) << "rolled back";
    EXPECT_EQ(storedRecord(QStringLiteral("E01")), kEarlier);
    EXPECT_EQ(gnv_app->of_get_userid(), QStringLiteral("E01"));
    // The manager keeps the record that the row still holds, not the new one that the database
    // refused.
    EXPECT_EQ(gnv_app->of_get_userpwd(), kEarlier);
    exec(QStringLiteral("DROP TRIGGER refuse") + (isPg() ? QStringLiteral(" ON employee") : QString()));
    ASSERT_COMMITS(tr());

    // Changed since the look-up: the other session's record stays.
    gnv_app->of_set_userid(QString());
    // The operator's number was emptied just above, so the E01 found after this login cannot be
    // left over from the first one.
    EXPECT_EQ(login([&](w_login* d) {
                  enter(d->sle_ygbm, QStringLiteral("E01"));
                  // The order matters: the dialog has read the old record at the number, and the
                  // other session replaces it before the password is typed.
                  auto other = connectAnother();
                  ASSERT_DB_OK(
                      *other,
                      other->execute(QStringLiteral("UPDATE employee SET pwd = ? WHERE emp_no = 'E01'"), {others}));
                  ASSERT_COMMITS(*other);
                  // Matches the record read at the look-up. The rewrite asks for that same record
                  // in its WHERE, finds no such row any more and so leaves the other session's
                  // record alone.
                  enter(d->sle_pwd, QStringLiteral("pw 1"));
              }),
              QStringLiteral("ok"));
    EXPECT_FALSE(trans().inTransaction());
    EXPECT_EQ(storedRecord(QStringLiteral("E01")), others);
    EXPECT_EQ(gnv_app->of_get_userid(), QStringLiteral("E01"));
    // Here the manager and the row differ: it keeps the record that the password matched, while
    // the row holds the other session's.
    EXPECT_EQ(gnv_app->of_get_userpwd(), kEarlier);
    EXPECT_TRUE(messages().empty());

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray entries = file.readAll();
    // One entry for each failed rewrite, the refused one and the one that found no row. The
    // statement is logged with its question marks, without the values.
    EXPECT_EQ(entries.count("UPDATE employee SET pwd = ? WHERE emp_no = ? AND pwd = ?"), 2) << entries.constData();
    // The password typed, and a piece of the text of each record form, which covers the old
    // record, the new one and the other session's.
    for (const char* secret : {"pw 1", "pbkdf2", "argon2"})
        EXPECT_FALSE(entries.contains(secret)) << secret;
}

}  // namespace

#include "test_login.moc"
