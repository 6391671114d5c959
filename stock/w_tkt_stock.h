// The stock sheet core: one class for the sheets that stock tickets in by
// number range and keep the stock rows (w_tkt_in here; the stock-in of
// tickets issued elsewhere derives from it with its own layout and
// differences). A descendant creates its layout's controls, then calls
// initControls(); it names and, where it differs, the
// values below (history sub-types, the status of new rows).
//
// The two range inputs (code list, numbers, governed button) are
// TicketRangeInput's (sharedkit/rangeinput.h): irg_in and irg_lookup.
//
// Controls (the layout names them; all exist on every such sheet):
//   stock-in row  ddlb_1 (stock code), em_min, em_max (first and last
//                 number, "##########"), cb_1 "确定"; the form dw_1
//                 (dw_ticket, one row) and the hidden batch dw_2 (dw_ticket)
//   between       the splitter st_1 and the progress bar st_b / st_f
//   maintenance   ddlb_2, em_tick_no, em_tick_no_e, cb_check "检索",
//                 cb_del "删除", cb_save "保存"; the form dw_3
//                 (dw_ticket_update) and the hidden batch dw_4
//                 (dw_ticket_delete)
//
// Where the behaviour lives:
//   w_tkt_stock.cpp        controls, opening, layout and splitter, the
//                          progress bar, the code lists and the rules that
//                          enable the four buttons
//   w_tkt_stock_input.cpp  the stock-in form (qarn_new, field rules, the
//                          peer agency's number from w_find_co_no) and the
//                          range stock-in (cb_1, of_update)
//   w_tkt_stock_maint.cpp  single-ticket maintenance (bindMaintenance,
//                          ue_reset_dw_3, cb_check, cb_save, the delete of
//                          the ticket shown, dw_3's field rules)
//   w_tkt_stock_delete.cpp cb_del and the range delete (of_delete, dw_4's
//                          progress)
//
// Range stock-in (cb_1): the checks in order (the form's own refusal, a
// stock code chosen that has a stock code: "请选择票证号", the range rules
// of sharedkit/ticketrange.h, the form's mandatory fields), then numbers
// already in stock refused naming the first ("票号已在库中：" code-number
// "！！"), then the question "机票张数：n\r\n票号起止：\r\n...是否确定入库？"
// (取消 by default); a number another operator stocks in between the check
// and the save is refused after the rollback in the same words (or, should
// it be gone again, "票号正由他人同时入库，本次入库未保存！！\r\n请稍后再试。"),
// never as the database's error. The keys are one block of the stock rows' counter
// (sk_draw_ticket_ids, sharedkit/ticketstock.h: after the highest tkt_id
// handed out or stored); the draw, the rows (sent many to a statement),
// the "INPUT" history line of each (all by one history call) and the one
// commit form one rt::TransactionScope on sqlca: any
// failure rolls all of it back, is reported ("分配票序号失败..." for the
// draw; "票序号已用尽，不能入库！！" past the largest key), and leaves the
// form as typed. Of two operators stocking in at once the later waits for
// the earlier's commit and takes the keys after its; only the same number
// stocked twice is refused, by the unique (air_code3, tkt_no), storing
// nothing.
//
// Maintenance (检索, 保存, 删除 with no end number): 检索 reads one stock
// row into dw_3 by code and number as typed; a row the sheet may change
// (changeable(): here status "I", "N" or empty in either case; a descendant
// may also ask for its issue category) is editable and enables 保存 and 删除, any other is
// read-only, and a lookup that finds no single row empties the form and
// disables both. 保存 and the delete of the ticket shown act only on such a
// row (of_is_dw_3_editable): 保存 sends a row that changed with its "UPD"
// history line (an unchanged row writes nothing), the delete asks "确定要删
// 除机票：" with dw_3's own code-number and writes "DEL" (shownDeleteSubType;
// none when empty) before the DELETE. Closing the sheet with such a row
// changed asks the save question (是 saves as 保存 does and closes only once
// it is stored, 否 closes, 取消 stays; framework/windows/qarn_w_main.h).
// Range delete (删除 with an end number): a stock code chosen ("请选择票证
// 号"), the range rules, the question "机票张数：n ...是否确定删除？"; of the
// range's rows only those the sheet may change (changeable()) with a number
// of the typed length go; a failed read of the range deletes nothing and is
// reported by the control; and when fewer than the range's numbers remain
// "只能删除n张机票,剩于机票状态不对。" tells how many; the "DEL" lines come
// before the DELETE statements. Each save or delete is one
// rt::TransactionScope on sqlca with one commit; any failure rolls the
// change and its history back together and is reported. dw_ticket_update
// and dw_ticket_delete compare a row as it was read, so a ticket sold
// meanwhile is neither changed nor deleted and the whole action fails.
//
// Progress: of_run(current, total) sets st_f's width to current / total of
// st_b's (resized only when that width changes); the bar is repainted at most at every whole 1 % and at most every
// 50 ms, and always when it is emptied (current 0).
#pragma once

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_horz.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_main.h"
#include "runtime/decimal.h"
#include "runtime/ui/controls.h"
#include "sharedkit/rangeinput.h"

