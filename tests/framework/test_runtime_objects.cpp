// The framework's bases of the runtime's nonvisual system classes and their
// twins: one constructor and one destructor event per life, after and
// before the system class's own steps; the constants everywhere; the timer;
// the stand-ins that report failure; the message and error objects
// installed as the application's globals; OLE errors handed to gnv_app.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cxinfo.h"
#include "framework-ext/n_cxk.h"
#include "framework-ext/n_dda.h"
#include "framework-ext/n_dsa.h"
#include "framework-ext/n_err.h"
#include "framework-ext/n_inet.h"
#include "framework-ext/n_ir.h"
#include "framework-ext/n_ms.h"
#include "framework-ext/n_msg.h"
#include "framework-ext/n_oo.h"
#include "framework-ext/n_ostg.h"
#include "framework-ext/n_ostm.h"
#include "framework-ext/n_pl.h"
#include "framework-ext/n_srv.h"
#include "framework-ext/n_tct.h"
#include "framework-ext/n_timing.h"
#include "runtime/application.h"
#include "runtime/ui/windows.h"

#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

using rt::Value;

namespace {

// What the life events of the counting twins below saw.
struct LifeLog {
    // Both counts cover a single life: runLife puts a fresh LifeLog in place before it creates
    // each object.
    int constructors = 0;
    int destructors = 0;
    // Starts as true so that the later check for false passes only if the timing twin's destructor
    // event really ran and wrote it.
    bool timerRunningAtDestructor = true;
};
// Shared by the three twins, so the counts mean something only while one counted object lives at a
// time.
LifeLog lifeLog;

}  // namespace

// Descendants of three twins that count their life events (a descendant may
// handle them; the bases do not).
class counted_n_msg : public n_msg {
    Q_OBJECT
public:
    explicit counted_n_msg(QObject* parent = nullptr) : n_msg(parent) {}
    // Q_INVOKABLE enters the method in the meta-object, where it can be found by name; nothing in
    // this test calls it directly.
    Q_INVOKABLE void constructor() { ++lifeLog.constructors; }
    Q_INVOKABLE void destructor() { ++lifeLog.destructors; }
};

class counted_n_err : public n_err {
    Q_OBJECT
public:
    explicit counted_n_err(QObject* parent = nullptr) : n_err(parent) {}
    Q_INVOKABLE void constructor() { ++lifeLog.constructors; }
    Q_INVOKABLE void destructor() { ++lifeLog.destructors; }
};

// Leaves its timer running on purpose, so that destruction has a live timer to stop before the
// destructor event.
class counted_n_timing : public n_timing {
    Q_OBJECT
public:
    explicit counted_n_timing(QObject* parent = nullptr) : n_timing(parent) {}
    Q_INVOKABLE void constructor()
    {
        ++lifeLog.constructors;
        // The timer only has to be running, not to tick: runLife destroys the object without
        // waiting in an event loop.
        start(60);   // the object is whole by now
    }
    Q_INVOKABLE void destructor()
    {
        ++lifeLog.destructors;
        // Copied into the shared log because the object is gone by the time the test can look.
        lifeLog.timerRunningAtDestructor = running();   // the timing step has run before
    }
};

// A response window that answers with what it got, through the same kind of
// parameter.
class w_h11_echo : public rt::ui::Window {
    Q_OBJECT
public:
    // The tests read the answer on the line after openWithParm, so that call must not return until
    // the window has closed.
    w_h11_echo() { setWindowType(rt::ui::WindowType::Response); }
    Q_INVOKABLE void open()
    {
        rt::Message* m = rt::message();
        Value answer;
        // The kinds are tried in the order object, non-empty string, number. Value(21) leaves the
        // first two empty and is answered with 42. A string left over from an earlier open would
        // win over the number, and an empty string is answered as a number.
        if (m->powerObjectParm())
            answer = Value(m->powerObjectParm());
        else if (!m->stringParm().isEmpty())
            answer = Value(m->stringParm() + "!");
        else
            answer = Value(m->doubleParm() * 2);
        // The close waits for the event loop, since the open event is still running here. The
        // answer is captured by value because the local is gone by then, and with this as the
        // context the call is dropped if the window dies first.
        QTimer::singleShot(0, this, [this, answer] { rt::ui::closeWithReturn(this, answer); });
    }
};
// Needed because the tests open the window by its name as a string.
RT_REGISTER_CLASS(w_h11_echo)

