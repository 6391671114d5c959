// Windows on real widgets: opening with a parameter and closing with an
// answer, the keyboard rules of response windows, closequery, the resize
// and timer events, sheets of an MDI frame and their order.
#include "runtime/sysobjects.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/windows.h"
#include "support/heldwindow.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

// A response dialog opened by class name: it answers with what it got,
// marked, through the same kind of parameter.
class w_echo_dialog : public Window {
    Q_OBJECT
public:
    w_echo_dialog() { setWindowType(WindowType::Response); }
    Q_INVOKABLE void open()
    {
        rt::Message* m = rt::message();
        Value answer;
        if (m->powerObjectParm())
            answer = Value(m->powerObjectParm());
        else if (!m->stringParm().isEmpty())
            answer = Value(m->stringParm() + "!");
        else
            answer = Value(m->doubleParm() * 2);
        QTimer::singleShot(0, this, [this, answer] { closeWithReturn(this, answer); });
    }
};
RT_REGISTER_CLASS(w_echo_dialog)

namespace {

// Minimal controls with real peers: a button whose clicked signal raises
// its `clicked` event, and a line edit.
class PushButton : public Visual {
public:
    PushButton()
    {
        auto* b = new QPushButton;
        setWidget(b);
        QObject::connect(b, &QPushButton::clicked, this, [this] { triggerEvent("clicked"); });
    }
};

class Edit : public Visual {
public:
    Edit() { setWidget(new QLineEdit); }
};

// A response window with an edit and perhaps a cancel button; its driver
// runs steps inside the window's modal loop and ends it should a failing
// test leave it open.
struct ResponseFixture {
    testsupport::UiDriver ui;
    Window* w = nullptr;
    Edit* edit = nullptr;
    PushButton* cancel = nullptr;
    int cancelClicks = 0;
    int closeQueries = 0;

    explicit ResponseFixture(bool withCancel, bool controlMenu)
    {
        w = rt::create<Window>();
        w->setWindowType(WindowType::Response);
        w->setControlMenu(controlMenu);
        w->setSize(1200, 600);
        edit = w->createControl<Edit>("sle_1");
        edit->move(20, 20);
        edit->setSize(400, 80);
        if (withCancel) {
            cancel = w->createControl<PushButton>("cb_cancel");
            cancel->move(20, 200);
            cancel->setSize(247, 108);
            w->setCancelButton(cancel);
            cancel->on("clicked", [this](rt::Object*, const rt::Args&) {
                ++cancelClicks;
                closeWithReturn(w, Value("cancel"));
                return Value();
            });
        }
        w->on("closequery", [this](rt::Object*, const rt::Args&) { ++closeQueries; return Value(0); });
        w->on("open", [this](rt::Object*, const rt::Args&) {
            edit->setFocus();
            return Value();
        });
    }
};

}  // namespace

TEST(Window, OpenWithParmAndCloseWithReturnCarryEachKindOfParameter)
{
    rt::Object* token = rt::create<rt::Object>();
    struct Case {
        Value parm;
        QString string;
        double number;
        rt::Object* object;
    } cases[] = {
        {Value("ticket"), "ticket!", 0, nullptr},
        {Value(2.5), "", 5.0, nullptr},
        {Value(token), "", 0, token},
    };
    for (const Case& c : cases) {
        rt::message()->clearParms();
        Window* w = openWithParm("w_echo_dialog", c.parm);
        // The modal open has returned: the dialog is gone, its answer is here.
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(rt::isValid(w));
        EXPECT_EQ(rt::message()->stringParm(), c.string);
        EXPECT_EQ(rt::message()->doubleParm(), c.number);
        EXPECT_EQ(rt::message()->powerObjectParm(), c.object);
    }
    EXPECT_EQ(open("no_such_window"), nullptr);
    EXPECT_EQ(open("message"), nullptr);   // a class that is no window
    rt::destroy(token);
}

