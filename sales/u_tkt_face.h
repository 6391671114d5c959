// The ticket-face tab of the sale entry sheet (u_tkt_face): one page per
// face layout, each holding one face DataWindow over tick_saled:
//   tabpage_1 "国内机打本票" dw_d      (dw_tkt_saled_d)
//   tabpage_2 "国内BSP票"    dw_d_bsp  (dw_tkt_saled_d_bsp)
//   tabpage_3 "国际机打本票" dw_i      (dw_tkt_saled_i)
//   tabpage_4 "国际BSP票"    dw_i_bsp  (dw_tkt_saled_i_bsp)
//   tabpage_5 "国际手开本票" dw_i_hand (dw_tkt_saled_i_hand)
// uf_get_index() is the number of the page in front (1 until another page
// is chosen): the face the save, the import and the customer fill work on.
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/u_tab.h"
#include "runtime/ui/tabs.h"

class u_tkt_face : public u_tab {
    Q_OBJECT
public:
    explicit u_tkt_face(QObject* parent = nullptr);

    // The page in front, 1 to 5.
    Q_INVOKABLE qint32 uf_get_index() const { return ii_curr_index; }
    Q_INVOKABLE qint32 selectionchanged(int oldindex, int newindex);
    // Shows or hides the customer-query button check_co_no of every face,
    // page 1 to page 5.
    Q_INVOKABLE void uf_show_button(bool ab_show);

    qint32 ii_curr_index = 1;

    rt::ui::TabPage* tabpage_2 = nullptr;
    rt::ui::TabPage* tabpage_3 = nullptr;
    rt::ui::TabPage* tabpage_4 = nullptr;
    rt::ui::TabPage* tabpage_5 = nullptr;
    u_dw* dw_d = nullptr;
    u_dw* dw_d_bsp = nullptr;
    u_dw* dw_i = nullptr;
    u_dw* dw_i_bsp = nullptr;
    u_dw* dw_i_hand = nullptr;
};