namespace {

// Checked while compiling: a type that breaks a rule stops the build, and the calls do nothing at
// run time.
template <class T> void expectConstants()
{
    static_assert(T::success == 1 && T::failure == -1 && T::no_action == 0);
    static_assert(T::continue_action == T::success && T::prevent_action == T::no_action);
    static_assert(std::is_base_of_v<qarn_base, T>);
}

// Takes one object through creation and destruction and checks the log on both sides of destroy. A
// failed ASSERT leaves only this function, so the calling test goes on with its next type.
template <class T> void runLife()
{
    lifeLog = {};
    T* o = rt::create<T>();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(lifeLog.constructors, 1) << o->className().toStdString();
    EXPECT_EQ(lifeLog.destructors, 0);
    EXPECT_TRUE(rt::destroy(o));
    // Still 1: destroying the object must not raise the constructor event again.
    EXPECT_EQ(lifeLog.constructors, 1);
    EXPECT_EQ(lifeLog.destructors, 1);
}

}  // namespace

TEST(RuntimeObjects, TwinsRaiseConstructorAndDestructorOnce)
{
    runLife<counted_n_msg>();
    runLife<counted_n_err>();
    // Has to be the last of the three, because each runLife sets the timer flag back to true and
    // the check below reads what this run left.
    runLife<counted_n_timing>();
    EXPECT_FALSE(lifeLog.timerRunningAtDestructor);
}

TEST(RuntimeObjects, EveryBaseAndTwinByNameWithConstants)
{
    expectConstants<n_srv>();
    expectConstants<n_tct>();
    expectConstants<n_timing>();
    expectConstants<n_cxinfo>();
    expectConstants<n_cxk>();
    expectConstants<n_dda>();
    expectConstants<n_dsa>();
    expectConstants<n_err>();
    expectConstants<n_msg>();
    expectConstants<n_oo>();
    expectConstants<n_ostg>();
    expectConstants<n_ostm>();
    expectConstants<n_inet>();
    expectConstants<n_ir>();
    expectConstants<n_ms>();
    expectConstants<n_pl>();

    const struct {
        const char* twin;
        const char* system;
    } cases[] = {
        {"n_srv", "service"},       {"n_tct", "tracetree"},
        {"n_timing", "timing"},     {"n_cxinfo", "contextinformation"},
        {"n_cxk", "contextkeyword"}, {"n_dda", "dynamicdescriptionarea"},
        {"n_dsa", "dynamicstagingarea"}, {"n_err", "error"},
        {"n_msg", "message"},       {"n_oo", "oleobject"},
        {"n_ostg", "olestorage"},   {"n_ostm", "olestream"},
        {"n_inet", "inet"},         {"n_ir", "internetresult"},
        {"n_ms", "mailsession"},    {"n_pl", "pipeline"},
    };
    for (const auto& c : cases) {
        const QString twin = QString::fromLatin1(c.twin);
        SCOPED_TRACE(c.twin);
        rt::Object* o = rt::create(twin);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->className(), twin);
        // The expected chain follows a naming rule: for n_dda it is n_dda, qarn_n_dda,
        // dynamicdescriptionarea. Only the first three entries are compared, so ancestors further
        // up are free to change.
        EXPECT_EQ(o->ancestry().mid(0, 3),
                  QStringList({twin, QStringLiteral("qarn_") + twin, QString::fromLatin1(c.system)}));
        // Looks at the object really made from the name, whereas expectConstants checked the C++
        // type alone.
        auto* base = dynamic_cast<qarn_base*>(o);
        ASSERT_NE(base, nullptr);
        EXPECT_TRUE(rt::destroy(o));
        // The system class itself is there too, for code that keeps it.
        rt::Object* plain = rt::create(QString::fromLatin1(c.system));
        ASSERT_NE(plain, nullptr);
        // Shows that the system name gives the system class itself and not its twin.
        EXPECT_EQ(dynamic_cast<qarn_base*>(plain), nullptr);
        rt::destroy(plain);
    }
}

// Timing ----------------------------------------------------------------------------