TEST(Window, EscapeClicksTheCancelButtonThroughItsHandler)
{
    ResponseFixture f(true, false);
    QPointer<Window> guard(f.w);
    int keys = 0;
    f.w->on("key", [&](rt::Object*, const rt::Args& a) {
        keys += a.at(0).toLong() == keys::Escape;
        return Value();
    });
    f.ui.when([&] { return testsupport::isActive(f.w->widget()); },
              [&] { testsupport::keyClick(f.edit->widget(), Qt::Key_Escape); });
    rt::message()->clearParms();
    ASSERT_EQ(open(f.w), 1);   // returns once the cancel handler closed it
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(f.cancelClicks, 1);
    EXPECT_EQ(rt::message()->stringParm(), "cancel");
    EXPECT_TRUE(guard.isNull() || !rt::isValid(guard));
}

TEST(Window, WithoutControlMenuOrAnEnabledCancelButtonEscAltF4AndTheCloseBoxDoNothing)
{
    for (bool withCancel : {false, true}) {
        ResponseFixture f(withCancel, false);
        bool stillOpen = false;
        f.ui.when([&] { return testsupport::isActive(f.w->widget()); },
                  [&] {
                      if (f.cancel)
                          f.cancel->setEnabled(false);
                      testsupport::keyClick(f.edit->widget(), Qt::Key_Escape);
                      testsupport::keyClick(f.edit->widget(), Qt::Key_F4, Qt::AltModifier);
                      f.w->widget()->close();  // the close box, had it one
                      stillOpen = f.w->isOpen() && f.w->widget()->isVisible();
                      f.w->setControlMenu(true);
                      testsupport::keyClick(f.edit->widget(), Qt::Key_F4, Qt::AltModifier);  // now it closes
                  });
        ASSERT_EQ(open(f.w), 1);
        EXPECT_TRUE(stillOpen) << withCancel;
        EXPECT_EQ(f.cancelClicks, 0);
        EXPECT_EQ(f.closeQueries, 1);   // only the last Alt+F4 asked
    }
}

