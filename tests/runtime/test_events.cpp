// Typed events: members bound as handlers with the by-name conversion rules,
// a receiver that is gone, and events raised with typed arguments.
#include "runtime/application.h"
#include "runtime/events.h"
#include "runtime/sysobjects.h"
#include "support/decimals.h"

#include <QPoint>
#include <gtest/gtest.h>

namespace {

using testsupport::dec;

// Raises the events in these tests. The class name matters too: handlers return it as text to show
// which object reached them.
class EvSource : public rt::Object {
    Q_OBJECT
public:
    // Returns 7 so that it cannot be mistaken for the bound handler, which doubles its argument.
    Q_INVOKABLE int clicked() { return 7; }   // the source's own method, replaced by a binding
};

// Has no relation to EvSource except the common base, so it can never pass as an EvSource
// argument.
class EvOther : public rt::Object {
    Q_OBJECT
};

// The receiver, with one handler for each kind of parameter and result to convert. Handlers are
// bound by member pointer and need no Q_INVOKABLE; dw_variant has it because a test also calls it
// by name.
class EvWindow : public rt::Object {
    Q_OBJECT
public:
    // Shows whether a handler ran: dw_int and dw_point add 1 for each call, dw_void adds its
    // argument.
    int calls = 0;

    int dw_int(int a) { ++calls; return a * 2; }
    QString dw_text(const QString& s) { return s + QStringLiteral("!"); }
    // A missing argument arrives as an invalid date. It is handed back invalid, which the caller
    // sees as a null Date.
    QDate dw_date(QDate d) { return d.isValid() ? d.addDays(1) : QDate(); }
    rt::Decimal dw_decimal(const rt::Decimal& d) { return d + dec("0.01"); }
    QString dw_object(EvSource* s) const { return s ? s->className() : QStringLiteral("null"); }
    // Puts the arguments in different decimal places, so that a lost or swapped one shows: 4 and 5
    // give 45, 4 alone gives 40.
    qint64 dw_pair(int a, short b) { return qint64(a) * 10 + b; }
    // Takes no parameter but is raised with one, which must be dropped.
    short dw_short() { return 3; }
    Q_INVOKABLE QVariant dw_variant(const QVariant& v) { return v.isNull() ? QVariant(QStringLiteral("none")) : v; }
    rt::Value dw_value(const rt::Value& v) { return v; }
    // No number converts to a QPoint, so raising this with 3 must fail before the body runs and
    // leave calls unchanged.
    int dw_point(QPoint p) { ++calls; return p.x(); }
    void dw_void(int a) { calls += a; }
};

class EventsTest : public ::testing::Test {
protected:
    // Every test starts with fresh objects and all handlers bound to the one window, so a test may
    // destroy or rebind them without affecting the next.
    void SetUp() override
    {
        source = rt::create<EvSource>();
        other = rt::create<EvOther>();
        window = rt::create<EvWindow>();
        rt::bindEvent(source, QStringLiteral("e_int"), window, &EvWindow::dw_int);
        rt::bindEvent(source, QStringLiteral("e_text"), window, &EvWindow::dw_text);
        rt::bindEvent(source, QStringLiteral("e_date"), window, &EvWindow::dw_date);
        rt::bindEvent(source, QStringLiteral("e_decimal"), window, &EvWindow::dw_decimal);
        rt::bindEvent(source, QStringLiteral("e_object"), window, &EvWindow::dw_object);
        rt::bindEvent(source, QStringLiteral("e_pair"), window, &EvWindow::dw_pair);
        rt::bindEvent(source, QStringLiteral("e_short"), window, &EvWindow::dw_short);
        rt::bindEvent(source, QStringLiteral("e_variant"), window, &EvWindow::dw_variant);
        rt::bindEvent(source, QStringLiteral("e_value"), window, &EvWindow::dw_value);
        rt::bindEvent(source, QStringLiteral("e_point"), window, &EvWindow::dw_point);
        rt::bindEvent(source, QStringLiteral("e_void"), window, &EvWindow::dw_void);
        // Counts run-time errors instead of showing them. The lambda holds this fixture's address,
        // so it must be taken out again before the fixture is gone.
        rt::setSystemErrorHandler([this] { ++reported; });
    }
    // Clears the error handler first, so that nothing reported during the clean-up reaches the
    // counter. Some tests destroy window or other themselves, hence the check before each destroy.
    void TearDown() override
    {
        rt::setSystemErrorHandler({});
        for (rt::Object* o : {static_cast<rt::Object*>(source), static_cast<rt::Object*>(other),
                              static_cast<rt::Object*>(window)})
            if (rt::isValid(o))
                rt::destroy(o);
    }