TEST(RuntimeObjects, TimingFiresItsTimerEventUntilStopped)
{
    auto* t = rt::create<n_timing>();
    ASSERT_NE(t, nullptr);
    int ticks = 0;
    t->on("timer", [&ticks](rt::Object*, const rt::Args&) {
        ++ticks;
        return Value();
    });
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->stop(), -1);   // not running
    // Zero, negative, not a number and far too long. NaN compares false with everything, so a
    // range check that only asks whether the value is too small or too large would let it through.
    for (double bad : {0.0, -1.0, std::nan(""), 1e12})
        EXPECT_EQ(t->start(bad), -1) << bad;
    // A refused start must leave the timer stopped.
    EXPECT_FALSE(t->running());

    EXPECT_EQ(t->start(0.01), 1);
    EXPECT_TRUE(t->property("Running").toBool());
    EXPECT_DOUBLE_EQ(t->property("Interval").toDouble(), 0.01);
    // Three ticks rather than one show that the timer repeats. The wait runs the event loop and
    // gives up after 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));

    // Started again by name while running: restarts with the new interval.
    EXPECT_EQ(t->dynamicCall("Start", {Value(0.02)})->toLong(), 1);
    EXPECT_DOUBLE_EQ(t->interval(), 0.02);
    EXPECT_EQ(t->stop(), 1);
    const int stoppedAt = ticks;
    // At an interval of 0.02 seconds, 60 ms leaves time for about three ticks, so a timer that was
    // still running would show.
    QTest::qWait(60);
    EXPECT_EQ(ticks, stoppedAt);
    rt::destroy(t);
}

TEST(RuntimeObjects, TimingDestroyedInItsOwnTimerEventStopsCleanly)
{
    // The QPointer turns null when the object is deleted, which is how the wait below learns of it
    // without touching a dead object.
    QPointer<n_timing> t = rt::create<n_timing>();
    int ticks = 0;
    t->on("timer", [&ticks](rt::Object* self, const rt::Args&) {
        ++ticks;
        // The timer object is destroyed while its own event is being handled, so self must not be
        // used after this.
        rt::destroy(self);
        return Value();
    });
    t->start(0.005);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.isNull(); }, 5000));
    // Several intervals of 0.005 seconds pass here, so a tick still pending after the destruction
    // would raise the count above 1.
    QTest::qWait(30);
    EXPECT_EQ(ticks, 1);
}

// Stand-ins without a platform facility --------------------------------------------------

TEST(RuntimeObjects, StandInsReportFailure)
{
    auto* oo = rt::create<n_oo>();
    // An empty name gives -1, while a proper name that cannot be connected gives -2; callers can
    // tell the two apart.
    EXPECT_EQ(oo->connectToNewObject(""), -1);
    EXPECT_EQ(oo->connectToNewObject("Word.Application"), -2);
    EXPECT_EQ(oo->dynamicCall("ConnectToObject", {Value("/tmp/x.doc")})->toLong(), -2);
    EXPECT_EQ(oo->disconnectObject(), -1);
    rt::destroy(oo);

    auto* ms = rt::create<n_ms>();
    EXPECT_EQ(ms->mailLogon("user", "secret"), rt::MailReturnCode::LoginFailure);
    // Filled beforehand so that the empty list afterwards proves the failed call cleared it; the
    // read buffer further down is checked the same way.
    QStringList ids{"stale"};
    EXPECT_EQ(ms->mailGetMessages(ids), rt::MailReturnCode::Failure);
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ(ms->mailSend("s", "t", {"a@b"}), rt::MailReturnCode::Failure);
    rt::destroy(ms);

    auto* pl = rt::create<n_pl>();
    EXPECT_EQ(pl->start(nullptr, nullptr), rt::Pipeline::PipeOpenFailed);
    EXPECT_EQ(pl->rowsWritten(), 0);
    EXPECT_EQ(pl->cancel(), -1);
    rt::destroy(pl);

    auto* inet = rt::create<n_inet>();
    auto* ir = rt::create<n_ir>();
    EXPECT_EQ(inet->getUrl("", ir), rt::Inet::InvalidUrl);
    EXPECT_EQ(inet->getUrl("http://127.0.0.1/", ir), rt::Inet::CannotConnect);
    rt::destroy(ir);
    rt::destroy(inet);

    auto* stg = rt::create<n_ostg>();
    auto* stm = rt::create<n_ostm>();
    EXPECT_EQ(stg->open("/tmp/none.stg"), -2);
    // The storage failed to open just above, so a stream cannot be opened in it.
    EXPECT_EQ(stm->open(stg, "s"), -1);
    QByteArray data("x");
    EXPECT_EQ(stm->read(data), -1);
    EXPECT_TRUE(data.isEmpty());
    rt::destroy(stm);
    rt::destroy(stg);

    auto* tct = rt::create<n_tct>();
    EXPECT_EQ(tct->setTraceFileName("/no/such/trace.pbp"), -1);
    EXPECT_EQ(tct->buildModel(), -2);
    rt::destroy(tct);
}

