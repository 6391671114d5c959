// The corporate-customer tab (u_tab_co_wh): one company at a time, on two
// pages.
//
// tabpage_1 (the tab base's first page, "客户公司维护"; controls in
// u_tab_co_wh_tabpage_1.yaml): the lookup strip (gb_1, st_1, sle_co_no and
// the buttons cb_ok "确定", cb_brows "公司浏览", cb_new "新公司", cb_del
// "删除"), the company form dw_1, the splitter st_horz, and below it the
// company's telephones dw_2, payment methods dw_5 and settlement days dw_6,
// parted by the splitters st_vert1 and st_vert2.
// tabpage_2 ("客户联系人维护"; u_tab_co_wh.yaml): the card list dw_7, the
// card form dw_3, the card holder's telephones dw_4 and the splitters st_5
// and st_2.
//
// Every DataWindow of the tab reads and saves through sqlca. dw_1 is the
// master (retrieve style) of dw_2, dw_5, dw_6 and dw_7 on co_no: a looked-up
// company fills them. A save through any DataWindow that has its linkage
// service on writes the update order dw_1, dw_2, dw_5, dw_6, dw_3, dw_4 as
// one unit: every qarn_before_update must consent, deletions go last control
// first, then inserts and updates first control first, one commit; any
// failure rolls the whole save back and every row stays on screen as it was
// (framework/dwservices/qarn_n_cst_dwsvr_linkage.h).
//
// Before a company is looked up (as the tab starts, after 新公司 and after a
// delete) every DataWindow is disabled and the company and card forms hold
// one row that is no record: they show their boxes and no value
// (qarn_u_dw::of_append_norecord), so nothing there reads as a company.
//
// The handlers live by concern:
//   u_tab_co_wh.cpp         the tab, the links, page 1's layout and splitters;
//   u_tab_co_wh_company.cpp the company form's rules;
//   u_tab_co_wh_lookup.cpp  the lookup strip: open, browse, new, delete;
//   u_tab_co_wh_phones.cpp  the company's telephones and their numbering;
//   u_tab_co_wh_payment.cpp the company's payment methods and settlement days;
//   u_tab_co_wh_cards.cpp   page 2's layout and splitters, the card form;
//   u_tab_co_wh_cardlist.cpp the card list and the card holder's telephones.
//
// Page 1's layout (ue_resize, on every size change of the page and after a
// splitter is released), in layout units, W and H the page's size: the
// strip keeps its place at the top (160 units); the form takes id_t1h of
// the free height H - 176, the bar st_horz 16, the lists the rest. The
// three lists share W - 32 (the two bars take 16 each) in the proportions
// id_t2w1 : id_t2w2 : id_t2w3, the settlement days reaching the page's
// right edge, so nothing lies outside the page. Places are cut to whole
// units and sizes never negative; each size is the one whose pixels end
// where the next control's begin, so neighbours meet on screen without
// overlapping. A released bar that leaves no height to share keeps the
// last share; proportions that sum to nothing give way to the opening
// ones. The bars are limited so that they never cross: st_horz between 800
// and H - 220, st_vert1 between 200 and W - 1000 and not past st_vert2,
// st_vert2 between 1000 and W - 200 and not before st_vert1. A released
// vertical bar reads the lists' extents from the bars' places.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_horz.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_tab.h"
#include "framework-ext/u_vert.h"
#include "runtime/decimal.h"
#include "runtime/ui/controls.h"

#include <QPointer>
#include <vector>

namespace rt::dw {
class DataStore;
}

class u_tab_co_wh : public u_tab {
    Q_OBJECT
public:
    explicit u_tab_co_wh(QObject* parent = nullptr);

    // Binds every DataWindow to sqlca and starts page 1 in the state of no
    // company open (as a click of cb_new leaves it).
    Q_INVOKABLE qint32 constructor();

