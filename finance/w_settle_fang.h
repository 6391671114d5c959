// The release settlement sheet w_settle_fang ("放票结算及后返", layout
// w_settle_fang.yaml), opened from the main menu's "放票结算及后返" (its
// catalogue row's rights check runs as it opens). The finance staff settle
// the blank tickets released to peer agencies (stock rows of category "T")
// and record the back rebate on them.
//
// Opening: the take period em_ds .. em_de runs from one month before the
// server's date (of_get_dt; the same day of the previous month, a month's
// last day from the previous month's last, sk_month_back) to that date;
// without the date service the sheet closes without a word. Nothing is retrieved: the grid
// dw_1 (dw_settle_fang_tkt_no, bound to sqlca from its creation; no insert,
// no delete, edits saved; column choice, row selection, drop-down search,
// filter, preview, print and sort) stays empty. 按票号检索, 按公司检索,
// 保存 and 填入 start disabled; the settlement price and back rebate fields
// hold "0"; 标为已结算 and 标记为已返 start selected. The grid sits under
// the control area (id_dis, 490 units) with a margin of 10 left, right and
// below; the controls above it never move.
//
// Ticket panel (w_settle_fang.cpp): ddlb_1 offers the ticket codes
// (sharedkit's list, ids_pzh1), em_min .. em_max the range. 按票号检索 is
// enabled exactly when a code is chosen and both numbers, trimmed, are
// filled (run by the list's choice and every change of either number);
// every change of em_min / em_max copies its text unchanged into em_ts /
// em_te. A changed, filled entry moves the focus on: ddlb_1 -> em_min ->
// em_max -> 按票号检索.
//
// Retrieval by range (cb_check, w_settle_fang_save.cpp): is_pzh, is_phmin,
// is_phmax take the code and the trimmed numbers; no ticket code behind the
// list's item gives "请选择票证号" and nothing more; the range is checked by
// sharedkit's rules ("票号至少八位！！", "票号只能由数字组成！！",
// "开始票号与结束票号位数必须相符！！", "开始票号必须小于等于结束票号！！"
// under "错误信息", the first that fails;
// the grid and buttons stay). The grid goes back to dw_settle_fang_tkt_no
// when it held the company object and lists the released tickets of the
// code whose number lies between the bounds as text and has their length;
// the rows replace the grid's, unsaved changes included. Then 按票号检索 is
// disabled, 保存 and 填入 enabled.
//
// Save (cb_save, and closing the sheet with changes, w_settle_fang_save.cpp):
// the pending entry accepted (a refusal stops, and keeps the sheet open);
// nothing changed (shown or filtered): nothing is written or logged and
// nothing said. Otherwise "数据已经修改！！\r\n\r\n是否保存?" (是, 否,
// 取消): only 是 goes on (closing: 否 closes the sheet, the changes dropped;
// 取消 keeps it; a save that fails keeps it with its changes). In one rt::TransactionScope on sqlca: the holds
// before any write (sk_hold_sales: the rows' sales with their sets, then the
// stock rows), the row checks (below), the UPDATEs of the changed rows,
// filtered ones included (each names tkt_id and compares the columns it
// changes as read, so a row another operator changed there since the
// listing fails the whole save: "票号 <number> 已被他人修改，本次结算未保存，
// 请重新检索！！"), the money rule on them, for each row written an "FSET"
// stock-history entry and, when the ticket has a sale, an "UPD" sale-history
// entry, then one checked commit. Only then are the change flags reset,
// "保存成功！" shown and 保存 disabled. Any failure rolls all of it back and
// is reported (the grid's database-error handling, or a box under "错误信息"
// for a history entry or the commit; a busy database in its one sentence;
// failed holds as dw_1's database-error box naming the statement that ran;
// sharedkit/savefailure.h); the edited rows keep their changes and 保存
// stays enabled.
//
// Grid (w_settle_fang_grid.cpp). A face fare or rate typed into a row: an
// empty, zero or non-numeric value asks "面价为 0 或面价中含非数值字符?" /
// "放票结算扣率为 0 或放票结算扣率中含非数值字符?" (是 accepts it and computes
// nothing; 否 refuses it). Otherwise, when the row's other factor is set and
// not 0, the price face x (1 - rate) (finance/settleprice.h), rounded half
// away from zero to 2 places, goes into settle_fare_fang: at once when the
// row's price is exactly 0, else after 是 to "是否将计算结果填入放票结算价";
// a price too large for the column is refused under "错误信息" in the grid's
// words (finance/settlesheet.h) and not set. Other columns compute nothing.
// Row checks before a save, over the shown rows in grid order and then the
// changed filtered ones: the first row
// without carriers (null or blanks), else without segments, stops the save
// with its message ("票号<no>\r\n票面承运人不能为空，..." / "...票面航段
// (机场三字代码)不能为空，..." under "提示信息"). tkt_status is shown only.
//
// Company panel (w_settle_fang_company.cpp): ddlb_2 offers the peer
// agencies (dw_co_no_th_for_ddlb, ids_co_no_th; item i is row i). 按公司检索
// is enabled exactly when a company is chosen and both dates, trimmed, are
// filled (run by the list's choice, which then moves the focus to em_ds, and
// every change of either date); em_ds -> em_de -> 按公司检索 on a changed
// entry. 公司查找 opens w_find_co_no with the chosen company's number; an
// answer other than "cancel" is matched against the list by value: found, it
// becomes the chosen item and 按公司检索 is enabled; not a peer agency,
// "该公司不是领票公司！！" (under "提示信息") and nothing changes. The focus
// goes to 按公司检索. The retrieval lists the released tickets the chosen
// company took from 00:00:00 of em_ds to the last instant of em_de
// (23:59:59.999), both days whole (grid object dw_settle_fang_co_no); rows found set is_pzh / is_phmin from
// the first row, is_phmax from the last, show the first row's code in
// ddlb_1, disable 按公司检索 and enable 保存 and 填入. No rows: the grid is
// empty and nothing else changes.
//
// Fill panel (w_settle_fang.cpp): every fill field's edit (em_ts, em_te,
// em_settle_fare, em_back, em_face_fare, em_rate, sle_carriers, sle_seg)
// sets 填入 by one rule: enabled exactly when the range and the settlement
// price are filled. A field counts as filled when its trimmed text is not
// empty. Carriers, segments and remark take at most what the grid's
// columns hold (11, 40 and 255 characters; the carriers and segments also
// their cells' edit limits, 11 and 40 bytes), a paste keeping what fits
// (framework/controls/qarn_editcolumn.h). A changed entry moves the focus along em_ts, em_te,
// sle_cmt, em_face_fare, em_rate, sle_carriers, sle_seg, em_settle_fare,
// em_back, 填入.
//
// The batch fill (cb_fill's click, w_settle_fang_fill.cpp) runs the range
// fill of finance/settlefill.h over em_ts .. em_te: after the question,
// the face fare, rate, settlement price and back rebate that are empty or 0
// are asked about in that order ("面价为 0 ...", "放票扣率为 0 ...", "放票
// 结算价为 0 ...", "后返代理金额为 0 ..."; 否 leaves that column, the rebate
// with its mark, unwritten). Each row found is written in this order: the
// price; the settled mark; the rebate and its mark; the face fare, then,
// the pending edit accepted, the price from it and the row's rate when the
// row's rate is set and not 0 and its price is exactly 0; the rate, then
// likewise the price from the row's face fare; carriers and segments
// (trimmed, upper case) and the remark (trimmed), empty ones too; and the
// status "S" only on a row read as "N" (a refunded, voided or blank-voided
// ticket keeps its status). Prices are face x (1 - rate) to the cent
// (finance/settleprice.h); one too large for the column is left unset, the
// first refused under "错误信息" in the grid's words. The grid only: 保存
// writes it.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_rb.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_main.h"
#include "runtime/decimal.h"
#include "runtime/value.h"