TEST(RuntimeObjects, DynamicAreasAndContextKeywordHoldWhatTheyAreGiven)
{
    auto* dda = rt::create<n_dda>();
    dda->describeInputs({rt::Type::Long, rt::Type::String});
    EXPECT_EQ(dda->numInputs(), 2);
    // Parameters count from 1. The first was described as Long, so the string "42" is held as the
    // number 42.
    EXPECT_EQ(dda->setDynamicParm(1, Value("42")), 1);
    EXPECT_TRUE(dda->inputValue(1).same(Value(42)));
    // With two inputs the valid indexes are 1 and 2; 0 and 3 lie just outside and are refused.
    EXPECT_EQ(dda->setDynamicParm(0, Value(1)), -1);
    EXPECT_EQ(dda->setDynamicParm(3, Value(1)), -1);
    dda->setOutputs({Value("a")});
    EXPECT_EQ(dda->getDynamicValue(1).toString(), "a");
    // Reading past the last output gives null rather than an error.
    EXPECT_TRUE(dda->getDynamicValue(2).isNull());
    rt::destroy(dda);

    auto* cxk = rt::create<n_cxk>();
    qputenv("H11_KEYWORD", "value");
    QStringList values;
    // The result is the number of values found: 1 while the variable is set, 0 once it is unset,
    // and -1 for an empty keyword.
    EXPECT_EQ(cxk->getContextKeywords("H11_KEYWORD", values), 1);
    EXPECT_EQ(values, QStringList{"value"});
    qunsetenv("H11_KEYWORD");
    EXPECT_EQ(cxk->getContextKeywords("H11_KEYWORD", values), 0);
    EXPECT_EQ(cxk->getContextKeywords("", values), -1);
    rt::destroy(cxk);
}

// The global message and error objects ------------------------------------------------

TEST(RuntimeObjects, MessageRoundTripThroughTheInstalledGlobal)
{
    auto* msg = rt::create<n_msg>();
    rt::setMessage(msg);
    EXPECT_EQ(rt::message(), msg);

    rt::ui::openWithParm(QStringLiteral("w_h11_echo"), Value("ok"));
    // The answer returns in the same message object that carried the parameter: "ok" went in and
    // "ok!" comes out.
    EXPECT_EQ(msg->stringParm(), "ok!");

    msg->clearParms();
    rt::ui::openWithParm(QStringLiteral("w_h11_echo"), Value(21));
    EXPECT_DOUBLE_EQ(msg->doubleParm(), 42.0);

    auto* parm = rt::create<n_ir>();
    msg->clearParms();
    rt::ui::openWithParm(QStringLiteral("w_h11_echo"), Value(static_cast<rt::Object*>(parm)));
    EXPECT_EQ(msg->powerObjectParm(), parm);
    rt::destroy(parm);
    // The message must not keep a pointer to a destroyed object, so the parameter reads as null
    // from here on.
    EXPECT_EQ(msg->powerObjectParm(), nullptr);

    // Taken out as the global before it is destroyed, so that rt::message() does not go on
    // returning a dead object.
    rt::setMessage(nullptr);
    EXPECT_NE(rt::message(), msg);
    rt::destroy(msg);
}

TEST(RuntimeObjects, SystemErrorFillsTheInstalledErrorObject)
{
    auto* err = rt::create<n_err>();
    rt::setError(err);
    bool handled = false;
    // The check is made inside the handler because the error object has to be filled before the
    // handler runs, not just by the time systemError returns.
    rt::setSystemErrorHandler([&handled, err] { handled = rt::error() == err && err->number() == 7; });
    rt::systemError(7, "boom", "w_x", "n_y", "of_z", 12);
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    rt::setSystemErrorHandler({});
    EXPECT_TRUE(handled);
    EXPECT_EQ(err->text(), "boom");
    EXPECT_EQ(err->windowMenu(), "w_x");
    EXPECT_EQ(err->object(), "n_y");
    EXPECT_EQ(err->objectEvent(), "of_z");
    EXPECT_EQ(err->line(), 12);
    rt::setError(nullptr);
    rt::destroy(err);
}

// OLE errors ------------------------------------------------------------------------------

