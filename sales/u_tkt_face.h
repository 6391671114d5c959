// The ticket-face tab of the sale entry sheet (u_tkt_face, on the framework
// tab): one page per face layout, each holding one face control that fills
// its page and scrolls inside it.
//
//   page  page control  caption          face control  DataWindow object
//   1     tabpage_1     "国内机打本票"    dw_d          dw_tkt_saled_d
//   2     tabpage_2     "国内BSP票"       dw_d_bsp      dw_tkt_saled_d_bsp
//   3     tabpage_3     "国际机打本票"    dw_i          dw_tkt_saled_i
//   4     tabpage_4     "国际BSP票"       dw_i_bsp      dw_tkt_saled_i_bsp
//   5     tabpage_5     "国际手开本票"    dw_i_hand     dw_tkt_saled_i_hand
//
// Page 1 is the tab base's own page (controls in u_tkt_face_tabpage_1.yaml),
// pages 2 to 5 come from u_tkt_face.yaml. Every face control reads and saves
// through sqlca; the operator may change a face row but neither add nor
// delete one, gets type-ahead in the salesman drop-down, the print services
// and save-as, and no right-click menu. The salesman drop-down's list of
// employees is read as the faces are made, so a new face names the salesman.
//
// - uf_get_index(): the page in front, 1 to 5 (1 before any change).
// - uf_show_button(show): the customer-query button "公司查询"
//   (check_co_no) of all five faces shown or hidden together.
// - The button of a face opens the customer finder w_find_co_no (by name)
//   with the face's co_no, trimmed; a chosen customer is written into co_no
//   and the customer's salesman into emp_no_sales. "cancel" changes nothing.
// - A customer number typed into co_no is accepted as typed (blanks kept),
//   and the salesman of the number without its blanks is set into
//   emp_no_sales. Any other column leaves the salesman alone.
// - uf_salesman(co_no): the salesman of a customer, looked up with the
//   number as a bound value: the customer's emp_no_sales (null when the
//   customer has none), "" when there is no such customer or the lookup
//   fails (a failure is logged through of_log_sqlca_error). The customer
//   fill of the sheet uses the same lookup.
// - A face row another operator changed since it was read (-3 on its save)
//   is told by the save in its own words (ue_save_bws): the faces' dberror
//   leaves the framework's box out for it (sales_changed_elsewhere, which
//   the segment grid's dberror uses too); any other error is the control's.
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/u_tab.h"
#include "runtime/value.h"

#include <array>

namespace rt::ui {
class TabPage;
class DwObjectRef;
}  // namespace rt::ui

// The dberror of a face or the segment grid: 1 (nothing shown) for a row
// changed since it was read (-3), else the control's own handling.
qint32 sales_changed_elsewhere(u_dw* dw, qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax,
                               int buffer, qint32 row);

class u_tkt_face : public u_tab {
    Q_OBJECT
public:
    explicit u_tkt_face(QObject* parent = nullptr);

    Q_INVOKABLE qint32 uf_get_index() const { return ii_curr_index; }
    Q_INVOKABLE void uf_show_button(bool ab_show);
    // The face control of page `index` (1 to 5); null for any other index.
    u_dw* uf_face(int index) const;
    static rt::Value uf_salesman(const QString& as_co_no);

    // The u_tab handling first, then the page in front is recorded.
    Q_INVOKABLE qint32 selectionchanged(int oldindex, int newindex);

    rt::ui::TabPage* tabpage_2 = nullptr;
    rt::ui::TabPage* tabpage_3 = nullptr;
    rt::ui::TabPage* tabpage_4 = nullptr;
    rt::ui::TabPage* tabpage_5 = nullptr;
    u_dw* dw_d = nullptr;
    u_dw* dw_d_bsp = nullptr;
    u_dw* dw_i = nullptr;
    u_dw* dw_i_bsp = nullptr;
    u_dw* dw_i_hand = nullptr;

    qint32 ii_curr_index = 1;

    // Each page's size event lays its face over the whole page.
    qint32 tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_2_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_3_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_4_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_5_resize(quint32 sizetype, int newwidth, int newheight);

    // The faces' button and typed customer number.
    qint32 dw_d_buttonclicked(qint32 row, qint32 actionreturncode, rt::ui::DwObjectRef* dwo);
    qint32 dw_d_bsp_buttonclicked(qint32 row, qint32 actionreturncode, rt::ui::DwObjectRef* dwo);
    qint32 dw_i_buttonclicked(qint32 row, qint32 actionreturncode, rt::ui::DwObjectRef* dwo);
    qint32 dw_i_bsp_buttonclicked(qint32 row, qint32 actionreturncode, rt::ui::DwObjectRef* dwo);
    qint32 dw_i_hand_buttonclicked(qint32 row, qint32 actionreturncode, rt::ui::DwObjectRef* dwo);
    qint32 dw_d_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_d_bsp_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_i_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_i_bsp_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_i_hand_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_d_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer, qint32 row);
    qint32 dw_d_bsp_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                            qint32 row);
    qint32 dw_i_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer, qint32 row);
    qint32 dw_i_bsp_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                            qint32 row);
    qint32 dw_i_hand_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                             qint32 row);

private:
    std::array<u_dw*, 5> faces() const { return {dw_d, dw_d_bsp, dw_i, dw_i_bsp, dw_i_hand}; }
    void faceSettings(u_dw* face);
    void pageResize(rt::ui::Visual* page, u_dw* face);
    void faceButton(u_dw* face, qint32 row, rt::ui::DwObjectRef* dwo);
    void faceCustomerTyped(u_dw* face, qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
};