// A window without a control menu framed by the desktop with a close box all
// the same: a close request (the close box's close event, Alt+F4) answers
// as Esc does, through the cancel button's own handler.
TEST(Window, ACloseRequestWithoutAControlMenuAnswersAsTheCancelButton)
{
    struct Case {
        const char* request;
        std::function<void(ResponseFixture&)> make;
    };
    const Case cases[] = {
        {"the close box", [](ResponseFixture& f) { f.w->widget()->windowHandle()->close(); }},
        {"Alt+F4", [](ResponseFixture& f) { testsupport::keyClick(f.edit->widget(), Qt::Key_F4, Qt::AltModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ResponseFixture f(true, false);
        QPointer<Window> guard(f.w);
        bool unanswered = false;
        f.ui.when([&] { return testsupport::isActive(f.w->widget()); },
                  [&] {
                      c.make(f);
                      // Still open: the request went unanswered (the test
                      // ends the window itself).
                      if ((unanswered = guard && rt::isValid(guard) && guard->isOpen()))
                          closeWithReturn(guard, Value("left open"));
                  });
        rt::message()->clearParms();
        ASSERT_EQ(open(f.w), 1);
        EXPECT_FALSE(unanswered) << "the request did nothing";
        EXPECT_EQ(f.cancelClicks, 1);
        EXPECT_EQ(rt::message()->stringParm(), "cancel");
    }
}

TEST(Window, EnterClicksTheDefaultButtonUnlessTheKeyEventHandledIt)
{
    Window* w = rt::create<Window>();
    Edit* edit = w->createControl<Edit>("sle_1");
    PushButton* ok = w->createControl<PushButton>("cb_ok");
    w->setDefaultButton(ok);
    int clicks = 0;
    ok->on("clicked", [&](rt::Object*, const rt::Args&) {
        ++clicks;
        return Value();
    });
    int handled = 0;
    w->on("key", [&](rt::Object*, const rt::Args& a) { return Value(a.at(0).toLong() == keys::Enter ? handled : 0); });
    ASSERT_EQ(open(w), 1);
    testsupport::keyClick(edit->widget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    handled = 1;
    testsupport::keyClick(edit->widget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    ok->setEnabled(false);
    handled = 0;
    testsupport::keyClick(edit->widget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 1);
    close(w);
}

TEST(Window, PointerPositionIsInWorkspaceUnits)
{
    Window* w = rt::create<Window>();
    ASSERT_EQ(open(w), 1);
    QCursor::setPos(w->containerWidget()->mapToGlobal(QPoint(70, 40)));
    EXPECT_EQ(w->pointerX(), pixelsToUnitsX(70));
    EXPECT_EQ(w->pointerY(), 160);
    close(w);
}

TEST(Window, ClosequeryCanKeepTheWindowOpen)
{
    Window* w = rt::create<Window>();
    QPointer<Window> guard(w);
    int refuse = 1;
    QStringList events;
    w->on("closequery", [&](rt::Object*, const rt::Args&) {
        events << "closequery";
        return Value(refuse);
    });
    w->on("close", [&](rt::Object*, const rt::Args&) {
        events << "close";
        return Value();
    });
    w->on("destructor", [&](rt::Object*, const rt::Args&) {
        events << "destructor";
        return Value();
    });
    ASSERT_EQ(open(w), 1);
    EXPECT_EQ(close(w), -1);
    EXPECT_TRUE(w->isOpen());
    EXPECT_TRUE(w->widget()->isVisible());
    refuse = 0;
    EXPECT_EQ(close(w), 1);
    EXPECT_EQ(events, QStringList({"closequery", "closequery", "close", "destructor"}));
    EXPECT_FALSE(rt::isValid(guard.data()));
    EXPECT_EQ(close(w), -1);   // already gone: a clear failure
}

// The test kit's held window (support/heldwindow.h) is open while its
// window is; once the test's own steps closed the window, asking fails
// naming the window's class and the step, and the test touches nothing.
TEST(Window, AHeldWindowItsStepsClosedFailsNamingItAndTheStep)
{
    Window* w = rt::create<Window>();
    ASSERT_EQ(open(w), 1);
    const std::string name = w->className().toStdString();
    const testsupport::HeldWindow<Window> held(w);
    EXPECT_TRUE(held.open("the open"));
    ASSERT_EQ(close(w), 1);
    const ::testing::AssertionResult answer = held.open("the close box");
    EXPECT_FALSE(answer);
    EXPECT_EQ(std::string(answer.message()), "the window " + name + " was closed after the close box");
    EXPECT_EQ(held.get(), nullptr);
}

TEST(Window, ResizeEventGetsTheWorkspaceInUnits)
{
    Window* w = rt::create<Window>();
    w->setSize(1000, 800);
    QList<rt::Args> resizes;
    w->on("resize", [&](rt::Object*, const rt::Args& a) {
        resizes << a;
        return Value();
    });
    int openWidth = -1;
    w->on("open", [&](rt::Object*, const rt::Args&) {
        openWidth = w->workSpaceWidth();
        return Value();
    });
    ASSERT_EQ(open(w), 1);
    ASSERT_EQ(resizes.size(), 1);   // once right after opening
    EXPECT_EQ(resizes[0][0].toLong(), 0);
    EXPECT_EQ(resizes[0][1].toLong(), w->workSpaceWidth());
    EXPECT_EQ(resizes[0][2].toLong(), w->workSpaceHeight());
    EXPECT_EQ(openWidth, w->workSpaceWidth());   // known before it shows
    EXPECT_NEAR(w->workSpaceWidth(), 1000, 3);
    EXPECT_NEAR(w->workSpaceHeight(), 800, 2);
    EXPECT_EQ(w->width(), 1000);

    w->setSize(2000, 1000);
    ASSERT_EQ(resizes.size(), 2);
    EXPECT_NEAR(resizes[1][1].toLong(), 2000, 3);
    EXPECT_NEAR(resizes[1][2].toLong(), 1000, 2);

    w->setWindowState(WindowState::Maximized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !resizes.isEmpty() && resizes.last()[0].toLong() == 2; }));
    EXPECT_EQ(w->windowState(), WindowState::Maximized);
    close(w);
}

// A resize handler that hides the window when it is minimised, as a tray
// service does: the hide holds, the desktop's late reports of earlier
// states do not hide the window again once it is shown in a newer state,
// and the desktop's own changes still raise resize.
TEST(Window, AResizeHandlerThatHidesTheMinimisedWindowIsNotOverruled)
{
    Window* w = rt::create<Window>();
    QList<long> states;
    w->on("resize", [&](rt::Object*, const rt::Args& a) {
        states << a[0].toLong();
        if (a[0].toLong() == 1)
            w->setVisible(false);
        return Value();
    });
    ASSERT_EQ(open(w), 1);
    QWidget* peer = w->widget();

    // Minimised and shown again at once, before the desktop's reports came.
    w->setWindowState(WindowState::Minimized);
    EXPECT_FALSE(peer->isVisible());
    w->setVisible(true);
    w->setWindowState(WindowState::Maximized);
    ASSERT_TRUE(peer->isVisible());
    testsupport::settle();
    EXPECT_TRUE(peer->isVisible()) << "a late report of the minimised state hid it again";
    EXPECT_EQ(w->windowState(), WindowState::Maximized);
    EXPECT_NE(states.last(), 1);

    // The desktop minimises it: resize follows, and the handler hides it.
    states.clear();
    peer->windowHandle()->setWindowStates(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return states.contains(1); }, 1000));
    EXPECT_FALSE(peer->isVisible());
    close(w);
}

TEST(Window, TimerRaisesItsEventUntilStopped)
{
    Window* w = rt::create<Window>();
    int ticks = 0;
    w->on("timer", [&](rt::Object*, const rt::Args&) {
        ++ticks;
        return Value();
    });
    ASSERT_EQ(open(w), 1);
    w->setTimer(0.02);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }));
    w->setTimer(0);
    const int stopped = ticks;
    QTest::qWait(60);
    EXPECT_EQ(ticks, stopped);
    close(w);
}

