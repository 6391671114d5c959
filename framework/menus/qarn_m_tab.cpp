/*
 * Ties pop-up entries to the getters and setters of a tab control. createItems builds the entries
 * and binds them through onClick, either by way of toggle or by the local position helper; of_init
 * then copies the tab's settings into the marks. Clicks read the tab itself, not the marks. Once a
 * tab is set, of_init uses the item pointers and positions_, so createItems must have run before
 * it.
 */
#include "framework/menus/qarn_m_tab.h"

using rt::ui::MenuItem;
using rt::ui::Tab;

// The handler keeps its own copy of the action but looks up itab_parent on each click, so the tab
// can be set after binding.
void qarn_m_tab::onClick(MenuItem* item, std::function<void(Tab*)> action)
{
    item->onCall(QStringLiteral("clicked"), [this, action = std::move(action)] {
        if (rt::isValid(itab_parent))
            action(itab_parent.data());
    });
}

// Flips what the getter reports at the click: if get returns true, set is called with false. A
// mark that is out of date therefore cannot turn the flip the wrong way.
void qarn_m_tab::toggle(MenuItem* item, bool (Tab::*get)() const, void (Tab::*set)(bool))
{
    onClick(item, [get, set](Tab* t) { (t->*set)(!(t->*get)()); });
}

void qarn_m_tab::createItems()
{
    rt::ui::Menu::createItems();
    m_tabproperties = addItem(QStringLiteral("m_tabproperties"), QStringLiteral("TAB属性"));
    MenuItem* p = m_tabproperties;

    m_1 = p->addItem(QStringLiteral("m_1"), QStringLiteral("标签位置"));
    // The item parameter is a reference to the member pointer, so the call for m_t fills m_t
    // itself. The value is captured by copy because the click comes long after this helper has
    // ended.
    const auto position = [this](MenuItem*& item, const char* name, const char* caption, int value) {
        item = m_1->addItem(QString::fromLatin1(name), QString::fromUtf8(caption));
        // of_init marks only entries in this list; one left out would still set its position but
        // never show a mark.
        positions_.append({item, value});
        onClick(item, [value](Tab* t) { t->setTabPosition(value); });
    };
    position(m_t, "m_t", "顶部", Tab::Top);
    position(m_b, "m_b", "底部", Tab::Bottom);
    position(m_tb, "m_tb", "顶部和底部", Tab::TopBottom);
    position(m_bt, "m_bt", "底部和顶部", Tab::BottomTop);
    position(m_l, "m_l", "左边", Tab::Left);
    position(m_r, "m_r", "右边", Tab::Right);
    position(m_lr, "m_lr", "左边和右边", Tab::LeftRight);
    position(m_rl, "m_rl", "右边和左边", Tab::RightLeft);

    p->addItem(QStringLiteral("m_-"), QStringLiteral("-"));
    m_show_p = p->addItem(QStringLiteral("m_show_p"), QStringLiteral("显示图形"));
    m_p_r = p->addItem(QStringLiteral("m_p_r"), QStringLiteral("图形在右"));
    p->addItem(QStringLiteral("m_-1"), QStringLiteral("-"));
    m_powertips = p->addItem(QStringLiteral("m_powertips"), QStringLiteral("标签提示"));
    m_show_t = p->addItem(QStringLiteral("m_show_t"), QStringLiteral("标签文字显示"));
    m_bold = p->addItem(QStringLiteral("m_bold"), QStringLiteral("标签选中突出"));
    m_fixed_width = p->addItem(QStringLiteral("m_fixed_width"), QStringLiteral("标签固定宽度"));
    m_dq = p->addItem(QStringLiteral("m_dq"), QStringLiteral("标签标题等宽"));
    p->addItem(QStringLiteral("m_-2"), QStringLiteral("-"));
    m_sz = p->addItem(QStringLiteral("m_sz"), QStringLiteral("标签竖置"));
    m_multi = p->addItem(QStringLiteral("m_multi"), QStringLiteral("多行标签"));

    toggle(m_show_p, &Tab::showPicture, &Tab::setShowPicture);
    toggle(m_p_r, &Tab::pictureOnRight, &Tab::setPictureOnRight);
    toggle(m_powertips, &Tab::powerTips, &Tab::setPowerTips);
    toggle(m_show_t, &Tab::showText, &Tab::setShowText);
    toggle(m_bold, &Tab::boldSelectedText, &Tab::setBoldSelectedText);
    toggle(m_fixed_width, &Tab::fixedWidth, &Tab::setFixedWidth);
    toggle(m_dq, &Tab::raggedRight, &Tab::setRaggedRight);
    toggle(m_sz, &Tab::perpendicular, &Tab::setPerpendicular);
    toggle(m_multi, &Tab::multiLine, &Tab::setMultiLine);
}

// Without a valid tab it returns before touching an item, and still reports true.
bool qarn_m_tab::of_init(quint32, int, int)
{
    if (!rt::isValid(itab_parent))
        return true;
    const Tab* t = itab_parent.data();
    m_show_p->setChecked(t->showPicture());
    m_p_r->setEnabled(t->showPicture());
    m_p_r->setChecked(t->pictureOnRight());
    m_powertips->setChecked(t->powerTips());
    m_show_t->setChecked(t->showText());
    m_bold->setChecked(t->boldSelectedText());
    m_fixed_width->setChecked(t->fixedWidth());
    m_sz->setChecked(t->perpendicular());
    m_multi->setChecked(t->multiLine());
    // Inverted on purpose of the caption: raggedRight false gives a checked entry, true an
    // unchecked one, while the click handler flips the raw setting.
    m_dq->setChecked(!t->raggedRight());
    // Each entry is set either way, so a tab at Tab::Bottom checks m_b and clears the other seven.
    for (const auto& [item, value] : positions_)
        item->setChecked(value == t->tabPosition());
    return true;
}