    // Page layout values; the layouts read them, the splitters write them.
    rt::Decimal id_t1h = rt::Decimal::fromParts(6, 1);    // page 1: the form's share of the free height
    rt::Decimal id_t2w1 = 75;                             // page 1: the telephones' proportion
    rt::Decimal id_t2w2 = 40;                             // page 1: the payment methods'
    rt::Decimal id_t2w3 = 20;                             // page 1: the settlement days'
    rt::Decimal id_t2h = rt::Decimal::fromParts(6, 1);    // page 2: the upper band's share of the height
    rt::Decimal id_t2v1 = rt::Decimal::fromParts(25, 2);  // page 2: the card list's share of the width
    rt::Decimal id_dis2 = 10;                             // page 2: top margin
    // The settlement modes of dw_1's settle_mode_id drop-down.
    QPointer<rt::dw::DataStore> idwc_settlement;

    rt::ui::TabPage* tabpage_2 = nullptr;

    // tabpage_1
    rt::ui::GroupBox* gb_1 = nullptr;
    rt::ui::StaticText* st_1 = nullptr;
    u_sle* sle_co_no = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_brows = nullptr;
    u_cb* cb_new = nullptr;
    u_cb* cb_del = nullptr;
    u_dw* dw_1 = nullptr;
    u_horz* st_horz = nullptr;
    u_dw* dw_2 = nullptr;
    u_vert* st_vert1 = nullptr;
    u_dw* dw_5 = nullptr;
    u_vert* st_vert2 = nullptr;
    u_dw* dw_6 = nullptr;

    // tabpage_2
    u_dw* dw_3 = nullptr;
    u_dw* dw_4 = nullptr;
    u_horz* st_2 = nullptr;
    u_dw* dw_7 = nullptr;
    u_vert* st_5 = nullptr;

    // The six DataWindows a save of the tab writes, in order.
    std::vector<qarn_u_dw*> saveOrder() const;

    // Page 1 and its splitters (u_tab_co_wh.cpp) ---------------------------
    qint32 tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight);
    void tabpage_1_ue_resize();
    qint32 st_horz_qarn_mouseup(quint32 flags, int xpos, int ypos);
    qint32 st_vert1_qarn_mouseup(quint32 flags, int xpos, int ypos);
    qint32 st_vert2_qarn_mouseup(quint32 flags, int xpos, int ypos);

    // The company form (u_tab_co_wh_company.cpp) ----------------------------
    void dw_1_constructor();
    long dw_1_retrieveend(long rowcount);
    qint32 dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint16 dw_1_qarn_before_update();

    // The lookup strip (u_tab_co_wh_lookup.cpp) -----------------------------
    qint32 sle_co_no_qarn_editchanged();
    qint32 sle_co_no_modified();
    void cb_ok_clicked();
    void cb_brows_clicked();
    void cb_new_clicked();
    void cb_del_clicked();

    // The company's telephones (u_tab_co_wh_phones.cpp) ---------------------
    void dw_2_constructor();
    void dw_2_qarn_after_insert(qint32 row);
    void dw_2_qarn_after_add(qint32 row);
    qint16 dw_2_qarn_after_update();

private:
    // The three lists' widths after a vertical bar was dropped become their
    // shares, then page 1 is laid out anew.
    void shareListWidths(int phones, int payments, int days);
    void bind_page1();
    void bind_company();
    void bind_lookup();
    void bind_phones();
    // The peer-agency fields of dw_1 (if_do, if_in, if_iata, iata_code)
    // protected or open.
    void protectPeerFields(bool protect);
    // The trimmed company number typed in sle_co_no.
    QString typedCompany() const;

    // ---- The company's payment methods and settlement days
    // (u_tab_co_wh_payment.cpp), and the card page with the card form
    // (u_tab_co_wh_cards.cpp) ----
