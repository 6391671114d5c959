// The base window and its kinds on real windows with real key and mouse
// events: the open hooks, the frames of the kinds, the timer-close switch,
// Enter as Tab, hiding to the tray and coming back, the window popup menu
// and its items, and the moves reported to qarn_winmove.
#include "framework-ext/m_win.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_wsvr_icontray.h"
#include "framework-ext/n_wsvr_timerclose.h"
#include "framework-ext/w_base.h"
#include "framework-ext/w_child.h"
#include "framework-ext/w_main.h"
#include "framework-ext/w_popup.h"
#include "framework-ext/w_response.h"
#include "framework/app/qarn_globals.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"
#include "winapi/win32_windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::shownEntries;
using testsupport::menuEntry;

using namespace rt::ui;
using rt::Value;

namespace {

QStringList g_log;

// A sheet that logs its hooks; its qarn_before_open switches the popup
// menu off, which the sheet base then switches on again.
class HookSheet : public w_main {
    Q_OBJECT
public:
    explicit HookSheet(QObject* parent = nullptr) : w_main(parent) {}
    Q_INVOKABLE void qarn_before_open() override
    {
        w_main::qarn_before_open();
        of_set_allowpopmenu(false);
        g_log << "before_open";
    }
    Q_INVOKABLE qint32 open() override
    {
        w_main::open();
        g_log << QStringLiteral("open popmenu=%1").arg(of_is_allowpopmenu());
        return messageReturn();
    }
    Q_INVOKABLE void qarn_after_open() override
    {
        w_main::qarn_after_open();
        g_log << "after_open";
    }
};

// A dialog that closes itself from qarn_after_open, inside its modal loop.
class HookDialog : public w_response {
    Q_OBJECT
public:
    explicit HookDialog(QObject* parent = nullptr) : w_response(parent) {}
    Q_INVOKABLE void qarn_before_open() override { g_log << "before_open"; }
    Q_INVOKABLE qint32 open() override
    {
        w_response::open();
        g_log << "open";
        return messageReturn();
    }
    Q_INVOKABLE void qarn_after_open() override
    {
        g_log << QStringLiteral("after_open popmenu=%1").arg(of_is_allowpopmenu());
        rt::ui::close(this);
    }
};

// A window that records what its key event answered.
class KeyWindow : public w_base {
    Q_OBJECT
public:
    explicit KeyWindow(QObject* parent = nullptr) : w_base(parent) {}
    Q_INVOKABLE qint32 key(int key, quint32 keyflags) override
    {
        answers << w_base::key(key, keyflags);
        return answers.last();
    }
    QList<qint32> answers;
};

// A window class with scroll-bar flags, for the menu's two toggles.
class ScrollWindow : public w_main {
    Q_OBJECT
    Q_PROPERTY(bool HScrollBar MEMBER hscroll)
    Q_PROPERTY(bool VScrollBar MEMBER vscroll)
public:
    explicit ScrollWindow(QObject* parent = nullptr) : w_main(parent) {}
    bool hscroll = true;
    bool vscroll = false;
};

class WindowBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(rt::isValid(gnv_app));
    }
    void TearDown() override
    {
        for (const QPointer<Window>& w : windows_)
            if (w && rt::isValid(w)) {
                if (w->isOpen())
                    rt::ui::close(w);
                if (w && rt::isValid(w))
                    rt::destroy(w.data());
            }
        qarn_set_trayexists_hook({});
        if (gnv_app)
            rt::destroy(gnv_app.data());
        gnv_app = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T> T* openWindow()
    {
        T* w = rt::create<T>();
        windows_ << w;
        EXPECT_EQ(rt::ui::open(w), 1);
        EXPECT_TRUE(testsupport::makeActive(w->widget()->window()));
        return w;
    }

    QList<QPointer<Window>> windows_;
};

}  // namespace

// Open hooks --------------------------------------------------------------------------