#include <QPointer>
#include <QString>

namespace finance {
struct SettleRangePanel;
}
namespace rt::ui {
class DwObjectRef;
}

class w_settle_fang : public w_main {
    Q_OBJECT
public:
    explicit w_settle_fang(QObject* parent = nullptr);
    ~w_settle_fang() override;

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();

    // The value of `column` behind the chosen item of a list filled from a
    // datastore; null when none is chosen.
    static rt::Value listValue(u_ddlb* list, const QString& column);
    // A field's trimmed text is not empty (an amount or date field also
    // holds a value: one cleared or incomplete counts as empty).
    static bool filled(const rt::ui::SingleLineEdit* field);

    // Instance variables.
    QPointer<n_ds> ids_pzh1;      // the ticket codes behind ddlb_1
    QPointer<n_ds> ids_co_no_th;  // the peer agencies behind ddlb_2
    rt::Decimal id_dis = 490;     // the grid's top in the work space
    QString is_pzh;               // code of the last retrieval
    QString is_phmin;             // first number of the last retrieval
    QString is_phmax;             // last number of the last retrieval

    // Controls.
    QPointer<u_gb> gb_1;
    QPointer<u_gb> gb_2;
    QPointer<u_gb> gb_3;
    QPointer<u_ddlb> ddlb_1;
    QPointer<u_em> em_min;
    QPointer<u_em> em_max;
    QPointer<u_cb> cb_check;
    QPointer<u_cb> cb_save;
    QPointer<u_ddlb> ddlb_2;
    QPointer<u_cb> cb_cono;
    QPointer<u_em> em_ds;
    QPointer<u_em> em_de;
    QPointer<u_cb> cb_co_check;
    QPointer<u_em> em_ts;
    QPointer<u_em> em_te;
    QPointer<u_sle> sle_cmt;
    QPointer<u_cb> cb_fill;
    QPointer<u_em> em_face_fare;
    QPointer<u_em> em_rate;
    QPointer<u_sle> sle_carriers;
    QPointer<u_sle> sle_seg;
    QPointer<u_em> em_settle_fare;
    QPointer<u_rb> rb_y;
    QPointer<u_rb> rb_n;
    QPointer<u_em> em_back;
    QPointer<u_rb> rb_bouns_y;
    QPointer<u_rb> rb_bouns_n;
    QPointer<u_dw> dw_1;