    EvSource* source = nullptr;
    EvOther* other = nullptr;
    EvWindow* window = nullptr;
    // The number of run-time errors since SetUp; tests that expect none compare it with 0.
    int reported = 0;
};

TEST_F(EventsTest, ArgumentsAndResultsConvertAsForEventsByName)
{
    const QDate day(2024, 2, 29);
    struct Case {
        const char* event;
        rt::Args args;
        rt::Value expected;
    };
    // A missing argument becomes the empty value of the parameter's type: 0, an empty text, an
    // invalid date or a null variant. Surplus arguments are ignored, and a result comes back as
    // the Value type that fits the member's return type.
    const Case cases[] = {
        {"e_int", {rt::Value(21)}, rt::Value(42)},
        {"e_int", {rt::Value(QStringLiteral("8"))}, rt::Value(16)},                 // text reading as a number
        {"e_int", {}, rt::Value(0)},                                                 // missing: 0
        {"e_int", {rt::Value(2), rt::Value(QStringLiteral("dropped"))}, rt::Value(4)},   // surplus dropped
        {"e_text", {rt::Value(QStringLiteral("航班"))}, rt::Value(QStringLiteral("航班!"))},
        {"e_text", {}, rt::Value(QStringLiteral("!"))},
        {"e_date", {rt::Value(day)}, rt::Value(QDate(2024, 3, 1))},
        {"e_date", {}, rt::Value::null(rt::Type::Date)},
        {"e_decimal", {rt::Value(dec("12345678901234.99"))},
         rt::Value(dec("12345678901235.00"))},
        {"e_object", {rt::Value(static_cast<rt::Object*>(nullptr))}, rt::Value(QStringLiteral("null"))},
        {"e_pair", {rt::Value(4)}, rt::Value(qint64(40))},                           // trailing short missing
        {"e_pair", {rt::Value(4), rt::Value::integer(5), rt::Value(6)}, rt::Value(qint64(45))},
        {"e_short", {rt::Value(1)}, rt::Value::integer(3)},                          // a short stays an Integer
        {"e_variant", {rt::Value(QStringLiteral("x"))}, rt::Value(QStringLiteral("x"))},
        {"e_variant", {}, rt::Value(QStringLiteral("none"))},
        {"e_value", {rt::Value(dec("0.10"))}, rt::Value(dec("0.10"))},
        {"e_void", {rt::Value(5)}, rt::Value()},                                     // void: a null Any
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const std::optional<rt::Value> r = source->triggerEvent(QString::fromLatin1(c.event), c.args);
        // An empty optional would mean that no such event was found. A void handler still gives a
        // value, a null one.
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->same(c.expected)) << r->toString().toStdString() << " type " << int(r->type());
    }
    EXPECT_EQ(reported, 0);
    // dw_int ran for the four e_int cases and added 1 each time; dw_void added its argument 5.
    EXPECT_EQ(window->calls, 4 + 5);

    // The same converter serves a method called by name: a QVariant
    // parameter and result are passed as variants.
    EXPECT_TRUE(window->triggerEvent(QStringLiteral("dw_variant"), {rt::Value(12)})->same(rt::Value(12)));
    // Without an argument the variant parameter is null, here too.
    EXPECT_TRUE(window->triggerEvent(QStringLiteral("dw_variant"))->same(rt::Value(QStringLiteral("none"))));
}

TEST_F(EventsTest, ObjectsOfTheWrongClassPassAsNullAndUnconvertibleValuesFail)
{
    EXPECT_EQ(source->triggerEvent(QStringLiteral("e_object"), {rt::Value(source)})->toString(),
              QStringLiteral("EvSource"));
    // An object of another class reaches the handler as a null pointer, and this does not count as
    // an error.
    EXPECT_EQ(source->triggerEvent(QStringLiteral("e_object"), {rt::Value(other)})->toString(),
              QStringLiteral("null"));
    EXPECT_EQ(reported, 0);

    // A number cannot become a point: a run-time error, the member not called.
    const std::optional<rt::Value> r = source->triggerEvent(QStringLiteral("e_point"), {rt::Value(3)});
    // The event was found, so there is a result even though the call failed; the failure shows as
    // a null value and in the error count.
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->isNull());
    EXPECT_EQ(window->calls, 0);
    EXPECT_EQ(reported, 1);
    // The error object names the event that was raised, and its text names the parameter type that
    // could not be made.
    EXPECT_EQ(rt::error()->objectEvent(), QStringLiteral("e_point"));
    EXPECT_TRUE(rt::error()->text().contains(QStringLiteral("QPoint"))) << rt::error()->text().toStdString();
}