#include <QElapsedTimer>
#include <QPointer>

#include <optional>

namespace rt {
class TransactionScope;
}
namespace rt::ui {
class DwObjectRef;
}
class n_tr;
struct TicketRange;

class w_tkt_stock : public w_main {
    Q_OBJECT
public:
    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    // Sheet events and functions (a descendant may redefine the virtual ones).
    Q_INVOKABLE void ue_resize();
    Q_INVOKABLE virtual void qarn_new();
    Q_INVOKABLE virtual void ue_reset_dw_3();
    Q_INVOKABLE void of_run(qint64 al_current, qint64 al_total);
    Q_INVOKABLE virtual bool of_update();
    Q_INVOKABLE virtual bool of_delete();

    // The value behind the chosen item of a code list (ddlb_1 or ddlb_2):
    // null when none is chosen.
    rt::Value codeValue(u_ddlb* list, const QString& column) const;

    // The two range inputs (sharedkit/rangeinput.h): the stock-in range
    // (ddlb_1, em_min, em_max governing cb_1) and the lookup (ddlb_2 and
    // em_tick_no governing cb_check; em_tick_no_e has the range-end rule).
    TicketRangeInput irg_in;
    TicketRangeInput irg_lookup;

    // Instance variables.
    rt::Decimal id_bl1 = rt::Decimal::fromParts(5, 1);  // dw_1's share of the forms' height
    qint64 il_rows = 0;                                 // numbers of the running batch
    qint64 il_row = 0;                                  // statements sent so far
    QPointer<n_ds> ids_pzh1;                            // behind ddlb_1
    QPointer<n_ds> ids_pzh2;                            // behind ddlb_2

    // Controls.
    u_gb* gb_1 = nullptr;
    rt::ui::GroupBox* gb_2 = nullptr;
    u_st* st_t1 = nullptr;
    u_st* st_t2 = nullptr;
    u_st* st_2 = nullptr;
    u_st* st_3 = nullptr;
    u_st* st_4 = nullptr;
    u_st* st_5 = nullptr;
    u_st* st_6 = nullptr;
    u_st* st_7 = nullptr;
    u_ddlb* ddlb_1 = nullptr;
    u_em* em_min = nullptr;
    u_em* em_max = nullptr;
    u_cb* cb_1 = nullptr;
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;
    u_horz* st_1 = nullptr;
    u_st* st_b = nullptr;
    u_st* st_f = nullptr;
    u_ddlb* ddlb_2 = nullptr;
    u_em* em_tick_no = nullptr;
    u_em* em_tick_no_e = nullptr;
    u_cb* cb_check = nullptr;
    u_cb* cb_del = nullptr;
    u_cb* cb_save = nullptr;
    u_dw* dw_3 = nullptr;
    u_dw* dw_4 = nullptr;

    // Control events: code lists and number edits (w_tkt_stock.cpp).
    qint32 ddlb_1_selectionchanged(int index);
    qint32 ddlb_1_modified();
    qint32 em_min_qarn_editchanged();
    qint32 em_min_modified();
    qint32 em_max_qarn_editchanged();
    qint32 em_max_modified();
    qint32 ddlb_2_selectionchanged(int index);
    qint32 em_tick_no_qarn_editchanged();
    qint32 em_tick_no_modified();
    qint32 em_tick_no_e_qarn_editchanged();
    qint32 em_tick_no_e_modified();
    qint32 st_1_qarn_mouseup(quint32 flags, int xpos, int ypos);

