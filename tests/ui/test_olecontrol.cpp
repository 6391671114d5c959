// The OLE control stand-in: made by name, holds nothing, its operations
// fail, and an automation call goes through its error event, which names
// the control and its window and chooses what becomes of the call.
#include "runtime/application.h"
#include "runtime/ui/olecontrol.h"
#include "runtime/ui/window.h"

#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

TEST(OleControl, OperationsFailAndCallsGoThroughTheErrorEvent)
{
    auto* w = rt::create<Window>();
    ASSERT_TRUE(w);
    auto* oc = w->createControl<OleControl>(QStringLiteral("ole_1"));
    ASSERT_TRUE(oc);
    rt::Object* byName = rt::create(QStringLiteral("OleControl"));
    EXPECT_TRUE(qobject_cast<OleControl*>(byName));
    rt::destroy(byName);
    EXPECT_EQ(oc->activate(1), -1);
    EXPECT_EQ(oc->insertObject(), -1);
    EXPECT_EQ(oc->triggerEvent("insertClass", {Value("Word.Document")})->toLong(), -1);
    EXPECT_EQ(oc->widget()->focusPolicy(), Qt::NoFocus);

    std::vector<rt::Args> seen;
    oc->on("error", [&seen](rt::Object* self, const rt::Args& args) {
        seen.push_back(args);
        auto* o = static_cast<OleControl*>(self);
        o->setExceptionAction(seen.size() == 1 ? rt::ExceptionAction::Retry : rt::ExceptionAction::Substitute);
        o->setExceptionReturnValue(Value("stand-in"));
        return Value();
    });
    EXPECT_EQ(oc->invoke(QStringLiteral("Range")).toString(), "stand-in");
    ASSERT_EQ(seen.size(), 2u);
    const rt::Args& a = seen.front();
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a[0].toULong(), quint32(OleControl::NotConnectedError));
    EXPECT_EQ(a[2].toString(), w->className());
    EXPECT_EQ(a[3].toString(), "OleControl");
    EXPECT_EQ(a[4].toString(), "Range");
    EXPECT_EQ(a[6].toLong(), int(rt::ExceptionAction::Fail));
    EXPECT_TRUE(a[7].isNull());

    // Fail (left as it came) makes the call a system error.
    oc->on("error", [](rt::Object*, const rt::Args&) { return Value(); });
    int systemErrors = 0;
    rt::setSystemErrorHandler([&systemErrors] { ++systemErrors; });
    EXPECT_TRUE(oc->invoke(QStringLiteral("Range")).isNull());
    rt::setSystemErrorHandler({});
    EXPECT_EQ(systemErrors, 1);
    rt::destroy(w);
}
