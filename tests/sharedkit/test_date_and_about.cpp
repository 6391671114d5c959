// The sale browse's period prompt w_get_date (the framework's date-range
// dialog in its own layout: hyphens shown, slashes answered, Alt+O and
// Alt+C) and the about box opened from the main window's 帮助 menu, both
// with real keys and clicks.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"
#include "support/menubar.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "sharedkit/w_about.h"
#include "sharedkit/w_get_date.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

class DateAndAbout : public testsupport::BusinessTest {
protected:
    // Opens w_get_date with `parm`, runs `drive` on it once it shows, and
    // gives the answer; a prompt that never shows fails the test.
    QString askPeriod(const QString& parm, const std::function<void(w_get_date*)>& drive)
    {
        testsupport::UiDriver driver;
        bool shown = false;
        driver.onWindow(QStringLiteral("w_get_date"), [&](rt::ui::Window* window) {
            auto* dialog = qobject_cast<w_get_date*>(window);
            ASSERT_TRUE(dialog);
            shown = true;
            drive(dialog);
        });
        rt::ui::openWithParm(QStringLiteral("w_get_date"), rt::Value(parm));
        EXPECT_TRUE(shown);
        return rt::message()->stringParm();
    }
    // A date typed into a field with real keys, replacing what it held.
    static void typeDate(u_em* field, const char* digits)
    {
        QWidget* w = field->widget();
        w->setFocus();
        testsupport::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(w, Qt::Key_Delete);
        testsupport::keyClick(w, Qt::Key_Home);
        testsupport::keyClicks(w, QString::fromLatin1(digits));
    }
    // An Alt key pressed where the focus is, through the window system as
    // the keyboard gives it (so that the buttons' Alt keys are looked up).
    static void altKey(w_get_date* d, Qt::Key key)
    {
        testsupport::keyClick(d->widget(), key, Qt::AltModifier);
    }
};

TEST_F(DateAndAbout, ThePeriodPromptShowsHyphensAndAnswersWithSlashesOnAltO)
{
    int refused = -1;
    const QString answer = askPeriod(QStringLiteral("2004/04/01\r\n2004/04/15"), [&](w_get_date* d) {
        EXPECT_EQ(d->em_start->text(), QStringLiteral("2004-04-01"));
        EXPECT_EQ(d->em_end->text(), QStringLiteral("2004-04-15"));
        EXPECT_EQ(d->text(), QStringLiteral("请输入时间段"));
        EXPECT_EQ(QApplication::focusWidget(), d->cb_ok->widget());
        EXPECT_EQ(testsupport::layoutFaults(d), QStringList());
        testsupport::screenshot(d, QStringLiteral("w_get_date.png"));
        typeDate(d->em_start, "20040416");  // after the end: refused, the prompt stays
        altKey(d, Qt::Key_O);
        // The Alt key presses its button as a short click animation.
        (void)QTest::qWaitFor([&] { return !messages().empty(); }, 5000);
        refused = int(messages().size());
        ASSERT_TRUE(rt::isValid(d));
        typeDate(d->em_start, "20040415");  // the same day as the end
        altKey(d, Qt::Key_O);
    });
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(messages().at(0).title, QStringLiteral("错误信息"));
    EXPECT_EQ(answer, QStringLiteral("2004/04/15\r\n2004/04/15"));
}

TEST_F(DateAndAbout, ThePeriodPromptAnswersCancelOnAltCAndEsc)
{
    const std::pair<const char*, Qt::Key> ways[] = {{"Alt+C", Qt::Key_C}, {"Esc", Qt::Key_Escape}};
    for (const auto& [what, key] : ways) {
        SCOPED_TRACE(what);
        EXPECT_EQ(askPeriod(QStringLiteral("2004/04/01\r\n2004/04/15"),
                            [key = key](w_get_date* d) {
                                if (key == Qt::Key_Escape)
                                    testsupport::keyClick(d->cb_ok->widget(), Qt::Key_Escape);
                                else
                                    altKey(d, key);
                            }),
                  QStringLiteral("cancel"));
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(DateAndAbout, TheAboutBoxOpensFromTheHelpMenuWithTheOfficesSupportLine)
{
    putFile(config_.filePath(QStringLiteral("database.ini")),
            "[database]\ndatabase=ticketry\n[office]\nsupport=技术支持：王工 010-12345678\n");
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    gnv_app->of_set_basesvr(false);

    QStringList shown;
    bool centred = false;
    ui.onWindow(QStringLiteral("w_about"), [&](rt::ui::Window* window) {
        auto* about = qobject_cast<w_about*>(window);
        ASSERT_TRUE(about);
        testsupport::settle();
        for (u_st* st : {about->st_1, about->st_2, about->st_6, about->st_3, about->st_4, about->st_5})
            shown << st->text();
        EXPECT_EQ(about->p_1->setPictureName(about->p_1->pictureName()), 1) << "the logo is there";
        const QRect screen = about->widget()->screen()->availableGeometry();
        const QPoint mid = about->widget()->frameGeometry().center();
        centred = std::abs(mid.x() - screen.center().x()) < 40 && std::abs(mid.y() - screen.center().y()) < 40;
        EXPECT_EQ(testsupport::layoutFaults(about), QStringList());
        testsupport::screenshot(about, QStringLiteral("w_about.png"));
        rt::ui::close(about);  // its control menu's 关闭
    });
    testsupport::chooseFromMenu(ui, main, QStringLiteral("帮助[&H]"), QStringLiteral("关于\tShift+F1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !rt::ui::findOpenWindow(QStringLiteral("w_about")); }, 5000));
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0], QStringLiteral("机票代理业务管理系统"));
    EXPECT_EQ(shown[2], QStringLiteral("技术支持：王工 010-12345678"));
    for (const QString& line : shown)
        EXPECT_FALSE(line.isEmpty());
    EXPECT_TRUE(centred);
    EXPECT_TRUE(gnv_app->of_is_basesvr()) << "the base service stays on";
}

}  // namespace
