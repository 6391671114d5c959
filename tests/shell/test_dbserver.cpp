// The database-server dialog on real widgets: what it shows as it opens, 确定
// following the edit, Enter moving on to 确定, the trimmed name written, the
// ways out that write nothing, and a refused registry write.
#include "support/shellfixture.h"

#include "runtime/registry.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/windows.h"
#include "shell/a_orvex.h"
#include "shell/w_set_dbserver.h"
#include "support/mouse.h"
#include "support/tempfolder.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets its own registry file in a temporary folder, so a name stored by one test is not
// seen by another and a test that stores nothing opens the dialog empty.
class DbServerDialog : public testsupport::ShellTest {
protected:
    void setUpFixture() override
    {
        ShellTest::setUpFixture();
        ASSERT_TRUE(testsupport::madeFolder(dir_));
        rt::setRegistryFile(dir_.filePath(QStringLiteral("registry.ini")));
    }
    void TearDown() override
    {
        // The registry is pointed away from the folder first; dir_ removes the folder later, when
        // the fixture itself is destroyed.
        rt::setRegistryFile(QString());
        ShellTest::TearDown();
    }

    // A failed assertion in here leaves just this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void store(const QString& server)
    {
        rt::WriteResult written;
        ASSERT_WRITTEN(written, rt::registrySet(a_orvex::kDbServerKey, a_orvex::kDbServerValue, server, &written));
    }
    static QString stored()
    {
        // Preset to a text no test stores, so that a read which finds nothing cannot pass for a
        // stored name.
        QString server = QStringLiteral("<missing>");
        rt::registryGet(a_orvex::kDbServerKey, a_orvex::kDbServerValue, server);
        return server;
    }

    // Opens the dialog, runs `drive` on it once it shows, and gives the answer.
    QString ask(const std::function<void(w_set_dbserver*)>& drive)
    {
        testsupport::UiDriver driver;
        bool shown = false;
        // Registered before the open call further down, because that call returns with the answer
        // only after the dialog has closed: the steps have to run while it is still waiting.
        driver.onWindow(QStringLiteral("w_set_dbserver"), [&](rt::ui::Window* window) {
            auto* d = qobject_cast<w_set_dbserver*>(window);
            if (!d)
                return;
            shown = true;
            // The steps normally close the dialog, which may destroy it. The guarded pointer turns
            // null in that case, where the plain d would dangle.
            const QPointer<w_set_dbserver> held(d);
            drive(d);
            // Every test's steps end by closing it: one that still waits
            // once what they did has run (a step failed) is closed here,
            // failing the test.
            testsupport::settle();
            if (held && rt::isValid(held.data()) && held->isOpen()) {
                // What it told stands for why (a registry it could not write).
                QStringList told;
                for (const testsupport::ShownMessage& m : messages())
                    told << m.text;
                ADD_FAILURE() << "the dialog w_set_dbserver was still open after the test's steps"
                              << (told.isEmpty() ? std::string() : "; it told: " + told.join(u" / ").toStdString());
                // Without this the open call would keep waiting and the test would hang instead of
                // failing.
                rt::ui::close(held.data());
            }
        });
        rt::ui::open(QStringLiteral("w_set_dbserver"));
        EXPECT_TRUE(shown) << "the dialog did not open";
        // The dialog hands back its answer through the message object, so it is read right after
        // the open call, before another window can replace it.
        return rt::message()->stringParm();
    }

