// The setup tool and then the program: the tool's window, driven by keys,
// puts the database in place (on PostgreSQL the test's server, on SQLite
// the embedded file), and the launcher's start-up then connects to that
// database, upgrades nothing and lets the default operator in.
#include "support/endtoend.h"

#include "dbsetup/w_vaultsetup.h"
#include "runtime/object.h"
#include "runtime/schema.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>

namespace {

using testsupport::pressEnter;
using testsupport::ready;
using testsupport::shown;

class SetupThenStart : public testsupport::EndToEndTest {
protected:
    void setUpFixture() override
    {
        EndToEndTest::setUpFixture();
        name_ = isPg() ? QStringLiteral("vsapp_%1").arg(QCoreApplication::applicationPid())
                       : QStringLiteral("ticketry");
        ASSERT_TRUE(QDir().mkpath(toolFolder()));
        putText(toolFolder() + QStringLiteral("/connect.ini"),
                QStringLiteral("[Database]\nDatabase=%1\n[config]\nsorc=s\n").arg(name_));
        // The application's settings name the database the tool makes.
        ASSERT_TRUE(
            testsupport::written(rt::writePrivateFile(root_ + QStringLiteral("/config/database.ini"),
                                                      QStringLiteral("[database]\ndatabase=%1\nlogid=%2\nlogpass=%3\n")
                                                          .arg(name_, tr().logId(), tr().logPass())
                                                          .toUtf8())));
    }
    void TearDown() override
    {
        if (rt::isValid(tool_.data()))
            rt::ui::close(tool_);
        if (isPg() && !name_.isEmpty()) {
            std::unique_ptr<rt::Transaction> admin = newTransaction();
            admin->setDatabase(QStringLiteral("postgres"));
            admin->setAutoCommit(true);
            if (admin->connect() == 0)
                admin->executeImmediate(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name_));
        }
        EndToEndTest::TearDown();
    }

    QString toolFolder() const { return root_ + QStringLiteral("/tool"); }
    static void putText(const QString& file, const QString& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // A connection to the database the tool made.
    std::unique_ptr<rt::Transaction> toolDatabase() const
    {
        std::unique_ptr<rt::Transaction> t = newTransaction();
        if (isPg())
            t->setDatabase(name_);
        else
            t->setServerName(rt::dataFolder() + name_ + QStringLiteral(".db"));
        return t;
    }
    // Its migrations as recorded, one "version name applied_at" a line.
    QStringList versions() const
    {
        std::unique_ptr<rt::Transaction> t = toolDatabase();
        if (t->connect() != 0)
            return {QStringLiteral("<cannot connect>")};
        QStringList out;
        rt::Cursor c = t->declareCursor(
            QStringLiteral("SELECT version, name, applied_at FROM schema_version ORDER BY version"));
        std::vector<rt::Value> row;
        if (c.open() == 0)
            while (c.fetch(row) == 0)
                out << row.at(0).toString() + QLatin1Char(' ') + row.at(1).toString() + QLatin1Char(' ')
                           + row.at(2).toString();
        t->disconnect();
        return out;
    }

    QString name_;
    QPointer<w_vaultsetup> tool_;
};

TEST_F(SetupThenStart, TheProgramConnectsToTheDatabaseTheToolMade)
{
    // The tool: server, login and password typed, Enter; its answer read
    // off the box and confirmed with Enter.
    tool_ = rt::create<w_vaultsetup>();
    w_vaultsetup* tool = tool_;
    tool->setFolder(toolFolder());
    rt::ui::open(tool);
    testsupport::settle();
    ASSERT_TRUE(rt::isValid(tool_.data()) && tool->isOpen());
    ASSERT_EQ(testsupport::focus(), tool->sle_1->lineEdit());
    QString answer;
    {
        testsupport::UiDriver boxes;
        boxes.onModal([&answer](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->objectName() == "rt_messagebox")
                answer = box->windowTitle() + QLatin1Char('|') + box->text();
            QWidget* focus = testsupport::focus();
            testsupport::keyClick(focus && modal->isAncestorOf(focus) ? focus : modal, Qt::Key_Return);
        });
        testsupport::keyClick(testsupport::focus(), Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(server());
        testsupport::keyClick(testsupport::focus(), Qt::Key_Tab);
        ASSERT_EQ(testsupport::focus(), tool->sle_user->lineEdit());
        testsupport::keyClick(testsupport::focus(), Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(isPg() ? tr().logId() : QStringLiteral("sa"));
        testsupport::keyClick(testsupport::focus(), Qt::Key_Tab);
        ASSERT_EQ(testsupport::focus(), tool->sle_pw->lineEdit());
        if (isPg())
            testsupport::keyClicks(tr().logPass());
        pressEnter();
        testsupport::settle();
    }
    EXPECT_EQ(answer, QStringLiteral("数据库注册|数据库注册成功!"));
    EXPECT_FALSE(rt::isValid(tool_.data()) && tool_->isOpen());
    const QStringList made = versions();
    ASSERT_FALSE(made.isEmpty());
    ASSERT_NE(made[0], QStringLiteral("<cannot connect>"));

    // The program: the server typed once, the default operator in, the
    // operator management items of the installed catalogue, exit.
    QStringList items;
    startAsDefaultOperator([&](w_app_main* main) {
        items = navItems(main);
        chooseFromMenu(main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
    });
    EXPECT_EQ(run(), 0);
    // No new file announced: the program opened the tool's.
    ASSERT_EQ(messages_.size(), 1) << qPrintable(messages_.join(u'\n'));
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("提示信息|这是系统缺省用户登录！！！")))
        << qPrintable(messages_[0]);
    EXPECT_EQ(items,
              (QStringList{"操作员管理/部门资料维护", "操作员管理/操作员资料维护", "操作员管理/操作员权限设置"}));
    EXPECT_EQ(versions(), made) << "nothing upgraded again";
    if (isPg()) {
        EXPECT_EQ(rt::Schema::builtIn().inspect(tr()), rt::Schema::State::Empty) << "no other database touched";
    } else {
        EXPECT_EQ(QDir(rt::dataFolder()).entryList({QStringLiteral("*.db")}),
                  QStringList{QStringLiteral("ticketry.db")});
    }
}

}  // namespace
