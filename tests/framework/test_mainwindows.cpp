// The main-window bases on real widgets: the navigation-bar frame's layout
// after resizes and after splitter drops made with real mouse events, the
// splitter's drag rule and colours, menu rights on the plain MDI frame, the
// two narrow main windows, and the framework main menu's items and actions.
#include "framework-ext/m_mainmenu.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_vert.h"
#include "framework-ext/w_main.h"
#include "framework-ext/w_mdi_main.h"
#include "framework-ext/w_oicq_main.h"
#include "framework-ext/w_outlook_main.h"
#include "framework/windows/qarn_w_icq_main.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

using testsupport::settle;

// The colours the splitter is expected to show without a call to of_set_bkcolor: the first at
// rest, the second while the button is held on it.
constexpr qint64 kRestColor = 79741120;
constexpr qint64 kPressedColor = 10789024;

// Resizes the frame and waits until its workspace has followed.
void resizeFrame(Window* w, int width, int height)
{
    // Width and height are packed into one int so that a change in either ends the wait: 2600 by
    // 1700 becomes 260001700. The packing stays unambiguous while the height is below 100000, and
    // fits an int up to a width of 21473.
    const int before = w->workSpaceWidth() * 100000 + w->workSpaceHeight();
    w->setSize(width, height);
    // A size the frame already has changes nothing: no wait result to check.
    static_cast<void>(
        QTest::qWaitFor([&] { return w->workSpaceWidth() * 100000 + w->workSpaceHeight() != before; }, 2000));
    // The wait ends at the first change of the workspace, so the remaining events are let through
    // before a caller reads pane positions.
    settle();
}

// Where a drag step puts the splitter: centred on the pointer, toward zero.
int dragged(int x, int xposPixels, int width)
{
    // trunc rounds toward zero where floor would not: -10.5 becomes -10, not -11. The pointer
    // comes in pixels relative to the bar, so it is converted to units before it is added to the
    // bar's x. For a bar 14 wide at 455, the result is 448 plus the converted offset.
    return int(std::trunc(x + pixelsToUnitsX(xposPixels) - width * 0.5));
}

// Navigation-bar main window ----------------------------------------------------

class MainWindowOutlookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is opened by its class name, so the cast also checks that the name leads to
        // the expected class; a null result ends the set-up and the test body is not run.
        w = qobject_cast<w_outlook_main*>(open(QStringLiteral("w_outlook_main")));
        ASSERT_TRUE(w);
        settle();
    }
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
    }

    // The layout from the bar width and the workspace as it is now: the
    // panes start at 160 or below the toolbar, whichever is lower, and end 5
    // above the micro-help line.
    void expectLayout(int barWidth)
    {
        // A failed ASSERT in this helper leaves the helper only, not the test that called it. The
        // micro-help height has to be positive because the pane height below is measured up from
        // that line.
        const int micro = w->mdi_1->microHelpHeight();
        ASSERT_GT(micro, 0);
        // The child origin is negated to get the toolbar's lower edge in the panes' own
        // coordinates, converted from pixels to units.
        const int toolbarBottom = pixelsToUnitsY(-w->childOrigin().y());
        const int top = std::max(160, toolbarBottom);
        // The workspace starts at the toolbar's lower edge, hence that edge is added before the
        // top is taken off. With the edge at 100, a workspace 1500 high and a micro-help line of
        // 80, top is 160 and the height 100 + 1500 - 80 - 5 - 160 = 1355. With the edge at 200,
        // top is 200 and the height 1415.
        const int height = toolbarBottom + w->workSpaceHeight() - micro - 5 - top;
        EXPECT_EQ(w->dw_outlook->x(), 5);
        EXPECT_EQ(w->dw_outlook->y(), top);
        EXPECT_EQ(w->dw_outlook->width(), barWidth);
        EXPECT_EQ(w->dw_outlook->height(), height);
        EXPECT_EQ(w->st_vert->x(), 5 + barWidth);
        EXPECT_EQ(w->st_vert->y(), top);
        EXPECT_EQ(w->st_vert->width(), 14);
        EXPECT_EQ(w->st_vert->height(), height);
        // The client starts 15 after the bar's right edge although the splitter is 14 wide, which
        // leaves 1 unit between them. For a bar of 450 the splitter is at 455 and the client at
        // 470, and the client's width is the workspace less 475.
        EXPECT_EQ(w->mdi_1->x(), 5 + barWidth + 15);
        EXPECT_EQ(w->mdi_1->y(), top);
        EXPECT_EQ(w->mdi_1->width(), w->workSpaceWidth() - (5 + barWidth + 15) - 5);
        EXPECT_EQ(w->mdi_1->height(), height);
        // On screen: nothing under the toolbar, and the panes end one or two
        // pixels (5 units) above the micro-help line.
        const auto* status = w->containerWidget()->findChild<QWidget*>(QStringLiteral("microhelp"));
        ASSERT_TRUE(status);
        // Global coordinates make the micro-help line, the toolbar and the panes comparable
        // whatever their parent widgets are.
        const int statusTop = status->mapToGlobal(QPoint(0, 0)).y();
        for (Visual* pane : {static_cast<Visual*>(w->dw_outlook), static_cast<Visual*>(w->st_vert),
                             static_cast<Visual*>(w->mdi_1)}) {
            const QWidget* widget = pane->widget();
            if (QToolBar* bar = w->toolBar(); bar && bar->isVisible()) {
                EXPECT_GE(widget->mapToGlobal(QPoint(0, 0)).y(), bar->mapToGlobal(QPoint(0, bar->height())).y());
            }
            // Mapping the point at height() gives the first row below the pane, so the difference
            // is the number of free pixel rows between the pane and the line.
            const int gap = statusTop - widget->mapToGlobal(QPoint(0, widget->height())).y();
            EXPECT_TRUE(gap >= 1 && gap <= 2) << gap;
        }
    }

    // The splitter's widget. Mouse positions passed with it are relative to the splitter, so the
    // same local point means another place on screen once a drag has moved it.
    QWidget* bar() const { return w->st_vert->widget(); }

    // Turns null by itself when the window is destroyed, so the tear-down does not work on a
    // dangling pointer.
    QPointer<w_outlook_main> w;
};

