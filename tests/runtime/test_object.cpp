// The object model: creation by name, two-phase life, events by name, posted
// events, global functions, the message and error objects.
#include "runtime/application.h"
#include "runtime/object.h"
#include "runtime/sysobjects.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Handlers and test classes append to this one list, so its order shows which step ran first.
// Creating an object already logs lines such as platformCreate, so a test that compares an exact
// list after creation clears it again first.
QStringList g_log;   // what the test classes did, in order

// A three-deep chain: the base and the middle class handle both events, the
// leaf overrides the constructor only.
class ObjBase : public rt::Object {
    Q_OBJECT
public:
    // Counts C++ objects built and not yet deleted, which shows a real deletion even when no
    // destructor event ran.
    static inline int alive = 0;
    // Static, so a test can set the outcome of platformCreate before rt::create has built the
    // object; SetUp resets both switches.
    static inline bool failCreate = false;
    static inline bool failDestroy = false;
    ObjBase() { ++alive; }
    ~ObjBase() override { --alive; }

    // An event method, apart from the C++ constructor above. A subclass method of the same name
    // hides it, and it then runs only if called explicitly.
    Q_INVOKABLE void constructor() { g_log << "ObjBase.constructor"; }
    Q_INVOKABLE void destructor() { g_log << "ObjBase.destructor"; }
    Q_INVOKABLE QString who() const { return QStringLiteral("base"); }
    Q_INVOKABLE int add(int a, int b) { return a + b; }

protected:
    // Logs before giving its result, so a failed creation still leaves this line and the missing
    // constructor line shows that the event was skipped.
    bool platformCreate() override
    {
        g_log << "platformCreate";
        return !failCreate;
    }
    bool platformDestroy() override
    {
        g_log << "platformDestroy";
        return !failDestroy;
    }
};

// Neither method calls its ObjBase counterpart, so creating or destroying an ObjMid or ObjLeaf
// logs no ObjBase line.
class ObjMid : public ObjBase {
    Q_OBJECT
public:
    Q_INVOKABLE void constructor() { g_log << "ObjMid.constructor"; }
    Q_INVOKABLE void destructor() { g_log << "ObjMid.destructor"; }
};

// Has no destructor event of its own, so destroying a leaf runs the one it inherits from ObjMid.
class ObjLeaf : public ObjMid {
    Q_OBJECT
public:
    Q_INVOKABLE void constructor()
    {
        // Comes first so that the middle class's line precedes the leaf's in the log; without this
        // call that line would be missing.
        ObjMid::constructor();   // extends its ancestor explicitly
        g_log << "ObjLeaf.constructor";
    }
    Q_INVOKABLE QString who() const { return QStringLiteral("leaf"); }

    // Typed arguments and results.
    Q_INVOKABLE QString describe(short s, ushort us, uint u, qint64 big, double d, float f, bool b,
                                 const QString& text, const QDate& date, const rt::Decimal& dec)
    {
        // The last arg() call fills %7 to %10 in one pass, so a percent sign inside the text is
        // not taken for a placeholder. The numbers can go in one by one because they contain none.
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
            .arg(s).arg(us).arg(u).arg(big).arg(d).arg(f)
            .arg(b ? QStringLiteral("true") : QStringLiteral("false"), text, date.toString(Qt::ISODate),
                 dec.toString());
    }
    Q_INVOKABLE rt::Decimal total(const rt::Decimal& a, const rt::Decimal& b) { return a + b; }
    Q_INVOKABLE short small() { return 7; }
    Q_INVOKABLE rt::Value echo(const rt::Value& v) { return v; }
    Q_INVOKABLE ObjBase* self() { return this; }
    // An argument of an unrelated class is expected to arrive here as a null pointer, which the
    // "null" answer makes visible.
    Q_INVOKABLE QString kind(ObjBase* other) { return other ? other->className() : QStringLiteral("null"); }
    Q_INVOKABLE void nothing() {}

