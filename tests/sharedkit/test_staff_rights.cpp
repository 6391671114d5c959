// The staff sheets under the check of rights at opening: each opens for an
// operator holding its catalogue item and for the default operator (whose
// three items they are), and is refused to anyone else; the base sheet has
// no item and opens for all.
#include "support/businessfixture.h"

#include <gtest/gtest.h>

namespace {

class StaffRights : public testsupport::BusinessTest {
protected:
    bool opens(const QString& className)
    {
        QPointer<rt::ui::Window> w = qobject_cast<rt::ui::Window*>(rt::create(className));
        EXPECT_TRUE(w) << qPrintable(className);
        rt::ui::openSheetWithParm(w, rt::Value(&tr()), frame());
        testsupport::settle();
        const bool open = w && rt::isValid(w) && w->isOpen();
        if (open)
            rt::ui::close(w);
        return open;
    }
};

TEST_F(StaffRights, EachSheetOpensWithItsItemOrForTheDefaultOperatorOnly)
{
    addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
    grant(QStringLiteral("E02"), 29);  // 部门维护 only
    struct Case {
        const char* who;  // "" the default operator
        const char* sheet;
        bool opens;
    };
    const Case cases[] = {
        {"E02", "w_wh_bmb", true}, {"E02", "w_wh_ygb", false}, {"E02", "w_wh_grid_1dw", true},
        {"", "w_wh_bmb", true},    {"", "w_wh_ygb", true},     {"E01", "w_wh_ygb", true},
    };
    for (const Case& c : cases) {
        if (*c.who)
            gnv_app->of_set_userid(QString::fromLatin1(c.who));
        else
            gnv_app->of_set_defaultoperator(QStringLiteral("kadrun"));
        clearMessages();
        EXPECT_EQ(opens(QString::fromLatin1(c.sheet)), c.opens) << c.who << " " << c.sheet;
        EXPECT_EQ(messages().size(), c.opens ? 0u : 1u) << c.who << " " << c.sheet;
        if (!c.opens && !messages().empty()) {
            EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
            EXPECT_EQ(messages()[0].text, QStringLiteral("您没有使用《员工维护》的权限！！！"));
        }
    }
}

}  // namespace