TEST_F(MainWindowOutlookTest, LaysOutFromTheStoredWidthOnEveryResize)
{
    EXPECT_EQ(w->menu()->className(), QStringLiteral("qarn_m_mainmenu"));
    EXPECT_EQ(w->windowType(), WindowType::MdiHelp);
    EXPECT_EQ(w->of_get_outlookwidth(), 450);
    EXPECT_EQ(w->dw_outlook->dataObject(), QStringLiteral("d_outlookbar_view"));
    EXPECT_EQ(w->dw_outlook->tabOrder(), 10);
    expectLayout(450);
    // Written out as plain numbers to hold the helper's formula to known values: 5 + 450 = 455,
    // and 455 + 15 = 470.
    EXPECT_EQ(w->st_vert->x(), 455);
    EXPECT_EQ(w->mdi_1->x(), 470);

    resizeFrame(w, 2600, 1700);
    expectLayout(450);
    EXPECT_EQ(w->mdi_1->width(), w->workSpaceWidth() - 475);

    // The setter alone moves nothing; the next resize takes the width.
    w->of_set_outlookwidth(300);
    EXPECT_EQ(w->dw_outlook->width(), 450);
    // The new size differs from the last one, so resizeFrame has a change to wait for. The layout
    // then uses 300, which puts the splitter at 305 and the client at 320.
    resizeFrame(w, 2400, 1600);
    expectLayout(300);

    // A second window keeps its own width.
    QPointer<Window> other = open(QStringLiteral("w_outlook_main"));
    ASSERT_TRUE(other);
    settle();
    // Still 450 although the first window is at 300 by now: the stored width belongs to the window
    // object and is not shared.
    EXPECT_EQ(static_cast<w_outlook_main*>(other.data())->dw_outlook->width(), 450);
    close(other);
}

TEST_F(MainWindowOutlookTest, PanesClearATallToolbar)
{
    QToolBar* bar = w->toolBar();
    ASSERT_TRUE(bar);
    auto* tall = new QWidget;
    tall->setFixedSize(20, 90);
    // The toolbar takes ownership of the widget, so the test does not delete it. Its height of 90
    // pixels is what pushes the toolbar's lower edge down.
    bar->addWidget(tall);
    resizeFrame(w, 2600, 1700);
    // Without this the test would prove nothing: with the edge at 160 or higher up, the panes
    // would start at 160 as they do with an ordinary toolbar.
    ASSERT_GT(pixelsToUnitsY(-w->childOrigin().y()), 160);
    expectLayout(450);
    EXPECT_GT(w->dw_outlook->y(), 160);
}

