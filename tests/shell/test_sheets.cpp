// The sheet helpers on the main window's sheets, directly and by name: the
// first sheet in the frame's order with exactly the title, focused (not
// restored) or closed; nothing without a main window.
#include "support/mainwindowfixture.h"

#include "shell/sheets.h"

#include <gtest/gtest.h>

using testsupport::settle;

class w_t_titled : public w_main {
    Q_OBJECT
public:
    using w_main::w_main;
};
RT_REGISTER_CLASS(w_t_titled)

namespace {

class SheetHelpers : public testsupport::MainWindowTest {
protected:
    rt::ui::Window* sheet(const QString& title)
    {
        auto* w = rt::create<w_t_titled>();
        w->setText(title);
        EXPECT_EQ(rt::ui::openSheet(w, main), 1);
        settle();
        return w;
    }
    // The first sheet of the frame's order with the title.
    rt::ui::Window* firstTitled(const QString& title) const
    {
        for (rt::ui::Window* s = rt::ui::getFirstSheet(main); s; s = rt::ui::getNextSheet(main, s))
            if (s->text() == title)
                return s;
        return nullptr;
    }
};

TEST_F(SheetHelpers, FindFocusAndCloseTheFirstSheetWithExactlyTheTitle)
{
    ASSERT_TRUE(openMain("E02"));
    sheet(QStringLiteral("机票"));
    sheet(QStringLiteral("机票"));
    QPointer<rt::ui::Window> report = sheet(QStringLiteral("Report"));
    QPointer<rt::ui::Window> minimised = sheet(QStringLiteral("收款"));
    minimised->setWindowState(rt::ui::WindowState::Minimized);
    settle();

    struct Case {
        QString title;
        bool found;
    };
    const Case cases[] = {{"Report", true}, {"report", false}, {"Report ", false}, {" Report", false}, {QString(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.title));
        EXPECT_EQ(uf_is_sheet_open(c.title), c.found);
        EXPECT_EQ(rt::callFunction(QStringLiteral("uf_is_sheet_open"), {rt::Value(c.title)})->toBool(), c.found);
    }
    EXPECT_EQ(main->activeSheet(), report.data());

    QPointer<rt::ui::Window> first = firstTitled(QStringLiteral("机票"));
    EXPECT_TRUE(uf_is_sheet_open(QStringLiteral("机票")));
    EXPECT_EQ(main->activeSheet(), first.data());

    // A minimised sheet gets the focus and stays minimised.
    EXPECT_TRUE(uf_is_sheet_open(QStringLiteral("收款")));
    settle();
    EXPECT_EQ(main->activeSheet(), minimised.data());
    EXPECT_EQ(minimised->windowState(), rt::ui::WindowState::Minimized);

    // Closing: only the first of the two; no match changes nothing.
    first = firstTitled(QStringLiteral("机票"));
    EXPECT_TRUE(uf_close_sheet(QStringLiteral("机票")));
    EXPECT_FALSE(first);
    EXPECT_EQ(main->sheets().size(), 3);
    EXPECT_FALSE(uf_close_sheet(QStringLiteral("机票 ")));
    EXPECT_TRUE(rt::callFunction(QStringLiteral("uf_close_sheet"), {rt::Value("机票")})->toBool());
    EXPECT_EQ(main->sheets().size(), 2);
    EXPECT_TRUE(rt::callFunction(QStringLiteral("uf_set_menu_visible"), {rt::Value("m_base")}).has_value());

    // Without a main window nothing is found or closed.
    rt::ui::close(main);
    EXPECT_FALSE(uf_is_sheet_open(QStringLiteral("Report")));
    EXPECT_FALSE(uf_close_sheet(QStringLiteral("Report")));
}

TEST_F(SheetHelpers, FreshSheetPostsTheTimerOfTheFirstMatchIgnoringCaseAndBlanks)
{
    ASSERT_TRUE(openMain("E02"));
    QPointer<rt::ui::Window> target = sheet(QStringLiteral("Report"));
    int timers = 0;
    target->onCall(QStringLiteral("timer"), [&] { ++timers; });
    EXPECT_TRUE(main->wf_fresh_sheet(QStringLiteral(" report ")));
    EXPECT_EQ(timers, 0);   // posted, not run at once
    settle();
    EXPECT_EQ(timers, 1);
    EXPECT_FALSE(main->wf_fresh_sheet(QStringLiteral("报表")));
    EXPECT_FALSE(main->wf_fresh_sheet(QString()));
}

}  // namespace

#include "test_sheets.moc"
