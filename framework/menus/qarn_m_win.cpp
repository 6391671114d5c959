/*
 * Offers window state changes, closing, sheet arrangement and scroll-bar flags for one window.
 * createItems builds the entries and binds them through onClick, which reads iw_parent at the
 * click. of_set_parent stores the window and adjusts marks and enabling from its state, so the
 * items must already exist when it is given a valid window. The static helpers take the window as
 * an argument and hold no state of their own.
 */
#include "framework/menus/qarn_m_win.h"

#include "runtime/ui/windows.h"

using rt::ui::MenuItem;
using rt::ui::Window;
using rt::ui::WindowState;

namespace {

// These must match the spelling of the declared properties exactly, since Qt looks them up
// case-sensitively.
const char* const kHScrollBar = "HScrollBar";
const char* const kVScrollBar = "VScrollBar";

// Finds only properties declared in the class's meta-object, not dynamic ones added at run time. A
// null object gives false.
bool hasProperty(const QObject* object, const char* name)
{
    return object && object->metaObject()->indexOfProperty(name) >= 0;
}

}  // namespace

void qarn_m_win::onClick(MenuItem* item, std::function<void(Window*)> action)
{
    item->onCall(QStringLiteral("clicked"), [this, action = std::move(action)] {
        if (rt::isValid(iw_parent))
            action(iw_parent.data());
    });
}

void qarn_m_win::createItems()
{
    rt::ui::Menu::createItems();
    m_windowproperties = addItem(QStringLiteral("m_windowproperties"), QStringLiteral("窗口属性"));
    MenuItem* p = m_windowproperties;
    m_hy = p->addItem(QStringLiteral("m_hy"), QStringLiteral("还原"));
    m_max = p->addItem(QStringLiteral("m_max"), QStringLiteral("最大化"));
    m_min = p->addItem(QStringLiteral("m_min"), QStringLiteral("最小化"));
    p->addItem(QStringLiteral("m_-"), QStringLiteral("-"));
    m_close = p->addItem(QStringLiteral("m_close"), QStringLiteral("关闭"));
    p->addItem(QStringLiteral("m_-2"), QStringLiteral("-"));
    m_ck = p->addItem(QStringLiteral("m_ck"), QStringLiteral("窗口"));
    // Hidden along with the two toggles after it; otherwise the visible menu would end in a stray
    // separator.
    p->addItem(QStringLiteral("m_-3"), QStringLiteral("-"))->setVisible(false);
    m_spt = p->addItem(QStringLiteral("m_spt"), QStringLiteral("水平滚动条"));
    m_spt->setVisible(false);
    m_czt = p->addItem(QStringLiteral("m_czt"), QStringLiteral("垂直滚动条"));
    m_czt->setVisible(false);

    m_sp = m_ck->addItem(QStringLiteral("m_sp"), QStringLiteral("水平"));
    m_cz = m_ck->addItem(QStringLiteral("m_cz"), QStringLiteral("垂直"));
    m_pp = m_ck->addItem(QStringLiteral("m_pp"), QStringLiteral("平铺"));
    m_cd = m_ck->addItem(QStringLiteral("m_cd"), QStringLiteral("层叠"));
    m_ck->addItem(QStringLiteral("m_-4"), QStringLiteral("-"));
    m_icon = m_ck->addItem(QStringLiteral("m_icon"), QStringLiteral("重排图标"));

    onClick(m_hy, [](Window* w) { w->setWindowState(WindowState::Normal); });
    onClick(m_max, [](Window* w) { w->setWindowState(WindowState::Maximized); });
    onClick(m_min, [](Window* w) { w->setWindowState(WindowState::Minimized); });
    onClick(m_close, [](Window* w) { rt::ui::close(w); });
    onClick(m_sp, [](Window* w) { arrange(w, horizontal_tile); });
    onClick(m_cz, [](Window* w) { arrange(w, vertical_tile); });
    onClick(m_pp, [](Window* w) { arrange(w, layer); });
    onClick(m_cd, [](Window* w) { arrange(w, cascade); });
    onClick(m_icon, [](Window* w) { arrange(w, icons); });
    onClick(m_spt, [](Window* w) { toggleFlag(w, kHScrollBar); });
    onClick(m_czt, [](Window* w) { toggleFlag(w, kVScrollBar); });
}

// A null window is stored too, which turns later clicks into no-ops. Items are only disabled here
// and never enabled again, so one menu should serve one window in one state: a maximised window
// greys m_max, and a second call for a normal one would grey m_hy as well.
void qarn_m_win::of_set_parent(Window* aw_parent)
{
    iw_parent = aw_parent;
    if (!rt::isValid(aw_parent))
        return;
    m_czt->setChecked(flag(aw_parent, kVScrollBar));
    m_spt->setChecked(flag(aw_parent, kHScrollBar));
    const WindowState state = aw_parent->windowState();
    if (state == WindowState::Maximized)
        m_max->setEnabled(false);
    if (state == WindowState::Minimized)
        m_min->setEnabled(false);
    if (state == WindowState::Normal)
        m_hy->setEnabled(false);
}

void qarn_m_win::arrange(Window* w, Arrangement how)
{
    // From here on w is the window whose sheets are arranged. A sheet's frame may be missing, so
    // the validity test has to follow this step.
    if (!w->isMdiFrame())
        w = w->isSheet() ? w->frame() : nullptr;
    if (!rt::isValid(w))
        return;
    rt::ui::ArrangeTypes type = rt::ui::ArrangeTypes::Cascade;
    // Maps by name instead of casting the number, so the two enums need not share values. For
    // example, vertical_tile becomes Tile and horizontal_tile becomes TileHorizontal.
    switch (how) {
    case vertical_tile: type = rt::ui::ArrangeTypes::Tile; break;
    case layer: type = rt::ui::ArrangeTypes::Layer; break;
    case cascade: type = rt::ui::ArrangeTypes::Cascade; break;
    case icons: type = rt::ui::ArrangeTypes::Icons; break;
    case horizontal_tile: type = rt::ui::ArrangeTypes::TileHorizontal; break;
    }
    rt::ui::arrangeSheets(w, type);
}

// An undeclared property reads as false, which leaves the mark off.
bool qarn_m_win::flag(const Window* w, const char* property)
{
    return hasProperty(w, property) && w->property(property).toBool();
}

void qarn_m_win::toggleFlag(Window* w, const char* property)
{
    // Without this test setProperty would create a dynamic property on a window that does not
    // declare the flag. With it, a declared true becomes false and the reverse.
    if (hasProperty(w, property))
        w->setProperty(property, !w->property(property).toBool());
}
