// Framework base objects: constants and the message-box parameter object.
#include "framework-ext/n_base.h"
#include "framework-ext/n_msgattributes.h"

#include <gtest/gtest.h>

// Pins the base class's action codes and the default state of a new message-box parameter object;
// each test creates its object through the runtime and destroys it by hand.
TEST(FrameworkBase, ConstantsAndTwinByName)
{
    EXPECT_EQ(n_base::success, 1);
    EXPECT_EQ(n_base::failure, -1);
    EXPECT_EQ(n_base::continue_action, n_base::success);
    EXPECT_EQ(n_base::prevent_action, n_base::no_action);
    // Created by an upper-case name, yet className() must answer in lower case, so the lookup
    // can't depend on case.
    rt::Object* o = rt::create(QStringLiteral("N_BASE"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->className(), QStringLiteral("n_base"));
    EXPECT_TRUE(o->isA(QStringLiteral("qarn_n_base")));
    rt::destroy(o);
}

TEST(FrameworkBase, FreshMessageBoxAttributes)
{
    auto* a = rt::create<n_msgattributes>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ii_buttonclicked, 0);
    EXPECT_TRUE(a->is_title.isEmpty());
    EXPECT_TRUE(a->is_text.isEmpty());
    EXPECT_EQ(a->ie_icon, rt::Icon::Information);
    EXPECT_EQ(a->ie_buttonstyle, rt::Button::OK);
    EXPECT_EQ(a->ii_default, 0);
    // One check covers three flags, so a failure doesn't tell which was set.
    EXPECT_FALSE(a->ib_save || a->ib_print || a->ib_clipboard);
    EXPECT_EQ(a->ii_timeout, 0);
    rt::destroy(a);
}