TEST_F(WindowBaseTest, OpenHooksRunInOrderAndTheSheetBaseSwitchesThePopupMenuOn)
{
    auto* sheet = rt::create<HookSheet>();
    windows_ << sheet;
    ASSERT_EQ(rt::ui::open(sheet), 1);
    // qarn_after_open is posted: it waits for the queue, after open and
    // everything that extends it.
    EXPECT_EQ(g_log, QStringList({"before_open", "open popmenu=1"}));
    testsupport::settle();
    EXPECT_EQ(g_log, QStringList({"before_open", "open popmenu=1", "after_open"}));
    EXPECT_TRUE(sheet->of_is_allowpopmenu());

    // A dialog: its after-open hook runs inside its modal loop, and it has no
    // popup menu unless it switches it on.
    g_log.clear();
    QPointer<HookDialog> dialog = rt::create<HookDialog>();
    EXPECT_EQ(rt::ui::open(dialog.data()), 1);   // returns once the dialog closed itself
    EXPECT_EQ(g_log, QStringList({"before_open", "open", "after_open popmenu=0"}));
    EXPECT_FALSE(dialog && rt::isValid(dialog));
}

// Kinds -------------------------------------------------------------------------------

TEST_F(WindowBaseTest, KindsSetTheirTypeAndFrameOverTheBaseDefaults)
{
    struct Case {
        const char* cls;
        WindowType type;
        bool titleBar, controlMenu, minBox, maxBox, resizable;
    };
    const Case cases[] = {
        {"w_base", WindowType::Main, true, true, true, true, true},
        {"w_main", WindowType::Main, true, true, true, true, true},
        {"w_response", WindowType::Response, true, true, false, false, false},
        {"w_popup", WindowType::Popup, true, true, true, false, false},
        {"w_child", WindowType::Child, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        auto* w = qobject_cast<qarn_w_base*>(rt::create(QString::fromLatin1(c.cls)));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowType(), c.type);
        EXPECT_EQ(w->titleBar(), c.titleBar);
        EXPECT_EQ(w->controlMenu(), c.controlMenu);
        EXPECT_EQ(w->minBox(), c.minBox);
        EXPECT_EQ(w->maxBox(), c.maxBox);
        EXPECT_EQ(w->resizable(), c.resizable);
        EXPECT_EQ(QList<int>({w->x(), w->y(), w->width(), w->height()}), QList<int>({823, 360, 2016, 1208}));
        EXPECT_EQ(w->backColor(), 79741120);
        EXPECT_EQ(w->text(), "Untitled");
        EXPECT_FALSE(w->of_is_allowpopmenu() || w->of_is_entertotab() || w->of_is_timerclosesvr()
                     || w->of_is_icontraysvr());
        EXPECT_EQ(w->of_get_windowstate(), 0);
        rt::destroy(w);
    }
}

// Timer close -------------------------------------------------------------------------

TEST_F(WindowBaseTest, TimerCloseRaisesTheHookAtItsIntervalUntilSwitchedOffOrClosed)
{
    w_base* w = openWindow<w_base>();
    int ticks = 0;
    w->on("qarn_timerclose", [&ticks](rt::Object*, const rt::Args&) {
        ++ticks;
        return Value();
    });

    w->of_set_timerclosesvr(true, 1);
    ASSERT_TRUE(w->of_is_timerclosesvr());
    QPointer<n_wsvr_timerclose> first = w->inv_timerclose;
    EXPECT_EQ(first->className(), "n_wsvr_timerclose");
    EXPECT_EQ(first->iw_owner, w);
    first->of_regedit(nullptr);   // no owner given: the owner stays
    EXPECT_EQ(first->iw_owner, w);

    // A second switch-on keeps the running service and its interval.
    w->of_set_timerclosesvr(true, 5);
    EXPECT_EQ(w->inv_timerclose, first);
    EXPECT_EQ(first->interval(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 3000));

    // Interval 0: the flag is recorded, the service is gone.
    w->of_set_timerclosesvr(true, 0);
    EXPECT_FALSE(first);
    EXPECT_FALSE(w->of_is_timerclosesvr());

    // Closing stops a running service with its window.
    w->of_set_timerclosesvr(true, 1);
    QPointer<n_wsvr_timerclose> second = w->inv_timerclose;
    ASSERT_TRUE(second);
    ticks = 0;
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_FALSE(second && rt::isValid(second));
    QTest::qWait(1200);
    EXPECT_EQ(ticks, 0);
}