    // Overloads by argument count.
    Q_INVOKABLE int arity() { return 0; }
    // Returns its own parameter count, like the other overloads, so the result tells which one was
    // chosen.
    Q_INVOKABLE int arity(int a) { return 1; }
    Q_INVOKABLE int arity(int a, int b, int c) { return 3; }
    // Puts each argument in its own decimal place: 7 and 8 give 78, while 7 with the second one
    // left empty gives 70.
    Q_INVOKABLE int pad(int a, int b) { return a * 10 + b; }

    // A zero argument makes the decimal division throw, which gives the tests a runtime error
    // raised inside an event.
    Q_INVOKABLE int divide(const rt::Decimal& a) { return int((rt::Decimal(1) / a).toLongLong()); }
};

// Named like the leaf (case aside): must not replace it in the registry.
class ObjImpostor : public rt::Object {
    Q_OBJECT
    Q_CLASSINFO("name", "OBJLEAF")
};

// Its constructor event fails.
class ObjBadConstructor : public rt::Object {
    Q_OBJECT
public:
    Q_INVOKABLE void constructor() { throw std::runtime_error("no resources"); }
};

// The other two classes are left out: ObjImpostor is offered by a test that expects its refusal,
// and ObjBadConstructor is created by type.
RT_REGISTER_CLASS(ObjBase)
RT_REGISTER_CLASS(ObjMid)
RT_REGISTER_CLASS(ObjLeaf)

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // A test that stops early at a failed assertion may leave a switch set, which would make
        // later creations or destructions fail.
        ObjBase::failCreate = ObjBase::failDestroy = false;
        ObjBase::alive = 0;
    }
    // The handlers capture a test's local counter by reference, so one left installed would write
    // to a dead variable at the next system error.
    void TearDown() override { rt::setSystemErrorHandler({}); }
};