TEST_F(MainWindowOutlookTest, SplitterDropStoresTheNewWidth)
{
    const QPoint grip(1, 20);  // inside the bar: its last pixel lies under the client area
    const int x0 = w->st_vert->x();
    testsupport::mousePress(bar(), grip);
    EXPECT_EQ(w->st_vert->backColor(), kPressedColor);

    testsupport::mouseMove(bar(), grip + QPoint(40, 0));
    // The expected place is worked out from x0, the position before the move, because the offset
    // of 41 pixels was relative to the bar as it stood then.
    const int first = dragged(x0, grip.x() + 40, 14);
    EXPECT_EQ(w->st_vert->x(), first);
    // The pointer keeps reporting relative to the bar where it now is.
    const QPoint pointer = bar()->mapToGlobal(QPoint(12, 20));
    // The screen position had to be taken before this move, since the move shifts the bar and
    // local (12, 20) then names a different spot.
    testsupport::mouseMove(bar(), QPoint(12, 20));
    // Each step starts from where the previous one left the bar, so the second result builds on
    // first and not on x0.
    const int second = dragged(first, 12, 14);
    EXPECT_EQ(w->st_vert->x(), second);
    EXPECT_EQ(w->dw_outlook->width(), 450);   // nothing else moves before the drop
    EXPECT_EQ(w->mdi_1->x(), 470);

    testsupport::mouseRelease(bar(), bar()->mapFromGlobal(pointer));  // where the pointer stands
    EXPECT_EQ(w->st_vert->backColor(), kRestColor);
    // The bar starts at x 5, so the width to store is the splitter's position less 5. Storing the
    // position itself would shift the panes by 5 at each drop.
    EXPECT_EQ(w->of_get_outlookwidth(), second - 5);
    expectLayout(second - 5);

    // A further resize shows that the dropped width was stored, and not merely applied once to the
    // panes.
    resizeFrame(w, 2500, 1500);
    expectLayout(second - 5);
}

TEST_F(MainWindowOutlookTest, DropsStayWithinTheFrame)
{
    // A click without a move changes nothing.
    testsupport::mouseClick(bar(), QPoint(1, 20));
    expectLayout(450);

    // Far left: the splitter stops at its left limit 0; the bar shrinks to 0.
    testsupport::mousePress(bar(), QPoint(1, 20));
    QPoint pointer = bar()->mapToGlobal(QPoint(-400, 20));
    testsupport::mouseMove(bar(), QPoint(-400, 20));
    EXPECT_EQ(w->st_vert->x(), 0);
    testsupport::mouseRelease(bar(), bar()->mapFromGlobal(pointer));
    // The splitter stands at 0 and 0 - 5 would give -5, so the stored width is held at 0. The
    // layout that follows puts the splitter back at 5.
    EXPECT_EQ(w->of_get_outlookwidth(), 0);
    expectLayout(0);

    // Past the right edge: the bar takes what leaves the client 0 wide.
    testsupport::mousePress(bar(), QPoint(1, 20));
    pointer = bar()->mapToGlobal(QPoint(unitsToPixelsX(w->workSpaceWidth()) + 200, 20));
    // The pointer is mapped back for the move and again for the release, because the bar has moved
    // in between and the same screen point has new local coordinates.
    testsupport::mouseMove(bar(), bar()->mapFromGlobal(pointer));
    testsupport::mouseRelease(bar(), bar()->mapFromGlobal(pointer));
    // The 25 is what the frame needs beside the bar: 5 on the left, 15 from the bar's edge to the
    // client, and 5 on the right. A bar of this width leaves exactly 0 for the client.
    EXPECT_EQ(w->of_get_outlookwidth(), w->workSpaceWidth() - 25);
    expectLayout(w->workSpaceWidth() - 25);
    EXPECT_EQ(w->mdi_1->width(), 0);
}

// Splitter bar -----------------------------------------------------------------------

class MainWindowSplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = rt::create<Window>();
        w->setSize(3000, 1600);
        vert = w->createControl<u_vert>(QStringLiteral("st_vert"));
        ASSERT_TRUE(vert);
        ASSERT_EQ(open(w), 1);
        settle();
    }
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
    }
    QPointer<Window> w;
    u_vert* vert = nullptr;
};