// Enter as Tab ------------------------------------------------------------------------

TEST_F(WindowBaseTest, EnterActsAsTabWhileSwitchedOn)
{
    auto* w = rt::create<KeyWindow>();
    windows_ << w;
    QList<SingleLineEdit*> edits;
    for (int i = 0; i < 3; ++i) {
        auto* e = w->createControl<SingleLineEdit>(QStringLiteral("sle_%1").arg(i + 1));
        e->move(100, 100 + i * 120);
        e->setTabOrder(10 * (i + 1));
        edits << e;
    }
    ASSERT_EQ(rt::ui::open(w), 1);
    ASSERT_TRUE(testsupport::makeActive(w->widget()));
    auto focusOn = [&](int i) { return QTest::qWaitFor([&] { return edits[i]->hasFocus(); }, 1000); };

    // Off: Enter leaves the focus where it is.
    edits[0]->setFocus();
    ASSERT_TRUE(focusOn(0));
    testsupport::keyClick(edits[0]->widget(), Qt::Key_Return);
    testsupport::settle();
    EXPECT_TRUE(edits[0]->hasFocus());
    EXPECT_EQ(w->answers, QList<qint32>({0}));

    // On: Return and the keypad's Enter move on as Tab; the event answers 1,
    // and the Tab arrives only after it (posted: a call queued as the Return
    // arrives finds the focus not moved yet).
    w->of_set_entertotab(true);
    w->answers.clear();
    {
        bool stayedForTheKey = false;
        const testsupport::PostedAtNextKey note([&] { stayedForTheKey = edits[0]->hasFocus(); });
        testsupport::keyClick(edits[0]->widget(), Qt::Key_Return);
        EXPECT_TRUE(focusOn(1));
        EXPECT_TRUE(stayedForTheKey);
    }
    testsupport::keyClick(edits[1]->widget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(focusOn(2));
    EXPECT_EQ(w->answers, QList<qint32>({1, 1}));
    // The posted stroke leaves no key held.
    EXPECT_FALSE(keyDown(keys::Tab));
    EXPECT_FALSE(keyDown(keys::Enter));

    // Other keys are not touched.
    w->answers.clear();
    testsupport::keyClick(edits[2]->widget(), Qt::Key_F2);
    testsupport::settle();
    EXPECT_TRUE(edits[2]->hasFocus());
    EXPECT_EQ(w->answers, QList<qint32>({0}));

    // No control focused: the Tab goes to the window, whose first control
    // takes the focus.
    QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    testsupport::keyClick(w->widget(), Qt::Key_Return);
    EXPECT_TRUE(focusOn(0));
}

// Tray --------------------------------------------------------------------------------

TEST_F(WindowBaseTest, WithATrayMinimisingHidesAndADoubleClickBringsTheStateBack)
{
    qarn_set_trayexists_hook([] { return true; });
    w_base* w = openWindow<w_base>();
    w->setText("售票处");
    const quint32 hwnd = winapi::windowHandle(w);

    w->of_set_icontraysvr(true);
    ASSERT_TRUE(w->of_is_icontraysvr());
    EXPECT_TRUE(winapi::trayIconExists(hwnd, 100));
    EXPECT_EQ(winapi::trayTip(hwnd, 100), "售票处");
    EXPECT_FALSE(gnv_app->of_is_shell32svr());   // borrowed and given back

    w->setWindowState(WindowState::Maximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->of_get_windowstate() == 2; }, 1000));
    w->setWindowState(WindowState::Minimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->widget()->isVisible(); }, 1000));
    EXPECT_EQ(w->of_get_windowstate(), 2);   // minimised is not recorded

    // A double-click on the icon: the tray sends 515 with message 1024.
    winapi::trayActivate(hwnd, 100, QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->widget()->isVisible(); }, 1000));
    EXPECT_EQ(w->windowState(), WindowState::Maximized);

    // Other mouse messages do nothing; a double-click on a shown window
    // sends it back to the tray.
    for (qint32 m : {512, 513, 514, 516, 517, 518})
        winapi::deliverMessage(hwnd, 1024, 100, m);
    EXPECT_EQ(w->windowState(), WindowState::Maximized);
    winapi::deliverMessage(hwnd, 1024, 100, 515);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->widget()->isVisible(); }, 1000));
    EXPECT_EQ(w->windowState(), WindowState::Minimized);

    // Switching off takes the icon away and leaves the window as it is.
    w->of_set_icontraysvr(false);
    EXPECT_FALSE(winapi::trayIconExists(hwnd, 100));
    EXPECT_FALSE(w->widget()->isVisible());
}

