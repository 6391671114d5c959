// The window popup menu: the right-click menu of the framework's windows.
// Its one top-level item m_windowproperties ("窗口属性", never shown itself)
// holds restore, maximise, minimise and close, the submenu "窗口" that
// arranges sheets, and two scroll-bar toggles that stay hidden. Every item
// acts on iw_parent, set by of_set_parent before the popup, which also
// greys the item of the window's current state and sets the toggles' check
// marks. A fresh menu is made for every popup and destroyed after it.
//
// Arranging asks the window for its sheets' arrangement: an MDI frame
// arranges its own, a sheet hands the request to its frame, any other
// window lets it pass. The scroll-bar toggles act on a window class that
// declares the properties HScrollBar / VScrollBar; the runtime's windows
// have no such flags, so for them the marks stay off and the toggles pass.
// The menu carries no result constants and no message-box family.
#pragma once

#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

#include <QPointer>
#include <functional>

class qarn_m_win : public rt::ui::Menu {
    Q_OBJECT
public:
    explicit qarn_m_win(QObject* parent = nullptr) : rt::ui::Menu(parent) {}

    Q_INVOKABLE void of_set_parent(rt::ui::Window* aw_parent);

    QPointer<rt::ui::Window> iw_parent;   // not owned

    // The items, as built at creation.
    rt::ui::MenuItem* m_windowproperties = nullptr;
    rt::ui::MenuItem* m_hy = nullptr;
    rt::ui::MenuItem* m_max = nullptr;
    rt::ui::MenuItem* m_min = nullptr;
    rt::ui::MenuItem* m_close = nullptr;
    rt::ui::MenuItem* m_ck = nullptr;
    rt::ui::MenuItem* m_sp = nullptr;
    rt::ui::MenuItem* m_cz = nullptr;
    rt::ui::MenuItem* m_pp = nullptr;
    rt::ui::MenuItem* m_cd = nullptr;
    rt::ui::MenuItem* m_icon = nullptr;
    rt::ui::MenuItem* m_spt = nullptr;
    rt::ui::MenuItem* m_czt = nullptr;

    // The sheet arrangements, as the window layer numbers them.
    enum Arrangement { vertical_tile = 0, layer = 1, cascade = 2, icons = 3, horizontal_tile = 4 };

protected:
    void createItems() override;

private:
    // Runs the action on iw_parent when the item is clicked and the window
    // is still there.
    void onClick(rt::ui::MenuItem* item, std::function<void(rt::ui::Window*)> action);
    static void arrange(rt::ui::Window* w, Arrangement how);
    static void toggleFlag(rt::ui::Window* w, const char* property);
    static bool flag(const rt::ui::Window* w, const char* property);
};