TEST_F(MainWindowSplitterTest, DragFollowsThePointerWithinTheLimits)
{
    // The defaults of a freshly created splitter, read before a limit or a colour has been set.
    EXPECT_EQ(vert->width(), 27);
    EXPECT_EQ(vert->height(), 1104);
    EXPECT_EQ(vert->backColor(), kRestColor);
    EXPECT_EQ(vert->pointer(), QStringLiteral("SizeWE!"));
    EXPECT_TRUE(vert->isEnabled());
    EXPECT_EQ(vert->text(), QString());

    // xpos is in units here, since the event is raised directly and not by a real mouse. In flags,
    // 1 is the left button; the cases add 2 for the other button, 4 for Shift and 8 for Ctrl. The
    // bar moves when flags is exactly 1, not whenever that bit is set.
    struct Case {
        const char* what;
        int x, left, right;
        quint32 flags;
        int xpos, expected;
    };
    // The bar is 27 wide, so half is 13.5. First case: 100 + 5 - 13.5 = 91.5, cut to 91. Second: 0
    // + 3 - 13.5 = -10.5, cut to -10, then raised to the left limit 0. Crossed limits: 386 is
    // raised to 500 by the left limit, then lowered to 300 by the right one, so the right limit is
    // applied last. A right limit of 0 means no limit, while a left limit of 0 does hold.
    const Case cases[] = {
        {"centred, fraction dropped", 100, 0, 0, 1, 5, 91},
        {"toward zero, then the left limit", 0, 0, 0, 1, 3, 0},
        {"toward zero below 0", 0, -100, 0, 1, 3, -10},
        {"left stop", 400, 200, 600, 1, -1000, 200},
        {"right stop", 400, 200, 600, 1, 1000, 600},
        {"right limit 0 is none", 400, 0, 0, 1, 5000, 5386},
        {"crossed limits: the right wins", 400, 500, 300, 1, 0, 300},
        {"both buttons", 400, 0, 0, 3, 200, 400},
        {"left and Shift", 400, 0, 0, 5, 200, 400},
        {"left and Ctrl", 400, 0, 0, 9, 200, 400},
        {"no button", 400, 0, 0, 0, 200, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Position and limits are both set anew for each case, so no case depends on where the one
        // before left the bar.
        vert->setX(c.x);
        vert->of_set_limit(c.left, c.right);
        vert->triggerEvent(QStringLiteral("qarn_mousemove"),
                           {Value::ulong(c.flags), Value::integer(qint16(c.xpos)), Value::integer(0)});
        EXPECT_EQ(vert->of_get_x(), c.expected);
        EXPECT_EQ(vert->y(), 0);
    }
}

TEST_F(MainWindowSplitterTest, ShowsItsColoursWhilePressed)
{
    // The first colour is for rest, the second for the time the button is held. The resting colour
    // shows at once, without a press.
    vert->of_set_bkcolor(255, 65280);
    EXPECT_EQ(vert->backColor(), 255);
    testsupport::mousePress(vert->widget(), QPoint(2, 10));
    EXPECT_EQ(vert->backColor(), 65280);
    testsupport::mouseRelease(vert->widget(), QPoint(2, 10));
    EXPECT_EQ(vert->backColor(), 255);
}

// MDI main window with menu rights ------------------------------------------------

class MainWindowMdiRightsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the class: the definition has to be registered before
    // SetUp gives its name to setDataObject.
    static void SetUpTestSuite()
    {
        rt::dw::registerObjectSource(QStringLiteral("d_mainwindow_rights"),
                                     QStringLiteral("name: d_mainwindow_rights\n"
                                                    "presentation: grid\n"
                                                    "columns:\n"
                                                    "  - { name: m1, type: decimal(0) }\n"
                                                    "  - { name: m2, type: decimal(0) }\n"
                                                    "  - { name: m3, type: decimal(0) }\n"));
    }
    void SetUp() override
    {
        w = rt::create<w_mdi_main>();
        ASSERT_TRUE(w);
        // The window is created but not opened; its menu is there from creation, which is enough
        // to check rights.
        bar = qobject_cast<Menu*>(w->menu());
        ASSERT_TRUE(bar);
        ds = rt::create<n_ds>();
        ASSERT_EQ(ds->setDataObject(QStringLiteral("d_mainwindow_rights")), 1);
    }
    void TearDown() override
    {
        rt::destroy(ds);
        if (rt::isValid(w))
            rt::destroy(w);
        if (gnv_app)
            rt::destroy(gnv_app.data());
        // Leaves the next test without an application manager. RowsDisableItemsByPosition depends
        // on that, as it checks the rows with no services involved.
        gnv_app = nullptr;
    }
    void addRow(const Value& m1, const Value& m2, const Value& m3)
    {
        const long row = ds->insertRow(0);
        ds->setItem(row, QStringLiteral("m1"), m1);
        ds->setItem(row, QStringLiteral("m2"), m2);
        ds->setItem(row, QStringLiteral("m3"), m3);
    }
    // Positions count from 1, in the first menu of the bar.
    MenuItem* systemItem(int position) const { return bar->item(1)->item(position); }

    QPointer<w_mdi_main> w;
    Menu* bar = nullptr;
    n_ds* ds = nullptr;
};

