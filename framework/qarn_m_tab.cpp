/*
 * Builds a tab control's menu and ties its items to changes on that control. A click passes
 * through the wrapper made by onClick, which runs the item's action only while the tab exists. The
 * actions leave the check marks alone; of_init sets them from the tab's state and needs the items
 * from createItems to exist by then.
 */
#include "framework/qarn_m_tab.h"

using rt::ui::MenuItem;
using rt::ui::Tab;

void qarn_m_tab::onClick(MenuItem* item, std::function<void(Tab*)> action)
{
    // The tab is looked up at click time, so handlers can be connected before itab_parent is set.
    item->onCall(QStringLiteral("clicked"), [this, action = std::move(action)] {
        if (rt::isValid(itab_parent))
            action(itab_parent.data());
    });
}

void qarn_m_tab::createItems()
{
    rt::ui::Menu::createItems();
    m_tabproperties = addItem(QStringLiteral("m_tabproperties"), QStringLiteral("TAB属性"));
    MenuItem* p = m_tabproperties;
    m_top = p->addItem(QStringLiteral("m_top"), QStringLiteral("上"));
    m_bottom = p->addItem(QStringLiteral("m_bottom"), QStringLiteral("下"));
    m_left = p->addItem(QStringLiteral("m_left"), QStringLiteral("左"));
    m_right = p->addItem(QStringLiteral("m_right"), QStringLiteral("右"));
    p->addItem(QStringLiteral("m_-"), QStringLiteral("-"));
    m_multiline = p->addItem(QStringLiteral("m_multiline"), QStringLiteral("多行"));
    m_showpicture = p->addItem(QStringLiteral("m_showpicture"), QStringLiteral("显示图片"));

    onClick(m_top, [](Tab* t) { t->setTabPosition(Tab::Top); });
    onClick(m_bottom, [](Tab* t) { t->setTabPosition(Tab::Bottom); });
    onClick(m_left, [](Tab* t) { t->setTabPosition(Tab::Left); });
    onClick(m_right, [](Tab* t) { t->setTabPosition(Tab::Right); });
    // Both switches invert the tab's current setting, not the check mark, so an outdated mark
    // cannot mislead them.
    onClick(m_multiline, [](Tab* t) { t->setMultiLine(!t->multiLine()); });
    onClick(m_showpicture, [](Tab* t) { t->setShowPicture(!t->showPicture()); });
}

bool qarn_m_tab::of_init(quint32, int, int)
{
    // Without a tab the marks keep their previous state.
    if (!rt::isValid(itab_parent))
        return true;
    const int position = itab_parent->tabPosition();
    // A paired position shows the headers on the side named first.
    const bool top = position == Tab::Top || position == Tab::TopBottom;
    const bool bottom = position == Tab::Bottom || position == Tab::BottomTop;
    const bool left = position == Tab::Left || position == Tab::LeftRight;
    const bool right = position == Tab::Right || position == Tab::RightLeft;
    // At most one position is marked: TopBottom makes top true and bottom false.
    m_top->setChecked(top);
    m_bottom->setChecked(bottom);
    m_left->setChecked(left);
    m_right->setChecked(right);
    m_multiline->setChecked(itab_parent->multiLine());
    m_showpicture->setChecked(itab_parent->showPicture());
    return true;
}