TEST_F(EventsTest, ABindingGoesBeforeTheSourcesMethodAndCallsNothingOnceTheReceiverIsGone)
{
    // Bound as "Clicked" and raised as "clicked": case does not matter in event names. The result
    // 10 is 5 doubled by dw_int; the source's own method would give 7.
    rt::bindEvent(source, QStringLiteral("Clicked"), window, &EvWindow::dw_int);
    EXPECT_EQ(source->triggerEvent(QStringLiteral("clicked"), {rt::Value(5)})->toLong(), 10);

    EXPECT_TRUE(rt::destroy(window));
    // The binding stays in force after its receiver is gone: the event is still found but gives
    // null, and the source's own clicked() is not called in its place.
    const std::optional<rt::Value> afterDestroy = source->triggerEvent(QStringLiteral("clicked"), {rt::Value(5)});
    ASSERT_TRUE(afterDestroy.has_value());
    EXPECT_TRUE(afterDestroy->isNull());

    // Deleted without rt::destroy.
    auto* plain = new EvWindow;
    // Replaces the binding made in SetUp. Its receiver, window, is already destroyed, so the 2 can
    // only come from plain.
    rt::bindEvent(source, QStringLiteral("e_int"), plain, &EvWindow::dw_int);
    EXPECT_EQ(source->triggerEvent(QStringLiteral("e_int"), {rt::Value(1)})->toLong(), 2);
    // A plain delete bypasses rt::destroy, so the binding must notice by itself that the receiver
    // is gone; calling through the old pointer would be undefined behaviour.
    delete plain;
    EXPECT_TRUE(source->triggerEvent(QStringLiteral("e_int"), {rt::Value(1)})->isNull());
    EXPECT_EQ(reported, 0);
}

TEST_F(EventsTest, TriggerRaisesWithTypedArgumentsAndConvertsTheResult)
{
    // The template argument is the result type wanted, and the arguments are passed as plain C++
    // values. An empty optional means that there was no result.
    EXPECT_EQ(rt::trigger<int>(source, QStringLiteral("e_int"), 21), std::optional<int>(42));
    EXPECT_EQ(rt::trigger<QString>(source, QStringLiteral("e_text"), "票"), std::optional<QString>(QStringLiteral("票!")));
    EXPECT_EQ(rt::trigger<QDate>(source, QStringLiteral("e_date"), QDate(2023, 12, 31)),
              std::optional<QDate>(QDate(2024, 1, 1)));
    EXPECT_EQ(rt::trigger<rt::Decimal>(source, QStringLiteral("e_decimal"), dec("0.09")),
              std::optional<rt::Decimal>(dec("0.10")));
    // 7 * 10 + 2 = 72 shows that both arguments arrived, in order.
    EXPECT_EQ(rt::trigger<qint64>(source, QStringLiteral("e_pair"), 7, short(2)), std::optional<qint64>(72));
    EXPECT_EQ(rt::trigger<QString>(source, QStringLiteral("e_object"), source),
              std::optional<QString>(QStringLiteral("EvSource")));
    // The result type asked for need not be the handler's own: the number 8 is converted to text.
    EXPECT_EQ(rt::trigger<QString>(source, QStringLiteral("e_int"), 4), std::optional<QString>(QStringLiteral("8")));
    EXPECT_EQ(rt::trigger<EvSource*>(source, QStringLiteral("e_value"), source), std::optional<EvSource*>(source));
    // e_value hands the source back, which is no EvOther. The optional then holds a null pointer,
    // which differs from an empty optional: the event ran.
    EXPECT_EQ(rt::trigger<EvOther*>(source, QStringLiteral("e_value"), source), std::optional<EvOther*>(nullptr));

    // A missing event, a null or destroyed object: nothing; trigger<void> tells whether it ran.
    EXPECT_EQ(rt::trigger<int>(source, QStringLiteral("e_missing"), 1), std::nullopt);
    // A null object is allowed and gives no result, the same as an event that does not exist.
    EXPECT_EQ(rt::trigger<int>(nullptr, QStringLiteral("e_int"), 1), std::nullopt);
    // Calls to dw_int above have already raised the counter, so only the difference is checked.
    const int before = window->calls;
    EXPECT_TRUE(rt::trigger<void>(source, QStringLiteral("e_void"), 2));
    EXPECT_EQ(window->calls, before + 2);
    EXPECT_FALSE(rt::trigger<void>(source, QStringLiteral("e_missing")));
    EXPECT_TRUE(rt::destroy(other));
    // The pointer still has its old value after the destroy; trigger must find out that the object
    // is gone and return false.
    EXPECT_FALSE(rt::trigger<void>(other, QStringLiteral("anything")));

    // A result that converts to no R is a run-time error and gives nothing.
    EXPECT_EQ(rt::trigger<QPoint>(source, QStringLiteral("e_int"), 1), std::nullopt);
    // Only the failed QPoint conversion is an error. The missing events and the null and destroyed
    // objects above reported nothing.
    EXPECT_EQ(reported, 1);
}

}  // namespace

#include "test_events.moc"