TEST_F(ObjectTest, CreatesByNameAndKnowsItsChain)
{
    rt::Object* o = rt::create(QStringLiteral("objLEAF"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->className(), QStringLiteral("ObjLeaf"));
    // The ancestry ends at the last application class: Object is not listed, although isA accepts
    // it.
    EXPECT_EQ(o->ancestry(), (QStringList{"ObjLeaf", "ObjMid", "ObjBase"}));
    EXPECT_TRUE(o->isA(QStringLiteral("objmid")));
    EXPECT_TRUE(o->isA(QStringLiteral("Object")));
    EXPECT_FALSE(o->isA(QStringLiteral("message")));
    EXPECT_TRUE(rt::destroy(o));

    EXPECT_EQ(rt::create(QStringLiteral("no_such_class")), nullptr);
    EXPECT_EQ(rt::findClass(QStringLiteral("")), nullptr);
    // The lookup ignores case, but className gives the class's own spelling, here all lower case.
    rt::Object* m = rt::create(QStringLiteral("Message"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->className(), QStringLiteral("message"));
    EXPECT_TRUE(m->isA(QStringLiteral("MESSAGE")));
    rt::destroy(m);
}

TEST_F(ObjectTest, SecondClassUnderATakenNameIsRefused)
{
    // A refusal returns false and leaves the first entry alone; the lookup below proves it by
    // comparing meta-object addresses, not names.
    EXPECT_FALSE(rt::registerClass(&ObjImpostor::staticMetaObject, [] { return new ObjImpostor; }));
    EXPECT_EQ(rt::findClass(QStringLiteral("objleaf")), &ObjLeaf::staticMetaObject);
    EXPECT_FALSE(rt::registerClass(&ObjLeaf::staticMetaObject, [] { return new ObjLeaf; }));  // again: no-op
}

TEST_F(ObjectTest, ConstructorAndDestructorRunOnceThroughTheChain)
{
    ObjLeaf* o = rt::create<ObjLeaf>();
    ASSERT_NE(o, nullptr);
    // The platform step comes before the constructor event, so the event can count on it having
    // succeeded.
    EXPECT_EQ(g_log, (QStringList{"platformCreate", "ObjMid.constructor", "ObjLeaf.constructor"}));
    EXPECT_TRUE(rt::isValid(o));

    g_log.clear();
    EXPECT_TRUE(rt::destroy(o));
    // Destruction keeps the same order: the platform step first, since it can still refuse, then
    // the destructor event.
    EXPECT_EQ(g_log, (QStringList{"platformDestroy", "ObjMid.destructor"}));
    // The object is already deleted, so isValid has to answer for a stale pointer without reading
    // through it.
    EXPECT_FALSE(rt::isValid(o));
    EXPECT_EQ(ObjBase::alive, 0);
    EXPECT_FALSE(rt::destroy(nullptr));
}

TEST_F(ObjectTest, FailedStepsSkipTheEvent)
{
    ObjBase::failCreate = true;
    // A refused platform step yields null, and the count of zero below shows that the half-built
    // object was deleted too.
    EXPECT_EQ(rt::create(QStringLiteral("ObjMid")), nullptr);
    EXPECT_EQ(g_log, QStringList{"platformCreate"});
    EXPECT_EQ(ObjBase::alive, 0);

    ObjBase::failCreate = false;
    ObjBase::failDestroy = true;
    ObjMid* o = rt::create<ObjMid>();
    g_log.clear();
    // A refused destruction changes nothing: no destructor event runs and the object stays valid,
    // so the caller may try again, as done below.
    EXPECT_FALSE(rt::destroy(o));
    EXPECT_EQ(g_log, QStringList{"platformDestroy"});
    EXPECT_TRUE(rt::isValid(o));
    ObjBase::failDestroy = false;
    EXPECT_TRUE(rt::destroy(o));

    // A constructor that throws fails the creation and reports a system error.
    int reported = 0;
    rt::setSystemErrorHandler([&] { ++reported; });
    // The exception does not reach the caller. It becomes a null result, one handler call, and an
    // error object naming the class and the event.
    EXPECT_EQ(rt::create<ObjBadConstructor>(), nullptr);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(rt::error()->text(), QStringLiteral("no resources"));
    EXPECT_EQ(rt::error()->object(), QStringLiteral("ObjBadConstructor"));
    EXPECT_EQ(rt::error()->objectEvent(), QStringLiteral("constructor"));
}

TEST_F(ObjectTest, EventsByName)
{
    ObjLeaf* o = rt::create<ObjLeaf>();
    ObjMid* mid = rt::create<ObjMid>();

    // No value at all means that no such event exists; an event that exists but returns nothing
    // gives a null value instead.
    EXPECT_EQ(o->triggerEvent(QStringLiteral("ue_missing")), std::nullopt);
    EXPECT_FALSE(o->hasEvent(QStringLiteral("ue_missing")));
    EXPECT_FALSE(o->hasEvent(QStringLiteral("deleteLater")));   // QObject's own slots are no events
    EXPECT_TRUE(o->hasEvent(QStringLiteral("WHO")));

    // Most-derived first, names case-insensitive.
    EXPECT_EQ(o->triggerEvent(QStringLiteral("Who"))->toString(), QStringLiteral("leaf"));
    EXPECT_EQ(mid->triggerEvent(QStringLiteral("who"))->toString(), QStringLiteral("base"));

    // Arguments convert to the parameter types, results back to values.
    const rt::Value described = *o->triggerEvent(
        QStringLiteral("describe"),
        {rt::Value::integer(-3), 65535, 4000000000.0, qint64(5000000000LL), 2.5, 0.5, true, "文本",
         QDate(2024, 2, 29), *rt::Decimal::parse("12.30")});
    // The inputs sit near type limits: 65535 is the largest ushort, 4000000000 exceeds a signed
    // 32-bit int and arrives as a double, and 5000000000 needs 64 bits. The decimal keeps its
    // trailing zero.
    EXPECT_EQ(described.toString(),
              QStringLiteral("-3|65535|4000000000|5000000000|2.5|0.5|true|文本|2024-02-29|12.30"));
    // The string "0.2" is converted to a decimal, and the sum is exactly 0.3, which binary doubles
    // would miss.
    const rt::Value sum = *o->triggerEvent(QStringLiteral("total"), {*rt::Decimal::parse("0.1"), "0.2"});
    EXPECT_EQ(sum.type(), rt::Type::Decimal);
    EXPECT_EQ(sum.toDecimal(), *rt::Decimal::parse("0.3"));
    EXPECT_EQ(o->triggerEvent(QStringLiteral("add"), {"40", 2})->toLong(), 42);
    EXPECT_EQ(o->triggerEvent(QStringLiteral("small"))->type(), rt::Type::Integer);
    const rt::Value nullDate = rt::Value::null(rt::Type::Date);
    EXPECT_TRUE(o->triggerEvent(QStringLiteral("echo"), {nullDate})->same(nullDate));
    EXPECT_EQ(o->triggerEvent(QStringLiteral("self"))->toObject(), o);
    EXPECT_EQ(o->triggerEvent(QStringLiteral("kind"), {mid})->toString(), QStringLiteral("ObjMid"));
    // An Error is an rt::Object but no ObjBase, so the conversion must give null and not a pointer
    // of the wrong type.
    rt::Object* notBase = rt::create<rt::Error>();
    EXPECT_EQ(o->triggerEvent(QStringLiteral("kind"), {notBase})->toString(), QStringLiteral("null"));
    rt::destroy(notBase);
    // Dereferencing the optional is valid because the event was found; the value inside is a null
    // of type Any.
    const rt::Value none = *o->triggerEvent(QStringLiteral("nothing"));
    EXPECT_EQ(none.type(), rt::Type::Any);
    EXPECT_TRUE(none.isNull());

    // Overload choice by argument count: exact, else the nearest above
    // (missing ones empty), else the nearest below (surplus dropped).
    struct Case { const char* event; int argc; int expected; };
    // No arity overload takes two arguments, so the one with three is chosen and returns 3; with
    // four, three is the nearest below. For pad, one argument gives 7 * 10 + 0 = 70, and three
    // give 78 with the last dropped.
    for (const Case& c : {Case{"arity", 0, 0}, Case{"arity", 1, 1}, Case{"arity", 2, 3}, Case{"arity", 4, 3},
                          Case{"pad", 1, 70}, Case{"pad", 3, 78}}) {
        // The arguments are all 7 except the second, which is 8, so pad's digits show which
        // argument reached which parameter.
        rt::Args a(size_t(c.argc), rt::Value(7));
        if (c.argc >= 2)
            a[1] = 8;
        EXPECT_EQ(o->triggerEvent(QString::fromLatin1(c.event), a)->toLong(), c.expected)
            << c.event << " with " << c.argc;
    }

    // An attached handler goes before the method; an empty one detaches it.
    o->on(QStringLiteral("WHO"), [](rt::Object* self, const rt::Args&) { return rt::Value("attached"); });
    EXPECT_EQ(o->triggerEvent(QStringLiteral("who"))->toString(), QStringLiteral("attached"));
    // A dynamic call takes the same route as triggerEvent, so the attached handler hides the
    // method here as well.
    EXPECT_EQ(o->dynamicCall(QStringLiteral("who"))->toString(), QStringLiteral("attached"));
    o->on(QStringLiteral("who"), {});
    EXPECT_EQ(o->triggerEvent(QStringLiteral("who"))->toString(), QStringLiteral("leaf"));

    rt::destroy(mid);
    rt::destroy(o);
}

TEST_F(ObjectTest, ExceptionInAnEventBecomesASystemError)
{
    ObjLeaf* o = rt::create<ObjLeaf>();
    int reported = 0;
    rt::setSystemErrorHandler([&] { ++reported; });
    // The event exists but fails, so the optional holds a value and that value is null; compare
    // the empty optional for an unknown name.
    const auto result = o->triggerEvent(QStringLiteral("divide"), {0});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isNull());
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(rt::error()->number(), int(rt::RuntimeError::DivideByZero));
    EXPECT_EQ(rt::error()->objectEvent(), QStringLiteral("divide"));

    // A system error raised while the handler runs does not recurse.
    rt::setSystemErrorHandler([&] {
        // Counted before the nested error is raised, so a recursive handler call would show up as
        // a higher count.
        ++reported;
        rt::systemError(99, QStringLiteral("inner"));
    });
    rt::systemError(5, QStringLiteral("outer"));
    // The count was 1 and the outer error makes it 2; the inner one adds nothing and does not
    // overwrite number 5 in the error object.
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(rt::error()->number(), 5);
    rt::destroy(o);
}

TEST_F(ObjectTest, PostedEventsRunInPostingOrderAfterTheCurrentOne)
{
    rt::Object* o = rt::create<ObjBase>();
    for (const char* name : {"a", "b", "c", "d"}) {
        o->on(QString::fromLatin1(name), [name](rt::Object*, const rt::Args& args) {
            g_log << QString::fromLatin1(name) + args.at(0).toString();
            return rt::Value();
        });
    }
    // Posts a and b but triggers c directly, so c runs inside this handler, ahead of both, though
    // it is called last.
    o->on(QStringLiteral("start"), [](rt::Object* self, const rt::Args&) {
        self->postEvent(QStringLiteral("a"), {1});
        self->postEvent(QStringLiteral("b"), {2});
        self->triggerEvent(QStringLiteral("c"), {3});
        return rt::Value();
    });
    // Replaces the handler the loop attached to this name, so a1 is logged once, not twice.
    o->on(QStringLiteral("a"), [](rt::Object* self, const rt::Args& args) {
        g_log << "a" + args.at(0).toString();
        self->postEvent(QStringLiteral("d"), {4});   // queued behind b
        return rt::Value();
    });
    g_log.clear();
    o->triggerEvent(QStringLiteral("start"));
    // Returning from the triggered event does not run the posted ones; they wait until the queue
    // is delivered.
    EXPECT_EQ(g_log, QStringList{"c3"});
    // No event loop runs in this test, so the queue is delivered by hand. The second call takes
    // whatever is still queued, so the result does not depend on whether d, posted during the
    // first, already ran in it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(g_log, (QStringList{"c3", "a1", "b2", "d4"}));
    rt::destroy(o);
}

TEST_F(ObjectTest, PostToADestroyedObjectDoesNothing)
{
    rt::Object* o = rt::create<ObjBase>();
    o->on(QStringLiteral("ping"), [](rt::Object*, const rt::Args&) {
        g_log << "ping";
        return rt::Value();
    });
    o->postEvent(QStringLiteral("ping"));
    rt::destroy(o);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(g_log.contains("ping"));

    // Destroyed inside its own event: invalid at once, deleted when the event
    // returns, and its posted events never run.
    rt::Object* p = rt::create<ObjBase>();
    // Tells deletion apart from invalidity: isValid turns false at once on destroy, while this
    // pointer turns null only when the memory is released.
    QPointer<rt::Object> watch(p);
    // Starts as true so that the check below also fails if the handler never ran.
    bool validInside = true;
    p->on(QStringLiteral("close"), [&](rt::Object* self, const rt::Args&) {
        // Posted while the object is still valid, so it is the destruction that has to cancel it.
        self->postEvent(QStringLiteral("ping"));
        EXPECT_TRUE(rt::destroy(self));
        validInside = rt::isValid(self);
        EXPECT_FALSE(watch.isNull());   // not deleted yet
        return rt::Value();
    });
    p->on(QStringLiteral("ping"), [](rt::Object*, const rt::Args&) {
        g_log << "ping";
        return rt::Value();
    });
    p->triggerEvent(QStringLiteral("close"));
    EXPECT_FALSE(validInside);
    // The deletion happened as the trigger returned, before any queue was delivered, so p must not
    // be used from here on.
    EXPECT_TRUE(watch.isNull());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(g_log.contains("ping"));
}

TEST_F(ObjectTest, GlobalFunctionsByName)
{
    EXPECT_TRUE(rt::registerFunction(QStringLiteral("objtest_concat"), [](const rt::Args& args) {
        return rt::Value(args.at(0).toString() + args.at(1).toString());
    }));
    // Refused because names ignore case. The first function stays, as the "a1" result below shows;
    // this one would return null.
    EXPECT_FALSE(rt::registerFunction(QStringLiteral("OBJTEST_CONCAT"), [](const rt::Args&) { return rt::Value(); }));
    EXPECT_TRUE(rt::hasFunction(QStringLiteral("ObjTest_Concat")));
    EXPECT_EQ(rt::callFunction(QStringLiteral("OBJTEST_concat"), {"a", 1})->toString(), QStringLiteral("a1"));
    EXPECT_EQ(rt::callFunction(QStringLiteral("objtest_unknown")), std::nullopt);

    // A failing function reports a system error and gives null.
    int reported = 0;
    rt::setSystemErrorHandler([&] { ++reported; });
    // The name is known, so the failure gives a null value and one report, unlike the empty
    // optional for an unknown function.
    const auto r = rt::callFunction(QStringLiteral("objtest_concat"), {});   // at() throws
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->isNull());
    EXPECT_EQ(reported, 1);
}