TEST_F(MainWindowMdiRightsTest, RowsDisableItemsByPosition)
{
    EXPECT_EQ(bar->className(), QStringLiteral("m_mainmenu"));
    EXPECT_EQ(w->windowType(), WindowType::MdiHelp);
    EXPECT_EQ(w->windowState(), WindowState::Maximized);
    // The two added entries give the menu a third level, which the row 2, 1, 2 needs as its
    // target.
    MenuItem* cascade = bar->item(2)->item(1);
    cascade->addItem(QStringLiteral("m_one"), QStringLiteral("一"));
    MenuItem* two = cascade->addItem(QStringLiteral("m_two"), QStringLiteral("二"));

    // No gnv_app: only the rows act. Rows naming no item are passed over.
    addRow(1, 12, 0);
    addRow(1, 0, Value());
    addRow(Value(), 0, 0);
    addRow(2, 0, 0);
    addRow(1, 3, 0);
    addRow(2, 1, 2);
    // A row is a path of positions that ends at the first 0: 2, 0, 0 is the second title, 1, 3, 0
    // the third system item, and 2, 1, 2 the added second entry. The first system menu has ten
    // items, so 12 finds nothing. A null in m1 or m3 makes the row pass without effect, which is
    // why the first title stays enabled despite 1, 0, null.
    w->of_set_qx(ds);

    const QList<MenuItem*> disabled{bar->item(2), systemItem(3), two};
    for (MenuItem* item : bar->allItems()) {
        SCOPED_TRACE(item->name().toStdString());
        // An item reports its own state: items below the disabled second title still count as
        // enabled, as does the parent of the disabled entry.
        EXPECT_EQ(item->isEnabled(), !disabled.contains(item));
        EXPECT_EQ(item->isVisible(), item->name() != QLatin1String("m_qarn_closetoolbar") &&
                                         item->name() != QLatin1String("m_qarn_exittoolbar"));
    }

    w->of_set_qx(nullptr);   // nothing to apply, nothing fails
    // Applying nothing does not undo what earlier rows disabled.
    EXPECT_FALSE(bar->item(2)->isEnabled());
}