    // The stock-in form and the range stock-in (w_tkt_stock_input.cpp).
    qint32 dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_1_buttonclicked(qint32 row, qint32 actionreturncode, rt::ui::DwObjectRef* dwo);
    qint32 dw_2_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                           const rt::Value& buffer, const rt::Value& row);
    qint32 dw_2_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer, qint32 row);
    void cb_1_clicked();

    // Maintenance and range delete (w_tkt_stock_maint.cpp, w_tkt_stock_delete.cpp).
    qint32 dw_3_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_4_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                           const rt::Value& buffer, const rt::Value& row);
    void cb_check_clicked();
    void cb_save_clicked();
    void cb_del_clicked();
    // What 保存 and closing save: 1 a row of dw_3 the sheet may change that
    // differs from what 检索 read (the pending entry accepted, -1 refused),
    // else 0; the save with its history line, 1 stored.
    qint32 of_changes_pending() override;
    qint32 of_save_changes() override;
    // True while dw_3 shows a stock row that 检索 read and whose status
    // allows changes ("I", "N" or empty, either case): only then do 保存 and
    // 删除 (of the one ticket) act, and the range-end rule enables 保存.
    bool of_is_dw_3_editable() const;

protected:
    // Maintenance, continued (w_tkt_stock_maint.cpp, w_tkt_stock_delete.cpp):
    // the history line of a corrected row, the delete of the ticket shown,
    // the empty form after a delete, whether the row differs from what was
    // read, and the state behind of_is_dw_3_editable.
    virtual QString updateSubType() const { return QStringLiteral("UPD"); }
    bool deleteShownTicket();
    void emptyMaintenanceForm();
    bool maintenanceRowChanged() const;
    bool rangeDeleteTakes(long row, qsizetype length) const;
    bool ib_dw_3_editable = false;

    using w_main::w_main;
    // Finds the controls and binds their events: the descendant's
    // constructor calls it once its layout's controls are created.
    void initControls();

    // What descendants change.
    virtual QString inputSubType() const { return QStringLiteral("INPUT"); }
    virtual QString deleteSubType() const { return QStringLiteral("DEL"); }
    virtual QString newStatus() const { return QStringLiteral("I"); }
    virtual QString newCategory() const { return QStringLiteral("S"); }
    // The history line of the delete of the ticket shown (empty: none).
    virtual QString shownDeleteSubType() const { return deleteSubType(); }
    // May maintenance and the range delete change a stock row of this status
    // and issue category (both as read, any case): "I", "N" or empty status.
    virtual bool changeable(const QString& status, const QString& category) const;
    // After 检索 found one row (before the form's read-only switch).
    virtual void afterLookup() {}

    // Binds the maintenance controls' events (w_tkt_stock_maint.cpp).
    void bindMaintenance();
    // Numbers of the range already in stock under the code: the first
    // named ("票号已在库中：code-number！！"), a failed read said and logged.
    enum class InStock { None, Found, Unread };
    InStock inStockRefused(n_tr& tr, const QString& code, const TicketRange& range);
    bool ib_duplicate = false;  // the running stock-in's rows met a stored number
    // The item rules shared by dw_1 and dw_3 (row 1 always).
    void applyFormRules(u_dw* dw, const QString& column, const QString& data);

private:
    // The steps of of_update's range stock-in once the range is checked
    // (w_tkt_stock_input.cpp), in order: the question (false: 取消), then in
    // the save's transaction the keys (the highest key before them), the
    // rows built in dw_2, the rows and their history stored, the commit;
    // each of these false (no keys) once what failed is rolled back and
    // told.
    bool confirmStockIn(const QString& code, const TicketRange& range);
    std::optional<qint64> drawStockKeys(n_tr& tr, rt::TransactionScope& scope);
    bool buildStockRows(rt::TransactionScope& scope, const QString& code, const TicketRange& range, qint64 highest);
    bool storeStockRows(n_tr& tr, rt::TransactionScope& scope, const QString& code, const TicketRange& range,
                        qint64 highest);
    bool commitStockIn(n_tr& tr, rt::TransactionScope& scope, const QString& code, const TicketRange& range);

    QElapsedTimer lastPaint_;
    int lastPercent_ = -1;
};
