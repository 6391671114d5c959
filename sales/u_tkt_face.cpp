#include "sales/u_tkt_face.h"

#include "runtime/object.h"

RT_REGISTER_CLASS(u_tkt_face)

u_tkt_face::u_tkt_face(QObject* parent) : u_tab(parent)
{
    // Pages 2 to 5 come from u_tkt_face.yaml, page 1's face from
    // u_tkt_face_tabpage_1.yaml (the tab base made the page itself).
    if (!tabpage_1 || tabpage_1->createControls(QStringLiteral("u_tkt_face_tabpage_1")) != 1
        || createControls(QStringLiteral("u_tkt_face")) != 1)
        return;  // reported as a system error; the sheet shows empty pages
    tabpage_2 = control<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
    tabpage_3 = control<rt::ui::TabPage>(QStringLiteral("tabpage_3"));
    tabpage_4 = control<rt::ui::TabPage>(QStringLiteral("tabpage_4"));
    tabpage_5 = control<rt::ui::TabPage>(QStringLiteral("tabpage_5"));
    dw_d = control<u_dw>(QStringLiteral("dw_d"));
    dw_d_bsp = control<u_dw>(QStringLiteral("dw_d_bsp"));
    dw_i = control<u_dw>(QStringLiteral("dw_i"));
    dw_i_bsp = control<u_dw>(QStringLiteral("dw_i_bsp"));
    dw_i_hand = control<u_dw>(QStringLiteral("dw_i_hand"));
}

qint32 u_tkt_face::selectionchanged(int oldindex, int newindex)
{
    u_tab::selectionchanged(oldindex, newindex);
    ii_curr_index = newindex;
    return 0;
}

void u_tkt_face::uf_show_button(bool ab_show)
{
    for (u_dw* face : {dw_d, dw_d_bsp, dw_i, dw_i_bsp, dw_i_hand})
        if (face)
            face->modify(QStringLiteral("check_co_no.visible=") + (ab_show ? QLatin1Char('1') : QLatin1Char('0')));
}
