// The application-side popup menus: m_tab, m_win, m_tv and m_outlookbar_menu
// give every item of their framework menu the merge option 5, at every depth
// and in creation order (an item's sub-items before the item); m_dw and
// m_mainmenu keep the default. The items themselves are the framework's.
#include "framework-ext/m_dw.h"
#include "framework-ext/m_mainmenu.h"
#include "framework-ext/m_outlookbar_menu.h"
#include "framework-ext/m_tab.h"
#include "framework-ext/m_tv.h"
#include "framework-ext/m_win.h"
#include "runtime/ui/menu.h"

#include <gtest/gtest.h>

using rt::ui::MenuItem;

namespace {

// The names and captions of every item, in menu order, with their nesting.
QStringList outline(const rt::ui::Menu* menu)
{
    QStringList out;
    for (const MenuItem* item : menu->allItems())
        out << (item->parentItem() ? item->parentItem()->name() : QStringLiteral("menu")) + u'>' + item->name() + u'='
                   + item->text();
    return out;
}

TEST(ExtensionMenus, FourMenusMarkEveryItemTwoKeepTheDefault)
{
    const struct {
        const char* name;
        int items;
        int option;
    } cases[] = {
        {"m_tab", 22, 5}, {"m_win", 17, 5}, {"m_tv", 13, 5}, {"m_outlookbar_menu", 3, 5},
        {"m_dw", 17, 0},  {"m_mainmenu", 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        auto* twin = qobject_cast<rt::ui::Menu*>(rt::create(name));
        auto* framework = qobject_cast<rt::ui::Menu*>(rt::create(QStringLiteral("qarn_") + name));
        ASSERT_TRUE(twin);
        ASSERT_TRUE(framework);
        const QList<MenuItem*> items = twin->allItems();
        EXPECT_EQ(items.size(), c.items);
        EXPECT_EQ(outline(twin), outline(framework)) << "the same items, captions, order and nesting";
        for (const MenuItem* item : items)
            EXPECT_EQ(item->mergeOption(), c.option) << item->name().toStdString();   // hidden ones too
        for (const MenuItem* item : framework->allItems())
            EXPECT_EQ(item->mergeOption(), 0) << item->name().toStdString();
        EXPECT_TRUE(rt::destroy(twin));
        EXPECT_TRUE(rt::destroy(framework));
    }
}

// Records, as each item completes, its name, and whether its sub-items were
// already marked and its parent not yet.
template <class M> class OrderProbe : public M {
public:
    using M::M;
    QStringList order;
    bool subItemsFirst = true;

protected:
    void itemCreated(MenuItem* item) override
    {
        M::itemCreated(item);
        order << item->name();
        for (const MenuItem* sub : item->items())
            subItemsFirst = subItemsFirst && sub->mergeOption() == 5;
        if (const MenuItem* parent = item->parentItem())
            subItemsFirst = subItemsFirst && parent->mergeOption() == 0;
    }
};

TEST(ExtensionMenus, SubItemsAreMarkedBeforeTheirParent)
{
    auto* tab = rt::create<OrderProbe<m_tab>>();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->subItemsFirst);
    EXPECT_EQ(tab->order.join(u' ').toStdString(),
              "m_t m_b m_tb m_bt m_l m_r m_lr m_rl m_1 m_- m_show_p m_p_r m_-1 m_powertips m_show_t m_bold "
              "m_fixed_width m_dq m_-2 m_sz m_multi m_tabproperties");
    rt::destroy(tab);

    auto* win = rt::create<OrderProbe<m_win>>();
    ASSERT_TRUE(win);
    EXPECT_TRUE(win->subItemsFirst);
    EXPECT_EQ(win->order.join(u' ').toStdString(),
              "m_hy m_max m_min m_- m_close m_-2 m_sp m_cz m_pp m_cd m_-4 m_icon m_ck m_-3 m_spt m_czt "
              "m_windowproperties");
    rt::destroy(win);

    // The two pairs of 升序/降序 in m_tv are four items, each marked in turn.
    auto* tv = rt::create<OrderProbe<m_tv>>();
    ASSERT_TRUE(tv);
    EXPECT_TRUE(tv->subItemsFirst);
    EXPECT_EQ(tv->order.mid(6).join(u' ').toStdString(),
              "m_sortall_asc m_sortall_desc m_sortall m_sort_asc m_sort_desc m_sort m_tvproperties");
    rt::destroy(tv);
}

}  // namespace