public:
    // dw_5 and dw_6: a line is begun only while row 1 of dw_1 has a company
    // number ("请先输入客户公司编号！！" under "错误信息" otherwise, and no
    // line) and takes that number; the code picked is the rest of its key.
    qint16 dw_5_qarn_before_insert();
    qint16 dw_5_qarn_before_add();
    void dw_5_qarn_after_insert(qint32 row);
    void dw_5_qarn_after_add(qint32 row);
    qint16 dw_6_qarn_before_insert();
    qint16 dw_6_qarn_before_add();
    void dw_6_qarn_after_insert(qint32 row);
    void dw_6_qarn_after_add(qint32 row);
    qint16 dw_6_qarn_after_update();
    // Page 2's layout, run on every size change of the page and after a
    // splitter drop (st_2 stores id_t2h, st_5 id_t2v1).
    qint32 tabpage_2_resize(quint32 sizetype, int newwidth, int newheight);
    void tabpage_2_ue_resize();
    qint32 st_2_qarn_mouseup(quint32 flags, int xpos, int ypos);
    qint32 st_5_qarn_mouseup(quint32 flags, int xpos, int ypos);
    // The card form: a retrieve that finds no card begins one from the card
    // list's current row and the company form's. A card not stored (no
    // stored card number) is only ever inserted: before a save it is a new
    // row again (a save of the tab had counted the card offered empty as
    // stored), left out while nothing was entered in it; one with entries
    // but no card number refuses the save, asking for the number
    // ("请先输入客户联系人的卡号！！" under "错误信息"), everything kept.
    void dw_3_constructor();
    long dw_3_retrieveend(long rowcount);
    qint16 dw_3_qarn_before_insert();
    qint16 dw_3_qarn_before_add();
    void dw_3_qarn_after_insert(qint32 row);
    void dw_3_qarn_after_add(qint32 row);
    qint16 dw_3_qarn_before_update();

    // ---- The card list and the card holder's telephones
    // (u_tab_co_wh_cardlist.cpp) ----
    // dw_7: a detail of the company form (by co_no) and the master of the
    // card form (by card_no). Leaving a card saves the six DataWindows
    // first, with the question; a save refused, cancelled or failed keeps
    // the card (and appends an empty row to the card form). A new list row
    // takes the company's number; a card number typed into the list goes
    // into the card form. The first row of an empty list takes the card
    // typed into the form it offered (dw_3_take_offered_card). Deleting a list row, after "确定", deletes the
    // card's telephones and the card in the database, in one transaction
    // with a checked commit, apart from the pending changes (which stay
    // pending); a failure is logged, rolled back whole and reported, and
    // the row stays.
    void dw_7_constructor();
    qint32 dw_7_losefocus();
    qint32 dw_7_rowfocuschanging(qint32 currentrow, qint32 newrow);
    qint32 dw_7_rowfocuschanged(qint32 currentrow);
    qint32 dw_7_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    void dw_7_qarn_after_insert(qint32 row);
    void dw_7_qarn_after_add(qint32 row);
    qint32 dw_7_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint16 dw_7_qarn_before_delete();
    void dw_7_qarn_after_delete(qint32 deletedrow);
    // dw_4: a line is begun only while the card form's row 1 has a card
    // number ("请先输入客户联系人的卡号！！" under "错误信息" otherwise, and
    // no line); it takes that number and the lowest sequence number from 1
    // that no line of the list carries, shown or filtered (lines deleted and
    // not yet saved do not count: the save sends deletions first).
    void dw_4_constructor();
    qint16 dw_4_qarn_before_insert();
    qint16 dw_4_qarn_before_add();
    void dw_4_qarn_after_insert(qint32 row);
    void dw_4_qarn_after_add(qint32 row);

private:
    void bind_code_lists();
    void bind_card_page();
    void bind_card_list();
    // What dw_5 and dw_6 share: their set-up, the company check and the
    // company number of a new line.
    void code_list_constructor(u_dw* dw);
    qint16 code_list_before_insert(u_dw* dw);
    void code_list_after_insert(u_dw* dw, qint32 row);
    // Fills row `row` of the card form from the card list and the company.
    void dw_3_begin_card(long row);
    // True when row `row` of the card form is a card not stored: its
    // stored card number is null.
    bool dw_3_unstored(long row) const;
    // The card form offered empty (a card not stored, of no list row) and
    // filled in becomes the card of the list's new row `listRow`, keeping
    // what was entered: true when it did (the form is then not retrieved).
    bool dw_3_take_offered_card(long listRow);
};
