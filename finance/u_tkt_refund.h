// The sale face and segment tab of the refund and void sheets (layouts
// u_tkt_refund.yaml, u_tkt_refund_tabpage_1.yaml). u_tkt_waste is the same
// component under its second name.
//
//   tabpage_1 "票面信息"  dw_1  the sale face: dw_tkt_saled_d when made; the
//                              sheets put the ticket's face object on it;
//   tabpage_2 "航段信息"  dw_2  the segments, dw_tkt_seg_view (in seg_id
//                              order; the refund writes seg_if_refund).
// Both lists are bound to sqlca, read-only to typing, insert and delete
// off; the segment grid allows update (its save item) and carries column
// selection, filter, sort and row selection; the face carries print preview
// and print. Each list covers its page from the top-left corner whenever the
// page changes size.
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/u_tab.h"
#include "runtime/ui/tabs.h"

class u_tkt_refund : public u_tab {
    Q_OBJECT
public:
    explicit u_tkt_refund(QObject* parent = nullptr);

    qint32 tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_2_resize(quint32 sizetype, int newwidth, int newheight);
    // The list of page `page` (1 or 2) over the whole page.
    void ue_resize(int page);

    rt::ui::TabPage* tabpage_2 = nullptr;
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;
};

// The void sheet's tab: the same component under its second name.
class u_tkt_waste : public u_tkt_refund {
    Q_OBJECT
public:
    using u_tkt_refund::u_tkt_refund;
};