TEST_F(MainWindowMdiRightsTest, SystemItemsFollowTheServices)
{
    struct Case {
        const char* what;
        bool errorlog, dberrorlog, dwprivate;
        const char* userid;
        // One flag for each of the first five system items: the two logs, layout export, layout
        // import and the separator below them. The separator goes only in the case where all four
        // above it are hidden.
        bool hidden[5];
    };
    const Case cases[] = {
        {"all on", true, true, true, "1001", {false, false, false, false, false}},
        {"error log off", false, true, true, "1001", {true, false, false, false, false}},
        {"layout on, no operator id", true, true, true, "", {false, false, true, true, false}},
        {"database log and layout off", true, false, false, "1001", {false, true, true, true, false}},
        {"all off", false, false, false, "1001", {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (gnv_app)
            rt::destroy(gnv_app.data());
        // Each case gets a new application manager and then a new window, so items hidden in one
        // case cannot carry over into the next.
        gnv_app = rt::create<n_cst_appmanager>();
        if (rt::isValid(w))
            rt::destroy(w);
        w = rt::create<w_mdi_main>();
        bar = qobject_cast<Menu*>(w->menu());

        gnv_app->of_set_userid(QStringLiteral("1001"));
        gnv_app->of_set_errorlogsvr(c.errorlog);
        gnv_app->of_set_dberrorlogsvr(c.dberrorlog);
        gnv_app->of_set_dwprivatesvr(c.dwprivate);
        // The case's own operator id comes after the services are set, so the third case has the
        // layout service on with an empty id. The asserts below confirm that the services are
        // still as the case asks; the items can then differ only because of the id.
        gnv_app->of_set_userid(QString::fromLatin1(c.userid));
        ASSERT_EQ(gnv_app->of_is_errorlogsvr(), c.errorlog);
        ASSERT_EQ(gnv_app->of_is_dberrorlogsvr(), c.dberrorlog);
        ASSERT_EQ(gnv_app->of_is_dwprivatesvr(), c.dwprivate);

        w->of_set_qx(ds);   // no rows
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(systemItem(i)->isVisible(), !c.hidden[i - 1]);
            EXPECT_EQ(systemItem(i)->isEnabled(), !c.hidden[i - 1]);
        }
        // The items from the sixth on, and the help title, do not depend on the services.
        for (int i = 6; i <= bar->item(1)->itemCount(); ++i)
            EXPECT_TRUE(systemItem(i)->isVisible() && systemItem(i)->isEnabled());
        EXPECT_TRUE(bar->item(2)->isEnabled());
    }
    // With everything off the first thing the system menu shows is the printer.
    for (MenuItem* item : bar->item(1)->items()) {
        if (item->isVisible()) {
            EXPECT_EQ(item->text(), QStringLiteral("打印机设置"));
            break;
        }
    }
}

// Narrow main windows ----------------------------------------------------------------

TEST(MainWindowMessengerTest, OicqReservesTheButtonStripWhileTheButtonShows)
{
    QPointer<w_oicq_main> w = qobject_cast<w_oicq_main*>(open(QStringLiteral("w_oicq_main")));
    ASSERT_TRUE(w);
    settle();
    // Both the property and the real window flag are checked, as either could change without the
    // other.
    EXPECT_FALSE(w->maxBox());   // taken away after opening, from the open frame too
    EXPECT_FALSE(w->widget()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->widget()->isVisible());
    EXPECT_EQ(w->of_get_outlookwidth(), 500);
    w->of_set_outlookwidth(300);
    EXPECT_EQ(w->of_get_outlookwidth(), 300);

    // With a workspace 1200 high and a reserve of 124, the bar is 1066 high and ends at 1071. The
    // group box runs from 1066 to 1190, overlapping the bar by 5, and the button from 1096 to
    // 1176. With a reserve of 0 the bar is 1190 high and the group box starts at 1190, mostly
    // below the workspace.
    auto expectLayout = [&](int reserve) {
        const int wsw = w->workSpaceWidth();
        const int barHeight = w->workSpaceHeight() - reserve - 10;
        EXPECT_EQ(w->dw_outlook->x(), 5);
        EXPECT_EQ(w->dw_outlook->y(), 5);
        EXPECT_EQ(w->dw_outlook->width(), wsw - 10);
        EXPECT_EQ(w->dw_outlook->height(), barHeight);
        EXPECT_EQ(w->gb_1->x(), 5);
        EXPECT_EQ(w->gb_1->y(), barHeight);   // 5 above the bar's lower edge
        EXPECT_EQ(w->gb_1->width(), wsw - 10);
        EXPECT_EQ(w->gb_1->height(), 124);
        EXPECT_EQ(w->cb_system->x(), 17);
        EXPECT_EQ(w->cb_system->y(), barHeight + 30);
        EXPECT_EQ(w->cb_system->width(), wsw - 38);
        EXPECT_EQ(w->cb_system->height(), 80);
    };
    expectLayout(124);
    EXPECT_EQ(w->cb_system->text(), QStringLiteral("系统设置"));
    EXPECT_EQ(w->gb_1->text(), QString());

    w->cb_system->hide();
    // The resize makes the frame lay itself out with the button hidden. The next one uses another
    // size, so that it too brings a change.
    resizeFrame(w, 900, 1300);
    expectLayout(0);
    w->cb_system->show();
    resizeFrame(w, 800, 1200);
    expectLayout(124);
    close(w);
}

TEST(MainWindowMessengerTest, IcqGivesTheBarTheWholeWorkspace)
{
    QPointer<Window> opened = open(QStringLiteral("qarn_w_icq_main"));
    auto* w = qobject_cast<qarn_w_icq_main*>(opened.data());
    ASSERT_TRUE(w);
    settle();
    resizeFrame(w, 1400, 1900);
    EXPECT_EQ(w->dw_outlook->x(), 5);
    EXPECT_EQ(w->dw_outlook->y(), 5);
    EXPECT_EQ(w->dw_outlook->width(), w->workSpaceWidth() - 10);
    EXPECT_EQ(w->dw_outlook->height(), w->workSpaceHeight() - 10);
    // Plain numbers, not derived from the workspace: these controls are not placed by the resize
    // as the bar is.
    EXPECT_EQ(w->st_1->y(), 1336);
    EXPECT_EQ(w->cb_main->y(), 1344);
    EXPECT_EQ(w->cb_main->weight(), 700);
    EXPECT_FALSE(w->st_1->isEnabled());
    close(w);
}

// Framework main menu ---------------------------------------------------------------

TEST(MainWindowMenuTest, ItemsAndCaptions)
{
    // Created under the name m_mainmenu but cast to qarn_m_mainmenu, which therefore has to be its
    // class or a base of it.
    auto* m = qobject_cast<qarn_m_mainmenu*>(rt::create(QStringLiteral("m_mainmenu")));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->itemCount(), 2);
    EXPECT_EQ(m->item(1)->text(), QStringLiteral("系统"));
    EXPECT_EQ(m->item(2)->text(), QStringLiteral("帮助"));

    struct Row {
        const char* name;
        QString caption, microHelp;
        bool visible;
    };
    // The order matters beyond looks, because menu rights address items by position: 1, 3, 0 means
    // the export item. Names are compared letter by letter, including the odd m_qirn_ of the
    // third.
    const QList<Row> system{
        {"m_qarn_errorlog", QStringLiteral("应用错误日志查看"), QStringLiteral("应用错误日志查看"), true},
        {"m_qarn_dberror", QStringLiteral("数据库错误日志查看"), QStringLiteral("数据库错误日志查看"), true},
        {"m_qirn_exportprivate", QStringLiteral("个性化设置导出"), QStringLiteral("个性化设置导出"), true},
        {"m_qarn_importprivate", QStringLiteral("个性化设置导入"), QStringLiteral("个性化设置导入"), true},
        {"m_qarn_11", QStringLiteral("-"), QString(), true},
        {"m_qarn_printersetup", QStringLiteral("打印机设置"), QStringLiteral("打印机设置"), true},
        {"m_qarn_12", QStringLiteral("-"), QString(), true},
        {"m_qarn_close", QStringLiteral("关闭"), QStringLiteral("关闭当前窗口"), true},
        {"m_qarn_13", QStringLiteral("-"), QString(), true},
        {"m_qarn_exit", QStringLiteral("退出"), QStringLiteral("退出本系统"), true},
    };
    // The part of a caption after the tab is the shortcut as shown to the user; the shortcut that
    // really acts is checked separately below. The last two items are hidden here and serve the
    // toolbar.
    const QList<Row> help{
        {"m_qarn_help", QStringLiteral("帮助\tF1"), QStringLiteral("本系统帮助"), true},
        {"m_qarn_about", QStringLiteral("关于\tShift+F1"), QStringLiteral("关于本系统"), true},
        {"m_qarn_closetoolbar", QStringLiteral("关闭"), QStringLiteral("关闭当前窗口"), false},
        {"m_qarn_exittoolbar", QStringLiteral("退出"), QStringLiteral("退出本系统"), false},
    };
    auto check = [](MenuItem* parent, const QList<Row>& rows) {
        // The count is checked first, so the loop does not ask for a row or an item that is not
        // there.
        ASSERT_EQ(parent->itemCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            MenuItem* item = parent->item(i + 1);
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(item->name(), QString::fromLatin1(rows[i].name));
            EXPECT_EQ(item->text(), rows[i].caption);
            EXPECT_EQ(item->microHelp(), rows[i].microHelp);
            EXPECT_EQ(item->isVisible(), rows[i].visible);
            EXPECT_TRUE(item->isEnabled());
        }
    };
    check(m->item(1), system);
    check(m->item(2), help);
    EXPECT_EQ(m->m_qarn_help->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(m->m_qarn_about->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));

    // The toolbar: exactly the two hidden items, each after a gap of 1.
    const QList<MenuItem*> tools = m->toolbarItems();
    // An ASSERT because the next lines index both entries.
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools[0]->toolbarItemName(), QStringLiteral("Continue!"));
    EXPECT_EQ(tools[0]->toolbarItemText(), QStringLiteral("关闭窗口"));
    EXPECT_EQ(tools[1]->toolbarItemName(), QStringLiteral("Exit!"));
    EXPECT_EQ(tools[1]->toolbarItemText(), QStringLiteral("退出系统"));
    EXPECT_EQ(tools[0]->toolbarItemSpace(), 1);
    EXPECT_EQ(tools[1]->toolbarItemSpace(), 1);
    // This menu was created on its own and given to no window, so the test destroys it.
    rt::destroy(m);
}