TEST(Window, IdleCallbackRunsAfterTheQuietTime)
{
    int idle = 0;
    ASSERT_EQ(setIdle(1, [&] { ++idle; }), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle == 1; }, 5000));
    setIdle(0, {});
    EXPECT_EQ(idleSeconds(), 0);
}

class MdiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = rt::create<Window>();
        frame->setWindowType(WindowType::MdiHelp);
        frame->setSize(3000, 2000);
        ASSERT_EQ(open(frame), 1);
    }
    void TearDown() override
    {
        if (rt::isValid(frame))
            close(frame);
    }
    Window* sheet(const QString& title)
    {
        Window* s = rt::create<Window>();
        s->setText(title);
        s->setSize(1000, 600);
        EXPECT_EQ(openSheet(s, frame, 3, ArrangeOpen::Cascaded), 1);
        return s;
    }
    QStringList order()
    {
        QStringList titles;
        for (Window* s = getFirstSheet(frame); s; s = getNextSheet(frame, s))
            titles << s->text();
        return titles;
    }
    Window* frame = nullptr;
};

TEST_F(MdiFixture, SheetsComeMostRecentlyActivatedFirst)
{
    EXPECT_EQ(getFirstSheet(frame), nullptr);
    Window* a = sheet("A");
    Window* b = sheet("B");
    Window* c = sheet("C");
    EXPECT_EQ(order(), QStringList({"C", "B", "A"}));
    EXPECT_EQ(frame->sheetListPosition(), 3);
    EXPECT_TRUE(a->isSheet());
    EXPECT_EQ(a->frame(), frame);

    a->setFocus();
    EXPECT_EQ(order(), QStringList({"A", "C", "B"}));
    EXPECT_EQ(close(b), 1);
    EXPECT_EQ(order(), QStringList({"A", "C"}));
    Window* stray = rt::create<Window>();
    EXPECT_EQ(openSheet(stray, c, 1), -1);   // a sheet is no frame
    rt::destroy(stray);

    // Closing the frame closes its sheets first; a refusing sheet keeps it.
    c->on("closequery", [](rt::Object*, const rt::Args&) { return Value(1); });
    EXPECT_EQ(close(frame), -1);
    EXPECT_TRUE(frame->isOpen());
    EXPECT_EQ(order(), QStringList({"C"}));
    c->on("closequery", {});
}