    static QLineEdit* edit(w_set_dbserver* d) { return d->sle_1->lineEdit(); }
    // Asks the dialog for its own focus child, which Qt keeps even while the window is not the
    // active one.
    static QWidget* focused(w_set_dbserver* d) { return d->widget()->focusWidget(); }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(DbServerDialog, OpensWithTheStoredNameTrimmedOrEmptyWithTheHint)
{
    // Nothing is stored yet, so this first opening shows the empty state.
    ask([](w_set_dbserver* d) {
        EXPECT_EQ(d->text(), QStringLiteral("设置窗"));
        EXPECT_FALSE(d->controlMenu());
        // The label and the note name what the system uses, and fit their places.
        EXPECT_EQ(d->st_1->text(), QStringLiteral("数据库文件或服务器："));
        EXPECT_TRUE(d->st_2->text().contains(QStringLiteral("PostgreSQL")));
        // Compares the text's width in the label's own font with the label's width: a longer text
        // would be cut off.
        for (rt::ui::Visual* label : {static_cast<rt::ui::Visual*>(d->st_1), static_cast<rt::ui::Visual*>(d->st_2)})
            EXPECT_LE(QFontMetrics(label->widget()->font()).horizontalAdvance(label->text()), label->widget()->width())
                << qPrintable(label->text());
        EXPECT_EQ(d->sle_1->text(), QString());
        EXPECT_FALSE(d->cb_ok->isEnabled());
        EXPECT_TRUE(edit(d)->placeholderText().contains(QStringLiteral("ticketry.db")));
        EXPECT_TRUE(d->sle_1->autoHScroll());
        EXPECT_FALSE(d->st_2->isEnabled());
        EXPECT_EQ(focused(d), edit(d));
        testsupport::mouseClick(d->cb_cancel->widget());
    });

    // Stored with two blanks on each side, to show that the dialog trims what it reads.
    ASSERT_NO_FATAL_FAILURE(store(QStringLiteral("  db.example.org:5433  ")));
    ask([](w_set_dbserver* d) {
        EXPECT_EQ(d->sle_1->text(), QStringLiteral("db.example.org:5433"));
        EXPECT_TRUE(d->cb_ok->isEnabled());
        testsupport::mouseClick(d->cb_cancel->widget());
    });
    EXPECT_TRUE(messages().empty());
}

TEST_F(DbServerDialog, OkFollowsTheEditAndEnterGoesOnToOkOnlyWhenItIsEnabled)
{
    const QString answer = ask([](w_set_dbserver* d) {
        QLineEdit* e = edit(d);
        testsupport::keyClicks(e, QStringLiteral("   "));
        EXPECT_FALSE(d->cb_ok->isEnabled()) << "blanks only";
        testsupport::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(focused(d), e) << "Enter stays while 确定 is disabled";

        // The three blanks are still in the field, so this key makes the text valid and Backspace
        // returns it to blanks.
        testsupport::keyClick(e, Qt::Key_X);
        EXPECT_TRUE(d->cb_ok->isEnabled());
        testsupport::keyClick(e, Qt::Key_Backspace);
        EXPECT_FALSE(d->cb_ok->isEnabled()) << "back to blanks";

        // The field now holds three blanks, the name and two more blanks; the stored value checked
        // below has lost both ends.
        testsupport::keyClicks(e, QStringLiteral("ticketry.db  "));
        EXPECT_TRUE(d->cb_ok->isEnabled());
        testsupport::keyClick(e, Qt::Key_Return);
        // A fatal failure here leaves the steps early, and ask() then closes the dialog.
        ASSERT_EQ(focused(d), d->cb_ok->widget());
        testsupport::keyClick(d->cb_ok->widget(), Qt::Key_Return);  // Enter on 确定 clicks it
    });
    EXPECT_EQ(answer, QStringLiteral("ok"));
    EXPECT_EQ(stored(), QStringLiteral("ticketry.db"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(DbServerDialog, CancelAndEscAnswerCancelAndWriteNothing)
{
    ASSERT_NO_FATAL_FAILURE(store(QStringLiteral("old.db")));
    const std::pair<const char*, std::function<void(w_set_dbserver*)>> ways[] = {
        {"取消", [](w_set_dbserver* d) { testsupport::mouseClick(d->cb_cancel->widget()); }},
        {"Esc", [](w_set_dbserver* d) { testsupport::keyClick(edit(d), Qt::Key_Escape); }},
    };
    for (const auto& entry : ways) {
        const auto& way = entry.second;
        SCOPED_TRACE(entry.first);
        // Text is typed before leaving, so there is a changed name that a wrong way out could
        // write.
        EXPECT_EQ(ask([&](w_set_dbserver* d) {
                      testsupport::keyClicks(edit(d), QStringLiteral("new"));
                      way(d);
                  }),
                  QStringLiteral("cancel"));
        EXPECT_EQ(stored(), QStringLiteral("old.db"));
    }
}

TEST_F(DbServerDialog, ARefusedWriteIsShownAndTheDialogStaysWithTheName)
{
    // The registry file's folder cannot be made: a file stands in its place.
    putFile(dir_.filePath(QStringLiteral("blocked")), "");
    rt::setRegistryFile(dir_.filePath(QStringLiteral("blocked/registry.ini")));
    bool stayed = false;
    const QString answer = ask([&](w_set_dbserver* d) {
        testsupport::keyClicks(edit(d), QStringLiteral("db1"));
        testsupport::mouseClick(d->cb_ok->widget());
        // Judged inside the steps, since the dialog is closed by the time ask() returns. Validity
        // is tested first because the other checks use d.
        stayed = rt::isValid(d) && d->isOpen() && d->sle_1->text() == QStringLiteral("db1") && focused(d) == edit(d);
        testsupport::mouseClick(d->cb_cancel->widget());
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answer, QStringLiteral("cancel"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    // The refusal and, on a line of its own, why: the file and its cause.
    EXPECT_EQ(messages()[0].text, QStringLiteral("设置系统注册表信息失败！！！\r\n无法写入文件 %1，文件夹不存在")
                                      .arg(QDir::toNativeSeparators(dir_.filePath(QStringLiteral("blocked/registry.ini")))));
}

TEST_F(DbServerDialog, ANameTheConnectCannotTakeIsRefusedAndNothingIsStored)
{
    ASSERT_NO_FATAL_FAILURE(store(QStringLiteral("old.db")));
    // A blank in the name, a connection string, a port above 65535, quotes and a semicolon.
    const char* const refused[] = {"db host", "host=db1 dbname=ticketry", "db1:99999", "'db1'", "db1;"};
    bool stayed = true;
    const QString answer = ask([&](w_set_dbserver* d) {
        for (const char* name : refused) {
            SCOPED_TRACE(name);
            // Cleared for each name, so that exactly one message below means this name's own
            // refusal.
            clearMessages();
            // The refused name stays in the field; selecting it lets the next one replace it
            // instead of being appended.
            edit(d)->selectAll();
            testsupport::keyClicks(edit(d), QString::fromUtf8(name));
            testsupport::mouseClick(d->cb_ok->widget());
            // Once false it stays false, so the check after the loop covers every name tried.
            stayed = stayed && rt::isValid(d) && d->isOpen() && d->sle_1->text() == QString::fromUtf8(name)
                     && focused(d) == edit(d);
            // Fatal, because the next lines read the first message.
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
            EXPECT_EQ(messages()[0].text, QStringLiteral("数据库服务器名无效，请输入数据库文件名或 主机[:端口]！！"));
            EXPECT_EQ(stored(), QStringLiteral("old.db"));
        }
        testsupport::mouseClick(d->cb_cancel->widget());
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answer, QStringLiteral("cancel"));

    // Database files in every form the connect takes, and server addresses.
    const char* const accepted[] = {"office.db", "sqlite:office", "/srv/ticketry/office.db", "db.example.org:5433",
                                    "[::1]:5432"};
    for (const char* name : accepted) {
        SCOPED_TRACE(name);
        clearMessages();
        // An accepted name closes the dialog, so each name needs a new one, which opens filled
        // with the name stored before it.
        EXPECT_EQ(ask([&](w_set_dbserver* d) {
                      edit(d)->selectAll();
                      testsupport::keyClicks(edit(d), QString::fromUtf8(name));
                      testsupport::mouseClick(d->cb_ok->widget());
                  }),
                  QStringLiteral("ok"));
        EXPECT_EQ(stored(), QString::fromUtf8(name));
        EXPECT_TRUE(messages().empty());
    }
}