// Runs the menu's actions on an open frame with real sheets, with the application manager created
// before the frame and destroyed after it.
class MainWindowMenuActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gnv_app = rt::create<n_cst_appmanager>();
        frame = rt::create<w_mdi_main>();
        ASSERT_EQ(open(frame), 1);
        menu = qobject_cast<qarn_m_mainmenu*>(frame->menu());
        ASSERT_TRUE(menu);
        settle();
    }
    void TearDown() override
    {
        // The exit test has closed the frame by the time this runs, hence the check.
        if (rt::isValid(frame))
            close(frame);
        if (gnv_app)
            rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }
    Window* sheet(const QString& title)
    {
        auto* s = rt::create<w_main>();
        s->setText(title);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(openSheet(s, frame, 1), 1);
        settle();
        return s;
    }
    QPointer<w_mdi_main> frame;
    qarn_m_mainmenu* menu = nullptr;
};

TEST_F(MainWindowMenuActionsTest, FindsAndClosesSheets)
{
    menu->m_qarn_close->action()->trigger();   // no sheet: nothing happens
    EXPECT_TRUE(rt::isValid(frame));

    QPointer<Window> first = sheet(QStringLiteral("机票"));
    QPointer<Window> second = sheet(QStringLiteral("机票"));
    QPointer<Window> other = sheet(QStringLiteral("客户"));
    // Set up for the check further down that a sheet found by its title is also brought back to
    // its normal size.
    first->setWindowState(WindowState::Maximized);
    // The first in the frame's sheet order (most recently active) wins.
    second->setFocus();
    settle();
    EXPECT_TRUE(menu->of_is_open(QStringLiteral("机票")));
    settle();
    // Two sheets share the title, so the active one tells which of them was found.
    EXPECT_EQ(getActiveSheet(frame), second.data());
    first->setFocus();
    settle();
    EXPECT_TRUE(menu->of_is_open(QStringLiteral("机票")));
    settle();
    EXPECT_EQ(getActiveSheet(frame), first.data());
    EXPECT_EQ(first->windowState(), WindowState::Normal);
    // The whole title has to match: one trailing space is enough to miss, and an empty title finds
    // nothing.
    EXPECT_FALSE(menu->of_is_open(QStringLiteral("机票 ")));
    EXPECT_FALSE(menu->of_is_open(QString()));

    // "关闭" closes the active sheet only; the toolbar twin does the same.
    menu->m_qarn_close->action()->trigger();
    settle();
    // The sheet found last was the active one, so it is the one closed. The pointer reads as null
    // once the window is destroyed.
    EXPECT_FALSE(first);
    EXPECT_TRUE(second && other);
    menu->m_qarn_closetoolbar->triggerEvent(QStringLiteral("clicked"));
    settle();
    // Three sheets were opened; the menu entry and its toolbar twin closed one each.
    EXPECT_EQ(frame->sheets().size(), 1);

    // "退出" closes the frame with its sheets.
    menu->m_qarn_exit->action()->trigger();
    settle();
    EXPECT_FALSE(frame);
    EXPECT_FALSE(second && other);
}