TEST_F(WindowBaseTest, WithoutATrayTheMinimisedWindowStaysVisible)
{
    qarn_set_trayexists_hook([] { return false; });
    w_base* w = openWindow<w_base>();
    const quint32 hwnd = winapi::windowHandle(w);

    // Tray service off: minimised is recorded like any state.
    w->setWindowState(WindowState::Minimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->of_get_windowstate() == 1; }, 1000));
    w->setWindowState(WindowState::Normal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->of_get_windowstate() == 0; }, 1000));

    // On, but the desktop has no notification area: no icon, no hiding.
    w->of_set_icontraysvr(true);
    EXPECT_TRUE(w->of_is_icontraysvr());
    EXPECT_FALSE(winapi::trayIconExists(hwnd, 100));
    w->setWindowState(WindowState::Minimized);
    testsupport::settle();
    EXPECT_EQ(w->windowState(), WindowState::Minimized);
    EXPECT_TRUE(w->widget()->isVisible());
    EXPECT_EQ(w->of_get_windowstate(), 0);

    // Closing with both services off or on is harmless.
    EXPECT_EQ(rt::ui::close(w), 1);
}

TEST_F(WindowBaseTest, TrayIconNamesAndTips)
{
    qarn_set_trayexists_hook([] { return true; });
    QPointer<n_cst_wsvr_icontray> tray(qobject_cast<n_cst_wsvr_icontray*>(rt::create("n_cst_wsvr_icontray")));
    ASSERT_TRUE(tray);
    EXPECT_TRUE(tray->of_trayexists());

    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString png = dir.filePath("tray.png");
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png, "PNG"));
    const QString ico = dir.filePath("TRAY.ICO");
    ASSERT_TRUE(QFile::copy(png, ico));   // read by its content, named by its ending

    struct Case {
        QString name;
        QString nameAfter;   // the reference argument after the call
    };
    const Case cases[] = {
        {ico, ico},                                   // loaded as an icon, whatever the case of its ending
        {png + ",abc", png},                          // extracted; the index reads as 0
        {png + ",", png},
        {QString(), QString()},                       // the program's own icon
        {",3", QString()},                            // no file part: the program's own icon
        {dir.filePath("missing.ico"), dir.filePath("missing.ico")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString name = c.name;
        const qint32 handle = tray->of_get_hicon(name);
        EXPECT_GE(handle, 1);
        EXPECT_FALSE(winapi::imageOf(quint32(handle)).isNull());
        EXPECT_EQ(name, c.nameAfter);
    }
    EXPECT_FALSE(gnv_app->of_is_shell32svr() || gnv_app->of_is_user32svr() || gnv_app->of_is_kernel32svr());

    // Tips: up to 63 bytes, always followed by the field's terminating
    // zero; longer ones are cut, never inside a double-byte character.
    struct Tip {
        QString tip;
        int bytes;
    };
    const Tip tips[] = {
        {QString(63, 'a'), 63},
        {QString(70, 'a'), 63},
        {QString(31, QChar(0x7968)), 62},                  // 票: two bytes each
        {QString(40, QChar(0x7968)), 62},                  // the 32nd character would take byte 64
        {"a" + QString(40, QChar(0x7968)), 63},
    };
    for (const Tip& t : tips) {
        gstr_notifyicondata record;
        n_cst_wsvr_icontray::setTip(record, t.tip);
        const int used = int(qstrnlen(record.sztip, sizeof(record.sztip)));
        EXPECT_EQ(used, t.bytes);
        EXPECT_EQ(record.sztip[sizeof(record.sztip) - 1], '\0');
        EXPECT_TRUE(t.tip.startsWith(winapi::arrayText(record.sztip)));
    }
    rt::destroy(tray.data());

    // Without an application manager nothing is loaded.
    rt::destroy(gnv_app.data());
    gnv_app = nullptr;
    tray = qobject_cast<n_cst_wsvr_icontray*>(rt::create("n_cst_wsvr_icontray"));
    QString name = ico;
    EXPECT_EQ(tray->of_get_hicon(name), 0);
    rt::destroy(tray.data());
}

