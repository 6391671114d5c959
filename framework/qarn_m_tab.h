// The tab control's pop-up menu, made afresh for every right click. Its one
// top-level item m_tabproperties ("TAB属性", never shown itself) holds the
// header positions (top, bottom, left, right; the current one checked) and
// two switches of the headers' look (several rows, pictures shown; checked
// while on). Every item acts on itab_parent, set by of_set_parent before
// the pop-up; of_init reads the marks from it. The menu carries no result
// constants and no message-box family.
#pragma once

#include "runtime/ui/menu.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/window.h"

#include <QPointer>
#include <functional>

class qarn_m_tab : public rt::ui::Menu {
    Q_OBJECT
public:
    explicit qarn_m_tab(QObject* parent = nullptr) : rt::ui::Menu(parent) {}

    Q_INVOKABLE void of_set_parent(rt::ui::Tab* atab_parent) { itab_parent = atab_parent; }
    // Sets the check marks from the stored tab; the arguments are not used.
    // Always true.
    Q_INVOKABLE bool of_init(quint32 aul_flags, int ai_xpos, int ai_ypos);

    QPointer<rt::ui::Tab> itab_parent;  // not owned

    rt::ui::MenuItem* m_tabproperties = nullptr;
    rt::ui::MenuItem* m_top = nullptr;
    rt::ui::MenuItem* m_bottom = nullptr;
    rt::ui::MenuItem* m_left = nullptr;
    rt::ui::MenuItem* m_right = nullptr;
    rt::ui::MenuItem* m_multiline = nullptr;
    rt::ui::MenuItem* m_showpicture = nullptr;

protected:
    void createItems() override;

private:
    // Runs the action on itab_parent when the item is clicked and the tab
    // is still there.
    void onClick(rt::ui::MenuItem* item, std::function<void(rt::ui::Tab*)> action);
};