namespace {

class OleErrorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // gnv_app is global, so a manager left here would reach later tests. It is destroyed while
        // the fixture, to which its handler points, still exists.
        if (gnv_app)
            rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }
    // Makes gnv_app and records what reaches its qarn_error (the handler
    // stands in for the manager's own, which would show a message box).
    void makeManager()
    {
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(gnv_app);
        gnv_app->on("qarn_error", [this](rt::Object*, const rt::Args& args) {
            received.push_back(args);
            return Value();
        });
    }
    static rt::Args oleError(const Value& text)
    {
        // Eight arguments: the six values that are reported, then the action and the return value,
        // which are not passed on to gnv_app.
        return {Value::ulong(5), text, Value("w_main"), Value("n_oo"), Value("of_run"), Value::ulong(9),
                Value(int(rt::ExceptionAction::Fail)), Value()};
    }
    std::vector<rt::Args> received;
};

}  // namespace

TEST_F(OleErrorTest, WithoutAManagerNothingIsReported)
{
    auto* oo = rt::create<n_oo>();
    // The event must yield a result even when there is no manager to report to.
    ASSERT_TRUE(oo->triggerEvent("error", oleError(Value("x"))).has_value());
    EXPECT_TRUE(received.empty());
    rt::destroy(oo);
}

TEST_F(OleErrorTest, ForwardsTheSixValuesWithTheirNulls)
{
    makeManager();
    auto* oo = rt::create<n_oo>();
    oo->triggerEvent("error", oleError(Value::null(rt::Type::String)));
    ASSERT_EQ(received.size(), 1u);
    const rt::Args& a = received.front();
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].toULong(), 5u);
    EXPECT_TRUE(a[1].isNull());
    // The null keeps its type on the way, so the receiver still sees a String.
    EXPECT_EQ(a[1].type(), rt::Type::String);
    EXPECT_EQ(a[2].toString(), "w_main");
    EXPECT_EQ(a[3].toString(), "n_oo");
    EXPECT_EQ(a[4].toString(), "of_run");
    EXPECT_EQ(a[5].toULong(), 9u);
    rt::destroy(oo);
}

TEST_F(OleErrorTest, AFailedCallIsReportedAndTheActionLeftAsItCame)
{
    makeManager();
    auto* oo = rt::create<n_oo>();
    int systemErrors = 0;
    rt::setSystemErrorHandler([&systemErrors] { ++systemErrors; });
    // Nothing is connected: the call fails, the error goes to gnv_app, and
    // the unchanged action (Fail) makes it a system error.
    EXPECT_TRUE(oo->invoke("Quit").isNull());
    rt::setSystemErrorHandler({});
    ASSERT_EQ(received.size(), 1u);
    // Index 4 is the slot that held "of_run" in the arguments above; for a failed call it names
    // the member invoked.
    EXPECT_EQ(received.front()[4].toString(), "Quit");
    EXPECT_EQ(oo->exceptionAction(), rt::ExceptionAction::Fail);
    EXPECT_EQ(systemErrors, 1);
    rt::destroy(oo);
}

TEST(RuntimeObjects, OleObjectCarriesOutTheActionTheErrorEventChose)
{
    auto* oo = rt::create<rt::OleObject>();
    int calls = 0;
    oo->on("error", [&calls](rt::Object* self, const rt::Args&) {
        ++calls;
        auto* o = static_cast<rt::OleObject*>(self);
        // The first call asks for a retry, which fails again and raises the event a second time;
        // the second call substitutes the value. That makes two calls in all.
        o->setExceptionAction(calls == 1 ? rt::ExceptionAction::Retry : rt::ExceptionAction::Substitute);
        o->setExceptionReturnValue(Value("stand-in"));
        return Value();
    });
    EXPECT_EQ(oo->invoke("Name").toString(), "stand-in");
    EXPECT_EQ(calls, 2);

    // A handler that always retries cannot loop for ever.
    calls = 0;
    oo->on("error", [&calls](rt::Object* self, const rt::Args&) {
        ++calls;
        static_cast<rt::OleObject*>(self)->setExceptionAction(rt::ExceptionAction::Retry);
        return Value();
    });
    int systemErrors = 0;
    rt::setSystemErrorHandler([&systemErrors] { ++systemErrors; });
    EXPECT_TRUE(oo->invoke("Name").isNull());
    rt::setSystemErrorHandler({});
    // The first attempt plus MaxRetries repeats, each raising the event once. After that the call
    // gives null and a single system error.
    EXPECT_EQ(calls, 1 + rt::OleObject::MaxRetries);
    EXPECT_EQ(systemErrors, 1);
    rt::destroy(oo);
}

#include "test_runtime_objects.moc"