// Popup menu --------------------------------------------------------------------------

TEST_F(WindowBaseTest, RightClickOnASheetPopsTheWindowMenuAndDestroysIt)
{
    w_main* w = openWindow<w_main>();
    QPointer<QMenu> popup;
    QStringList shown;
    {
        testsupport::UiDriver driver;
        driver.onPopup([&](QMenu* menu) {
            popup = menu;
            shown = shownEntries(menu);
            QAction* max = menuEntry(menu, "最大化");
            testsupport::mouseClick(menu, menu->actionGeometry(max).center());
        });
        testsupport::mouseClick(w->containerWidget(), QPoint(40, 40), Qt::RightButton);
        EXPECT_TRUE(driver.driven);
    }
    // The state item of the window's state is greyed; the scroll-bar items
    // and the separator above them never show.
    EXPECT_EQ(shown, QStringList({"还原 (off)", "最大化", "最小化", "-", "关闭", "-", "窗口"}));
    // The chosen item ran before the popup call returned; then the menu went.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->windowState() == WindowState::Maximized; }, 1000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());

    // "关闭" closes the window from inside its own right-click.
    QPointer<w_main> guard(w);
    {
        testsupport::UiDriver driver;
        driver.onPopup(
            [](QMenu* menu) { testsupport::mouseClick(menu, menu->actionGeometry(menuEntry(menu, "关闭")).center()); });
        testsupport::mouseClick(w->containerWidget(), QPoint(40, 40), Qt::RightButton);
        EXPECT_TRUE(driver.driven);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(WindowBaseTest, RightClickShowsNoMenuWhenNotAllowedOrWithoutApplicationManager)
{
    struct Case {
        const char* what;
        bool allow;
        bool manager;
    };
    for (const Case c : {Case{"not allowed", false, true}, Case{"no manager", true, false}}) {
        SCOPED_TRACE(c.what);
        if (!c.manager && gnv_app) {
            rt::destroy(gnv_app.data());
            gnv_app = nullptr;
        }
        w_base* w = openWindow<w_base>();
        w->of_set_allowpopmenu(c.allow);
        testsupport::UiDriver driver;
        driver.onPopup([](QMenu* menu) { menu->close(); });
        testsupport::mouseClick(w->containerWidget(), QPoint(40, 40), Qt::RightButton);
        testsupport::settle();
        EXPECT_FALSE(driver.driven);
        rt::ui::close(w);
    }
}

TEST_F(WindowBaseTest, WindowMenuItemsFollowAndActOnTheirWindow)
{
    ScrollWindow* w = openWindow<ScrollWindow>();
    auto menuFor = [&] {
        auto* m = qobject_cast<m_win*>(rt::create("m_win"));
        m->of_set_parent(w);
        return m;
    };
    struct Case {
        WindowState state;
        const char* greyed;
    };
    for (const Case c : {Case{WindowState::Maximized, "m_max"}, Case{WindowState::Minimized, "m_min"},
                         Case{WindowState::Normal, "m_hy"}}) {
        w->setWindowState(c.state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->windowState() == c.state; }, 1000));
        m_win* m = menuFor();
        SCOPED_TRACE(c.greyed);
        for (const char* item : {"m_hy", "m_max", "m_min", "m_close", "m_ck"})
            EXPECT_EQ(m->findItem(item)->isEnabled(), QLatin1String(item) != QLatin1String(c.greyed)) << item;
        EXPECT_TRUE(m->m_spt->isChecked());
        EXPECT_FALSE(m->m_czt->isChecked());
        for (const char* item : {"m_-3", "m_spt", "m_czt"})
            EXPECT_FALSE(m->findItem(item)->isVisible()) << item;
        EXPECT_EQ(m->m_ck->items().size(), 6);
        rt::destroy(m);
    }

    // Clicks act on the parent: the toggles flip the flags, restore and close.
    m_win* m = menuFor();
    m->m_spt->triggerEvent("clicked");
    m->m_czt->triggerEvent("clicked");
    EXPECT_FALSE(w->hscroll);
    EXPECT_TRUE(w->vscroll);
    m->m_max->triggerEvent("clicked");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->windowState() == WindowState::Maximized; }, 1000));
    m->m_close->triggerEvent("clicked");
    EXPECT_FALSE(rt::isValid(w));
    // Arranging on a window that is neither a frame nor a sheet passes.
    m->m_pp->triggerEvent("clicked");
    rt::destroy(m);
}