TEST_F(MainWindowMenuActionsTest, OpensOneLogViewerAndTheLayoutFileDialogs)
{
    menu->m_qarn_errorlog->action()->trigger();
    settle();
    Window* viewer = getActiveSheet(frame);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->className(), QStringLiteral("w_view_errorlog"));
    // Another sheet takes the front, so that the second choice of the log entry has something to
    // bring the viewer back from.
    sheet(QStringLiteral("其他"));
    menu->m_qarn_errorlog->action()->trigger();   // brings the open one back
    settle();
    EXPECT_EQ(getActiveSheet(frame), viewer);
    // The viewer and the sheet opened by hand; a second viewer would make it 3.
    EXPECT_EQ(frame->sheets().size(), 2);

    // The layout-file dialogs open by name, modal, and leave the sheets alone.
    for (const auto& entry : {std::pair{menu->m_qirn_exportprivate, "w_exportprivate"},
                               std::pair{menu->m_qarn_importprivate, "w_importprivate"}}) {
        const auto item = entry.first;
        const char* name = entry.second;
        SCOPED_TRACE(name);
        testsupport::UiDriver ui;
        bool shown = false;
        // Has to be registered before the action is triggered: the dialog is modal, so trigger
        // does not return until something closes it, and this handler does.
        ui.onWindow(QString::fromLatin1(name), [&](Window* dialog) {
            shown = true;
            rt::ui::close(dialog);
        });
        item->action()->trigger();
        // Stays false if no window of that name came up, so the test notices an action that opens
        // nothing.
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(frame->sheets().size(), 2);
    EXPECT_TRUE(rt::isValid(frame));
}

}  // namespace
