// The password change dialog on real widgets: the current password checked
// exactly as typed through the manager, new password and confirmation
// compared and stored as typed (the login compares what is typed), a blank one
// refused, and the update that must find the
// operator's row and commit before the manager takes the new password.
#include "support/shellfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/passwords.h"
#include "runtime/ui/windows.h"
#include "shell/w_change_password.h"
#include "support/fieldkeys.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PasswordChange : public testsupport::ShellTest {
protected:
    void setUpFixture() override
    {
        ShellTest::setUpFixture();
        addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("old pw"));
        gnv_app->of_set_userid(QStringLiteral("E01"));
        gnv_app->of_set_username(QStringLiteral(" 张三 "));
        gnv_app->of_set_userpwd(QStringLiteral("old pw"));
    }
    // Opens the dialog by class name and runs `drive` on it inside its modal
    // loop; true when it was still open after `drive` (it is then closed).
    bool change(const std::function<void(w_change_password*)>& drive)
    {
        return driveDialog<w_change_password>(QStringLiteral("w_change_password"), drive);
    }
    // Replaces a field's text with real keys, once it holds the focus, and
    // presses Enter in it.
    static void enter(u_sle* field, const QString& text)
    {
        QWidget* w = field->widget();
        ASSERT_NO_FATAL_FAILURE(testsupport::giveFocus(w));
        testsupport::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(w, Qt::Key_Delete);
        testsupport::keyClicks(text);
        testsupport::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Enters both new-password fields and presses 确定.
    static void submit(w_change_password* d, const QString& pwd, const QString& confirmation)
    {
        enter(d->sle_pwd, pwd);
        enter(d->sle_pwdcfg, confirmation);
        testsupport::mouseClick(d->cb_1->widget());
        QApplication::processEvents();
    }
    // The stored record of E01's password.
    QString stored()
    {
        std::vector<rt::Value> row;
        EXPECT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT pwd FROM employee WHERE emp_no = 'E01'"), {}, row));
        tr().rollback();
        return row.empty() ? QString() : row[0].toString();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.title + QLatin1Char('|') + m.text;
        return out;
    }
};

TEST_F(PasswordChange, TheCurrentPasswordMustMatchExactlyAsTyped)
{
    EXPECT_TRUE(change([&](w_change_password* d) {
        EXPECT_EQ(d->sle_1->text(), QStringLiteral("E01"));
        EXPECT_EQ(d->sle_2->text(), QStringLiteral("张三"));
        EXPECT_FALSE(d->cb_1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), d->sle_oldpwd->widget());
        for (const char* wrong : {"old pw ", " old pw", "OLD PW", "x"}) {
            SCOPED_TRACE(wrong);
            clearMessages();
            enter(d->sle_oldpwd, QString::fromLatin1(wrong));
            EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|口令错误！！\n\n请重新输入！！！")});
            EXPECT_TRUE(d->sle_oldpwd->isEnabled());
            EXPECT_FALSE(d->sle_pwd->isEnabled());
            EXPECT_FALSE(d->sle_pwdcfg->isEnabled());
        }
        clearMessages();
        enter(d->sle_oldpwd, QStringLiteral("old pw"));
        EXPECT_TRUE(messages().empty());
        EXPECT_FALSE(d->sle_oldpwd->isEnabled());
        EXPECT_TRUE(d->sle_pwd->isEnabled());
        EXPECT_TRUE(d->sle_pwdcfg->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), d->sle_pwd->widget());
    }));
}

TEST_F(PasswordChange, AMismatchOrABlankPasswordWritesNothingThenTheOneTypedIsStoredAsTyped)
{
    const QString before = stored();
    EXPECT_FALSE(change([&](w_change_password* d) {
        enter(d->sle_oldpwd, QStringLiteral("old pw"));
        // Leaving a field with a text moves the focus on; blanks do not.
        enter(d->sle_pwd, QStringLiteral("  "));
        EXPECT_EQ(QApplication::focusWidget(), d->sle_pwd->widget());
        enter(d->sle_pwd, QStringLiteral("abc"));
        EXPECT_EQ(QApplication::focusWidget(), d->sle_pwdcfg->widget());
        EXPECT_FALSE(d->cb_1->isEnabled()) << "the confirmation is empty";
        testsupport::keyClicks(QStringLiteral("abC"));
        EXPECT_TRUE(d->cb_1->isEnabled());
        testsupport::keyClick(d->sle_pwdcfg->widget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), d->cb_1->widget());
        EXPECT_TRUE(messages().empty()) << "the Enter that moved the focus pressed nothing";
        testsupport::keyClick(d->cb_1->widget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|口令校验失败！！！")});
        EXPECT_EQ(QApplication::focusWidget(), d->sle_pwdcfg->widget());
        EXPECT_EQ(d->sle_pwd->text(), QStringLiteral("abc"));
        EXPECT_TRUE(d->cb_1->isEnabled());

        // Blanks alone enable 确定 but are no password: refused.
        clearMessages();
        submit(d, QStringLiteral("  "), QStringLiteral("  "));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|新口令不能为空！！！")});
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(gnv_app->of_check_userpwd(QStringLiteral("old pw")));

        // Blanks around a password are part of it.
        clearMessages();
        submit(d, QStringLiteral(" n3w Pw "), QStringLiteral("n3w Pw"));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|口令校验失败！！！")});
        EXPECT_EQ(stored(), before);

        clearMessages();
        submit(d, QStringLiteral(" n3w Pw "), QStringLiteral(" n3w Pw "));
    })) << "closed after the save";
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(trans().inTransaction());
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral(" n3w Pw "), stored()));
    EXPECT_FALSE(rt::verifyPassword(QStringLiteral("n3w Pw"), stored()));
    EXPECT_EQ(gnv_app->of_get_userpwd(), stored()) << "the manager keeps the record written, not another";
    EXPECT_TRUE(gnv_app->of_check_userpwd(QStringLiteral(" n3w Pw ")));
    EXPECT_FALSE(gnv_app->of_check_userpwd(QStringLiteral("old pw")));
}

TEST_F(PasswordChange, AnUpdateThatFindsNoRowRollsBackAndKeepsTheOldPassword)
{
    gnv_app->of_set_dberrorlogsvr(true);
    exec(QStringLiteral("DELETE FROM employee WHERE emp_no = 'E01'"));
    ASSERT_COMMITS(trans());
    EXPECT_TRUE(change([&](w_change_password* d) {
        enter(d->sle_oldpwd, QStringLiteral("old pw"));
        submit(d, QStringLiteral("n3w"), QStringLiteral("n3w"));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("错误信息|更新操作员口令失败！！！")});
        EXPECT_FALSE(trans().inTransaction());
        EXPECT_TRUE(d->cb_1->isEnabled()) << "确定 may be pressed again";
    })) << "stays open";
    EXPECT_TRUE(gnv_app->of_check_userpwd(QStringLiteral("old pw")));
    EXPECT_FALSE(gnv_app->of_check_userpwd(QStringLiteral("n3w")));

    QFile log(appFolder() + QStringLiteral("dberror1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray entry = log.readAll();
    EXPECT_TRUE(entry.contains("UPDATE employee SET pwd = ? WHERE emp_no = ?"));
    EXPECT_FALSE(entry.contains("n3w"));
    EXPECT_FALSE(entry.contains("pbkdf2"));
    EXPECT_FALSE(entry.contains("argon2"));
}

}  // namespace
