// The tab control's pop-up menu, made afresh for every right click. Its one
// top-level item m_tabproperties ("TAB属性", never shown itself) holds:
//   标签位置 (m_1)     the eight header positions, the current one checked:
//                      顶部 0, 底部 3, 顶部和底部 5, 底部和顶部 7, 左边 1,
//                      右边 2, 左边和右边 4, 右边和左边 6
//   显示图形, 图形在右  ShowPicture, PictureOnRight (enabled only while
//                      pictures show; its mark follows the setting anyway)
//   标签提示, 标签文字显示, 标签选中突出, 标签固定宽度
//                      PowerTips, ShowText, BoldSelectedText, FixedWidth
//   标签标题等宽 (m_dq) RaggedRight, checked while it is off
//   标签竖置, 多行标签  Perpendicular, MultiLine
// with separators after the positions, after the two picture entries and
// before the last two. A position entry sets its position; any other entry
// flips its own setting and nothing else. Every entry acts on itab_parent,
// set by of_set_parent before of_init and the pop-up, and nothing happens
// when that tab is gone. The entries' own marks and enabling change only in
// of_init. The menu carries no result constants and no message-box family.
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
    // Sets every check mark, and the enabling of m_p_r, from the stored tab;
    // the arguments (the press's key flags and position) are not used.
    // Always true.
    Q_INVOKABLE bool of_init(quint32 aul_flags, int ai_xpos, int ai_ypos);

    QPointer<rt::ui::Tab> itab_parent;  // not owned

    rt::ui::MenuItem* m_tabproperties = nullptr;
    rt::ui::MenuItem* m_1 = nullptr;
    rt::ui::MenuItem* m_t = nullptr;
    rt::ui::MenuItem* m_b = nullptr;
    rt::ui::MenuItem* m_tb = nullptr;
    rt::ui::MenuItem* m_bt = nullptr;
    rt::ui::MenuItem* m_l = nullptr;
    rt::ui::MenuItem* m_r = nullptr;
    rt::ui::MenuItem* m_lr = nullptr;
    rt::ui::MenuItem* m_rl = nullptr;
    rt::ui::MenuItem* m_show_p = nullptr;
    rt::ui::MenuItem* m_p_r = nullptr;
    rt::ui::MenuItem* m_powertips = nullptr;
    rt::ui::MenuItem* m_show_t = nullptr;
    rt::ui::MenuItem* m_bold = nullptr;
    rt::ui::MenuItem* m_fixed_width = nullptr;
    rt::ui::MenuItem* m_dq = nullptr;
    rt::ui::MenuItem* m_sz = nullptr;
    rt::ui::MenuItem* m_multi = nullptr;

protected:
    void createItems() override;

private:
    // Runs the action on itab_parent when the item is clicked and the tab
    // is still there.
    void onClick(rt::ui::MenuItem* item, std::function<void(rt::ui::Tab*)> action);
    // A toggle entry: flips the setting read by `get` through `set`.
    void toggle(rt::ui::MenuItem* item, bool (rt::ui::Tab::*get)() const, void (rt::ui::Tab::*set)(bool));

    // The position entries with their positions, in the order of the table
    // above (filled by createItems).
    QList<QPair<rt::ui::MenuItem*, int>> positions_;
};
