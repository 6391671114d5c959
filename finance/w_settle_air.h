// The airline settlement sheet w_settle_air ("航空结算及后返", layout
// w_settle_air.yaml), opened from the main menu's "航空结算及后返" (its
// catalogue row's rights check runs as it opens). It records, per stock
// ticket of one stock code and number range, the price and rate settled with
// the airline, whether it is settled, the airline's back-rebate and whether
// it came back, and a remark.
//
// Inputs: ddlb_1 (the stock codes, sharedkit/ticketcodes.h), em_min and
// em_max. cb_check is enabled exactly when both numbers are filled (trimmed
// text not empty) and a code is current, judged at each choice in the list
// and each change of a number; em_min's and em_max's text is copied into the
// fill range em_ts / em_te at each change. Confirming the list moves to
// em_min, a filled em_min to em_max, a filled em_max to cb_check.
//
// 检索 (cb_check) stores the code and both trimmed numbers in is_pzh,
// is_phmin, is_phmax first, then refuses with "错误信息": no stock code
// behind the current item ("请选择票证号"), then the range rules of
// sharedkit/ticketrange.h (no limit on the count); then lists dw_1
// (dw_settle_tkt_no: the code's rows within the range and of its width,
// every status), disables itself and enables 保存. A refused press keeps the
// rows listed before.
//
// Pricing (dw_1's qarn_after_itemchanged): an edited face fare F or rate R
// (the typed text trimmed; no number reads 0) that is 0 asks "面价为 0 或面价
// 中含非数值字符?" / "结算扣率为 0 或扣率中含非数值字符?" (是/否, 否 the
// default; 否 rejects the edit). Otherwise, with the other factor of the row
// neither null nor 0, P = F x (1 - R) rounded half away from zero to cents
// (finance/settleprice.h):
// a settle price of exactly 0 becomes P silently; a null or other one asks
// "是否将计算结果填入结算价" (否 the default); a P too large for the column is
// refused under "错误信息" in the grid's words (finance/settlesheet.h) and not
// set. tkt_status is shown only.
//
// 保存 (cb_save) and closing with unsaved changes: the pending cell edit is
// accepted; nothing changed writes, asks and logs nothing; the framework's
// save question ("否" and "取消" write nothing; closing, 否 closes and 取消
// stays, framework/windows/qarn_w_main.h). Then one rt::TransactionScope
// on sqlca: the holds before any write (sk_hold_sales: the rows' sales with
// their sets, then the stock rows), the changed rows, shown and filtered,
// each UPDATE by tkt_id comparing the status and the changed columns as
// read; the money rule on them; one "ASET" history line per row written (the
// operator, no second operator); one commit whose result is checked. Any
// failure rolls all of it back and is reported, a row changed by someone
// else ("票号 <number> 已被他人修改，本次结算未保存，请重新检索！！") and a
// busy database (its one sentence) in the system's words, failed holds as
// dw_1's database-error box naming the statement that ran
// (sharedkit/savefailure.h);
// the edits stay on screen, 保存 enabled. Only after the commit: the rows'
// flags reset, "保存成功！", 保存 disabled.
//
// 填入 (cb_fill): the batch fill of finance/settlefill.h over the range
// em_ts .. em_te with the settle price em_settle_fare (and 已结算/未结算)
// and the airline rebate em_back (and 已返/未返), the remark always; enabled
// by its inputs: edits of em_ts, em_te look at those two and the settle
// price, edits of em_settle_fare, em_back at all four. A completed fill
// disables 填入 and enables 保存. The remark sle_cmt takes at most what the
// grid's remark cells take (255 characters and their edit limit, 255
// bytes), a paste keeping what fits (framework/controls/qarn_editcolumn.h).
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_rb.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/w_main.h"
#include "runtime/decimal.h"

#include <QPointer>

namespace rt::ui {
class DwObjectRef;
}
namespace finance {
struct SettleRangePanel;
}

class w_settle_air : public w_main {
    Q_OBJECT
public:
    explicit w_settle_air(QObject* parent = nullptr);

    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();

    // What 保存 and closing save (above): 1 changes in dw_1 (its pending
    // entry accepted, -1 refused), 0 none or no connection; the save
    // itself, "保存成功！" and 保存 off after it, 1 stored.
    qint32 of_changes_pending() override;
    qint32 of_save_changes() override;

    void dw_1_constructor();
    qint32 dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    // A row changed by another operator since the retrieval is told by the
    // save (finance/settlesheet.h fin_settle_changed).
    qint32 dw_1_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer, qint32 row);
    qint32 ddlb_1_selectionchanged(int index);
    qint32 ddlb_1_modified();
    qint32 em_min_qarn_editchanged();
    qint32 em_min_modified();
    qint32 em_max_qarn_editchanged();
    qint32 em_max_modified();
    void cb_check_clicked();
    void cb_save_clicked();
    qint32 em_ts_qarn_editchanged();
    qint32 em_te_qarn_editchanged();
    qint32 em_settle_fare_qarn_editchanged();
    qint32 em_back_qarn_editchanged();
    qint32 em_ts_modified();
    qint32 em_te_modified();
    qint32 em_settle_fare_modified();
    qint32 em_back_modified();
    void cb_fill_clicked();

    // The code behind ddlb_1's current item ("" when none or null).
    QString of_chosen_code() const;

    // Instance variables.
    QPointer<n_ds> ids_pzh1;
    rt::Decimal id_dis = 350;
    QString is_pzh;
    QString is_phmin;
    QString is_phmax;

    // Controls.
    QPointer<u_ddlb> ddlb_1;
    QPointer<u_em> em_min;
    QPointer<u_em> em_max;
    QPointer<u_cb> cb_check;
    QPointer<u_cb> cb_save;
    QPointer<u_dw> dw_1;
    QPointer<u_em> em_ts;
    QPointer<u_em> em_te;
    QPointer<u_em> em_settle_fare;
    QPointer<u_sle> sle_cmt;
    QPointer<u_rb> rb_y;
    QPointer<u_rb> rb_n;
    QPointer<u_cb> cb_fill;
    QPointer<u_rb> rb_back_y;
    QPointer<u_rb> rb_back_n;
    QPointer<u_em> em_back;

private:
    finance::SettleRangePanel rangePanel() const;
    void fillRule(bool withBack);
    QString is_changed;  // the ticket number of a row changed since the retrieval
    qint32 priceRule(long row, bool faceEdited, const QString& data);
};