    // Ticket panel (w_settle_fang.cpp).
    qint32 ddlb_1_selectionchanged(int index);
    qint32 ddlb_1_modified();
    qint32 em_min_qarn_editchanged();
    qint32 em_max_qarn_editchanged();
    qint32 em_min_modified();
    qint32 em_max_modified();
    void applyCheckRule();

    // Fill panel inputs (w_settle_fang.cpp).
    qint32 em_ts_qarn_editchanged();
    qint32 em_te_qarn_editchanged();
    qint32 em_settle_fare_qarn_editchanged();
    qint32 em_back_qarn_editchanged();
    qint32 em_face_fare_qarn_editchanged();
    qint32 em_rate_qarn_editchanged();
    qint32 sle_carriers_qarn_editchanged();
    qint32 sle_seg_qarn_editchanged();
    qint32 em_ts_modified();
    qint32 em_te_modified();
    qint32 sle_cmt_modified();
    qint32 em_face_fare_modified();
    qint32 em_rate_modified();
    qint32 sle_carriers_modified();
    qint32 sle_seg_modified();
    qint32 em_settle_fare_modified();
    qint32 em_back_modified();

    // Take period (w_settle_fang.cpp) and company panel
    // (w_settle_fang_company.cpp).
    qint32 em_ds_qarn_editchanged();
    qint32 em_de_qarn_editchanged();
    qint32 em_ds_modified();
    qint32 em_de_modified();
    void applyCompanyRule();
    qint32 ddlb_2_selectionchanged(int index);
    void cb_cono_clicked();
    void cb_co_check_clicked();

    // Retrieval by range and save (w_settle_fang_save.cpp): what 保存 and
    // closing save, 1 changes in dw_1 (its pending entry accepted, -1
    // refused), 0 none or no connection; the save itself, 1 stored.
    void cb_check_clicked();
    void cb_save_clicked();
    qint32 of_changes_pending() override;
    qint32 of_save_changes() override;

    // The grid's price and row checks (w_settle_fang_grid.cpp).
    qint32 dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint16 dw_1_qarn_before_update();
    // A row changed by another operator since the retrieval is told by the
    // save (finance/settlesheet.h fin_settle_changed).
    qint32 dw_1_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer, qint32 row);

    // The batch fill (its own file).
    void cb_fill_clicked();

private:
    void findControls();
    void bindEvents();
    void dw_1_constructor();
    finance::SettleRangePanel rangePanel() const;
    // The price step shared by the face fare and the rate: `face` and
    // `rate` as they will stand in the row.
    void offerPrice(long row, const rt::Value& face, const rt::Value& rate);
    QString is_changed;  // the ticket number of a row changed since the retrieval
};