TEST_F(WindowBaseTest, ArrangingFromASheetsMenuArrangesItsFrame)
{
    auto* frame = rt::create<w_base>();
    frame->setWindowType(WindowType::Mdi);
    windows_ << frame;
    ASSERT_EQ(rt::ui::open(frame), 1);
    QList<w_main*> sheets;
    for (int i = 0; i < 2; ++i) {
        auto* s = rt::create<w_main>();
        s->setSize(600, 400);
        windows_ << s;
        ASSERT_EQ(openSheet(s, frame), 1);
        sheets << s;
    }
    m_win* m = qobject_cast<m_win*>(rt::create("m_win"));
    m->of_set_parent(sheets[0]);
    m->m_pp->triggerEvent("clicked");   // layering: every sheet fills the client area
    const QRect client = frame->mdiClient()->area()->viewport()->rect();
    for (w_main* s : sheets)
        EXPECT_EQ(qobject_cast<QMdiSubWindow*>(s->widget()->parentWidget())->geometry(), client);
    rt::destroy(m);
}

// Moves -------------------------------------------------------------------------------

TEST_F(WindowBaseTest, MovesReachQarnWinmoveWithTheNewPosition)
{
    w_base* w = openWindow<w_base>();
    QList<QPair<int, int>> moves;
    w->on("qarn_winmove", [&moves](rt::Object*, const rt::Args& args) {
        moves << qMakePair(int(args.at(0).toLong()), int(args.at(1).toLong()));
        return Value(qint32(0));
    });
    w->move(300, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !moves.isEmpty(); }, 1000));
    EXPECT_EQ(moves.last(), qMakePair(w->x(), w->y()));
    EXPECT_EQ(moves.last(), qMakePair(300, 200));
}

#include "test_window_base.moc"
