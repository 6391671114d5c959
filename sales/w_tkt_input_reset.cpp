// The sale entry's form reset, "&N 新机票" (cb_reset), which the opening
// runs too: the passenger and segment grids emptied, each of the five faces
// emptied and given one fresh row (coupons 2 and "D" on the two domestic
// faces, 4 and "I" on the three international ones, the logged-in operator
// as emp_no), browse-and-modify left (ib_bro_save false, il_tkt_id_old 0
// and no status noted at loading,
// the passengers' 联程序号 open to the allocation again), the faces'
// customer-query buttons hidden and the save button enabled;
// the sale it leaves is the clean one closing compares with. The page in
// front, the customer number typed in sle_co_no, the last booking record
// taken in and the split bars stay as they are. Nothing is asked and nothing
// is written.
#include "sales/w_tkt_input.h"

#include "sales/u_tkt_face.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"

void w_tkt_input::cb_reset_clicked()
{
    if (!dw_pass)
        return;
    ue_tab_retrieve();
    dw_pass->reset();
    dw_pass->modify(QStringLiteral("conj_id_sub.Protect=0"));
    dw_seg->reset();
    struct Face {
        u_dw* dw;
        qint32 coupons;
        const char* kind;
    };
    const Face faces[] = {{tab_face->dw_d, 2, "D"},
                          {tab_face->dw_d_bsp, 2, "D"},
                          {tab_face->dw_i, 4, "I"},
                          {tab_face->dw_i_bsp, 4, "I"},
                          {tab_face->dw_i_hand, 4, "I"}};
    for (const Face& f : faces)
        if (f.dw)
            f.dw->reset();
    for (const Face& f : faces)
        if (f.dw)
            f.dw->insertRow(0);
    for (const Face& f : faces) {
        if (!f.dw)
            continue;
        f.dw->setItem(1, QStringLiteral("jpls"), f.coupons);
        f.dw->setItem(1, QStringLiteral("tkt_i_d"), QString::fromLatin1(f.kind));
        f.dw->setItem(1, QStringLiteral("emp_no"), rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString());
    }
    ib_bro_save = false;
    il_tkt_id_old = 0;
    is_tkt_status_old.clear();
    tab_face->uf_show_button(false);
    cb_save->setEnabled(true);
    of_mark_clean();
}