// A sheet closed by its own open event is gone once the open returns, while
// its sub-window waits for the event loop: that sub-window must not name the
// deleted window to the frame (an activation of it reads the name).
TEST_F(MdiFixture, ASheetClosedByItsOwnOpenLeavesNoSubWindowNamingIt)
{
    Window* s = rt::create<Window>();
    QPointer<Window> guard(s);
    s->on("open", [s](rt::Object*, const rt::Args&) {
        close(s);
        return Value();
    });
    EXPECT_EQ(openSheet(s, frame, 3, ArrangeOpen::Cascaded), 1);
    EXPECT_FALSE(guard);
    EXPECT_EQ(getFirstSheet(frame), nullptr);
    QMdiArea* area = frame->mdiClient()->area();
    const QList<QMdiSubWindow*> left = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : left) {
        ASSERT_TRUE(sub->widget());
        EXPECT_EQ(sub->widget()->property("rt_window").value<QObject*>(), nullptr);
        emit area->subWindowActivated(sub);
    }
    EXPECT_EQ(getFirstSheet(frame), nullptr);
}

TEST_F(MdiFixture, StatusLineAndClientShareTheWorkspace)
{
    EXPECT_EQ(frame->setMicroHelp("Ready to sell"), 1);
    EXPECT_EQ(frame->microHelp(), "Ready to sell");
    ASSERT_NE(frame->mdiClient(), nullptr);
    EXPECT_EQ(frame->mdiClient()->objectName(), "mdi_1");
    EXPECT_GT(frame->microHelpHeight(), 0);
    EXPECT_NEAR(frame->mdiClient()->height() + frame->microHelpHeight(), frame->workSpaceHeight(), 4);
    EXPECT_EQ(frame->mdiClient()->width(), frame->workSpaceWidth());

    Window* plain = rt::create<Window>();
    EXPECT_EQ(plain->setMicroHelp("x"), -1);
    rt::destroy(plain);
}

TEST_F(MdiFixture, ControlsCountFromTheTopOfTheFramesToolbar)
{
    // The toolbar overlays the top of the frame's workspace: a control at
    // the toolbar's height in units sits just below it, and the automatic
    // client starts below it too.
    QToolBar* bar = frame->toolBar();
    bar->addAction("x");
    frame->setToolBarVisible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->height() > 0; }, 2000));
    QApplication::processEvents();
    const int barHeight = frame->containerWidget()->y() - bar->y();
    ASSERT_GT(barHeight, 0);
    EXPECT_EQ(frame->childOrigin(), QPoint(0, -barHeight));
    EXPECT_EQ(frame->mdiClient()->widget()->y(), 0);

    auto* label = frame->createControl<StaticText>("st_below");
    label->move(100, pixelsToUnitsY(barHeight));
    EXPECT_EQ(label->widget()->y(), 0);
    EXPECT_EQ(label->y(), pixelsToUnitsY(barHeight));   // the unit value reads back as set

    frame->setToolBarVisible(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->childOrigin().isNull(); }, 2000));
    testsupport::settle();
    EXPECT_EQ(label->widget()->y(), unitsToPixelsY(label->y()));
}

TEST_F(MdiFixture, ArrangeSheets)
{
    for (ArrangeTypes how : {ArrangeTypes::Cascade, ArrangeTypes::Layer, ArrangeTypes::Tile,
                             ArrangeTypes::TileHorizontal, ArrangeTypes::Icons})
        EXPECT_EQ(arrangeSheets(frame, how), 1);   // no sheets: nothing to do, no crash

    Window* a = sheet("A");
    Window* b = sheet("B");
    const QSize client = frame->mdiClient()->area()->viewport()->size();
    EXPECT_EQ(arrangeSheets(frame, ArrangeTypes::Layer), 1);
    for (Window* s : {a, b}) {
        EXPECT_EQ(s->width(), pixelsToUnitsX(client.width()));
        EXPECT_EQ(s->height(), pixelsToUnitsY(client.height()));
    }
    EXPECT_EQ(arrangeSheets(frame, ArrangeTypes::TileHorizontal), 1);
    EXPECT_EQ(b->y(), 0);   // the active sheet on the top row
    EXPECT_EQ(a->y(), pixelsToUnitsY(client.height() / 2));
    Window* plain = rt::create<Window>();
    EXPECT_EQ(arrangeSheets(plain, ArrangeTypes::Tile), -1);
    rt::destroy(plain);
}

#include "test_window.moc"
