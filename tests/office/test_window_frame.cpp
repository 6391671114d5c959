// What the windows' frames answer, from the main window as the clerk works
// with it, offscreen and under a window manager (office_wm):
// - minimised by the desktop on a desktop without a notification area, the
//   main window stays minimised;
// - a sheet opened while another is maximised covers the client area
//   wholly, and 还原 gives it back its own normal size (the size it opens
//   at alone);
// - the close box of the customer finder, which has no control menu of its
//   own but is framed with a close box by the desktop, answers as 取消.
#include "office_fixture.h"

#include "customers/w_find_co_no.h"
#include "customers/w_wh_co.h"
#include "framework/navbar/qarn_n_cst_wsvr_icontray.h"
#include "runtime/sysobjects.h"
#include "runtime/units.h"
#include "support/wholebox.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

using rt::ui::WindowState;
using testsupport::settle;

class WindowFrame : public testsupport::OfficeTest {
protected:
    void setUpFixture() override
    {
        OfficeTest::setUpFixture();
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
        ASSERT_TRUE(testsupport::makeActive(main->widget()));
    }

    static QMdiSubWindow* subWindowOf(rt::ui::Window* sheet)
    {
        return qobject_cast<QMdiSubWindow*>(sheet->widget()->parentWidget());
    }
};

// Counts the state changes the desktop reports to a window that leave it
// minimised.
class StateReports : public QObject {
public:
    explicit StateReports(QWidget* window) : window_(window) { window->installEventFilter(this); }
    int minimised = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowStateChange && event->spontaneous()
            && window_->isMinimized())
            ++minimised;
        return false;
    }

private:
    QWidget* window_;
};

// The desktop minimises a top-level window as its minimise box does. Under a
// window manager: the window system's iconify request (WM_CHANGE_STATE,
// IconicState) sent to the root window, which leaves the window maximised
// underneath; Qt's own showMinimized() would first ask the window manager to
// unmaximise it, and a Normal state would be reported between. Offscreen:
// the platform's minimising, the other states kept.
void desktopMinimises(QWidget* top)
{
    QWindow* handle = top->windowHandle();
    auto* x11 = testsupport::underWindowManager() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                                   : nullptr;
    if (!x11 || !x11->connection()) {
        handle->setWindowStates(handle->windowStates() | Qt::WindowMinimized);
        return;
    }
    xcb_connection_t* c = x11->connection();
    static const char kName[] = "WM_CHANGE_STATE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    ASSERT_TRUE(atom) << "the window system has no WM_CHANGE_STATE";
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(handle->winId());
    event.type = atom->atom;
    event.data.data32[0] = 3;  // IconicState
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// The desktop minimises the main window (desktopMinimises), whose
// tray service is on; with no notification area it is not hidden, and
// nothing brings it back.
TEST_F(WindowFrame, TheMainWindowMinimisedWithoutANotificationAreaStaysMinimised)
{
    ASSERT_FALSE(rt::ui::TrayIcon::trayExists()) << "this desktop has a notification area";
    ASSERT_TRUE(main->of_is_icontraysvr());
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->windowState() == WindowState::Maximized; }, 5000))
        << "the main window did not open maximised";
    // The desktop's word that it is minimised: the state change it reports.
    StateReports reports(main->widget());
    desktopMinimises(main->widget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.minimised > 0; }, 10000))
        << "the desktop did not minimise the main window";
    // The program's answer to it (its resize event runs on the next turn
    // of the event loop).
    settle();
    EXPECT_EQ(main->windowState(), WindowState::Minimized) << "the main window came back by itself";
    EXPECT_TRUE(main->widget()->isVisible()) << "hidden without a notification area to bring it back";
    EXPECT_EQ(main->of_get_windowstate(), 2) << "the state to come back to was overwritten";

    // Shown again by the clerk, it comes back as it was.
    main->setWindowState(WindowState::Maximized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->windowState() == WindowState::Maximized; }, 10000));
}

// 客户之公司维护 and two other sheets, each opened while another sheet is
// maximised: maximised in turn over the whole client area, then restored to
// its own size.
TEST_F(WindowFrame, ASheetOpenedOverAMaximisedOneCoversTheClientAreaAndRestoresToItsOwnSize)
{
    QMdiArea* area = main->mdiClient()->area();
    for (const QString& name :
         {QStringLiteral("w_wh_co"), QStringLiteral("w_wh_ygb"), QStringLiteral("w_wh_airlines")}) {
        SCOPED_TRACE(qPrintable(name));
        // The sheet's own size: at least its class's, as it opens with no
        // sheet maximised (as large as its forms need).
        auto* made = qobject_cast<rt::ui::Window*>(rt::create(name));
        ASSERT_TRUE(made);
        const QSize madeSize(rt::unitsToPixelsX(made->width()), rt::unitsToPixelsY(made->height()));
        rt::destroy(made);
        rt::ui::Window* alone = openFromCatalogue(name);
        ASSERT_TRUE(alone && subWindowOf(alone));
        const QSize own = subWindowOf(alone)->size();
        EXPECT_GE(own.width(), madeSize.width());
        EXPECT_GE(own.height(), madeSize.height());
        answerWith({2, 2, 2});
        EXPECT_EQ(rt::ui::close(alone), 1);
        clearMessages();
        settle();

        rt::ui::Window* behind = openFromCatalogue(QStringLiteral("w_wh_bmb"));
        ASSERT_TRUE(behind);
        behind->setWindowState(WindowState::Maximized);
        settle();
        ASSERT_EQ(behind->windowState(), WindowState::Maximized);

        rt::ui::Window* w = openFromCatalogue(name);
        ASSERT_TRUE(w) << "did not open";
        QMdiSubWindow* sub = subWindowOf(w);
        ASSERT_TRUE(sub);
        settle();
        EXPECT_EQ(w->windowState(), WindowState::Maximized);
        EXPECT_EQ(area->currentSubWindow(), sub);
        EXPECT_EQ(sub->geometry(), area->viewport()->rect()) << "maximised, it does not cover the client area";
        EXPECT_EQ(w->widget()->geometry(), sub->contentsRect()) << "the sheet does not fill its frame";

        w->setWindowState(WindowState::Normal);
        settle();
        EXPECT_EQ(w->windowState(), WindowState::Normal);
        EXPECT_EQ(sub->size(), own) << "restored, it is not its own size";

        answerWith({2, 2, 2});  // a question on closing: not saved
        EXPECT_EQ(rt::ui::close(w), 1);
        EXPECT_EQ(rt::ui::close(behind), 1);
        clearMessages();
        settle();
    }
}

// The finder's close box, as the desktop closes a window (its close event):
// the finder answers "cancel" as 取消 does.
TEST_F(WindowFrame, TheFindersCloseBoxAnswersAsCancel)
{
    testsupport::UiDriver driver;
    bool closed = false;
    driver.onWindow(QStringLiteral("w_find_co_no"), [&](rt::ui::Window* finder) {
        QPointer<rt::ui::Window> open(finder);
        finder->widget()->windowHandle()->close();
        closed = !open || !rt::isValid(open) || !open->isOpen();
        if (!closed)
            qobject_cast<w_find_co_no*>(finder)->cb_cancel_clicked();  // ends the test's finder
    });
    rt::message()->clearParms();
    rt::ui::openWithParm(QStringLiteral("w_find_co_no"), rt::Value(QStringLiteral("C001")), main);
    EXPECT_EQ(driver.driven, 1);
    EXPECT_TRUE(closed) << "the close box did nothing";
    EXPECT_EQ(rt::message()->stringParm(), QStringLiteral("cancel"));
}

}  // namespace