// The application's own message class, as the application installs it.
class AppMessage : public rt::Message {
    Q_OBJECT
};

TEST_F(ObjectTest, MessageCarriesParametersAndForgetsDestroyedObjects)
{
    // A message object is there before any is installed, and repeated calls return the same one.
    rt::Message* defaultMessage = rt::message();
    ASSERT_NE(defaultMessage, nullptr);
    EXPECT_EQ(rt::message(), defaultMessage);

    AppMessage* own = rt::create<AppMessage>();
    rt::setMessage(own);
    EXPECT_EQ(rt::message(), own);

    // A "dialog" answers through the message object; the opener reads it.
    rt::Object* dialog = rt::create<ObjBase>();
    dialog->on(QStringLiteral("close_with_return"), [](rt::Object* self, const rt::Args& args) {
        rt::message()->setStringParm(args.at(0).toString());
        rt::message()->setPowerObjectParm(self);
        rt::message()->setDoubleParm(2.5);
        return rt::Value();
    });
    dialog->triggerEvent(QStringLiteral("close_with_return"), {"ok"});
    EXPECT_EQ(own->stringParm(), QStringLiteral("ok"));
    // The same values are reachable as Qt properties by name, so code that knows only the name can
    // read them.
    EXPECT_EQ(own->property("StringParm").toString(), QStringLiteral("ok"));
    EXPECT_EQ(own->property("DoubleParm").toDouble(), 2.5);
    EXPECT_EQ(own->powerObjectParm(), dialog);
    rt::destroy(dialog);
    EXPECT_EQ(own->powerObjectParm(), nullptr);   // weak

    // The installed object destroyed: back to the default one.
    rt::destroy(own);
    // No setMessage call is needed: the message object falls back by itself and is not left
    // pointing at the destroyed one.
    EXPECT_EQ(rt::message(), defaultMessage);
    // setProperty returns true only for a property the class declares; an undeclared name would
    // merely become a dynamic property and return false.
    EXPECT_TRUE(rt::message()->setProperty("ReturnValue", 3));
    EXPECT_EQ(rt::message()->returnValue(), 3);
    rt::setMessage(nullptr);
}

}  // namespace

#include "test_object.moc"
