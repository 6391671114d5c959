// The navigation bar's right-click menu: its one top-level item m_outlook
// ("outlook", never shown itself) holds "大图标" and "小图标", which switch
// the bar idw_parent (set by of_set_parent before the popup) to its large or
// small icon layout. Both entries are always enabled and carry no check
// mark; on a menu without a bar, or whose bar is gone, they do nothing. A
// fresh menu is made for every popup and destroyed after it; destroying it
// leaves the bar alone.
#pragma once

#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

#include <QPointer>

class qarn_u_dw_outlookbar;

class qarn_m_outlookbar_menu : public rt::ui::Menu {
    Q_OBJECT
public:
    explicit qarn_m_outlookbar_menu(QObject* parent = nullptr) : rt::ui::Menu(parent) {}

    Q_INVOKABLE void of_set_parent(qarn_u_dw_outlookbar* adw_parent);

    QPointer<qarn_u_dw_outlookbar> idw_parent;   // not owned

    // The items, as built at creation.
    rt::ui::MenuItem* m_outlook = nullptr;
    rt::ui::MenuItem* m_largeicons = nullptr;
    rt::ui::MenuItem* m_smallicons = nullptr;

protected:
    void createItems() override;
};
