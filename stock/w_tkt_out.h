// The ticket issue and return sheet w_tkt_out ("票证领用及空票返回", layout
// w_tkt_out.yaml), opened from the main menu's "票证领用".
//
// Lists: 检索 (cb_1) lists the stock rows of a code and number range in the
// waiting list dw_1 and its hidden twin dw_take_update (dw_tkt_take, every
// state) and empties the issued list dw_2; 检索 (cb_check) lists a range in
// the return list dw_3 and its twin dw_take_back_update (dw_tkt_take_back)
// and narrows the range's number edits to the first and last number found.
// Both refuse a range as the stock sheets do ("请选择票证号", then the rules
// of sharedkit/ticketrange.h). The operator may delete, filter and sort the
// visible lists; an action reads the visible rows in the order shown and
// saves only the twin, never the list.
//
// Self-use issue (cb_2): enabled when a department and a taker are chosen
// and the waiting list has rows, and checked again when clicked. Every
// listed row must be in status "I" (either case): the first other one,
// an empty or null status included, is named ("票号：code-number状态错！！")
// and nothing changes. Each listed row is matched to its twin by code and
// number through a map built once; a listed ticket missing from the twin
// is refused the same way. After the question ("机票张数：n ... 是否确定领
// 票？" naming the listed rows, whatever code or numbers the inputs hold by
// then: listedRange; 取消 by default) the twin's rows get status "N", the department,
// the taker, the operator, one server time read once for the run and the
// remark; dw_2 shows them (without the remark). The twin's UPDATEs, which
// compare the status as read, one "NSELF" history line per ticket and one
// checked commit form one rt::TransactionScope on sqlca: a ticket changed
// by someone else meanwhile, a failed history line or a failed commit
// rolls all of it back, is reported, reloads the twin and shows the
// waiting list's rows in dw_2 unchanged; nothing is issued twice.
//
// Release to a peer agency (cb_3, w_tkt_out_release.cpp): the same checks,
// question and save as the self-use issue, with the company of ddlb_5
// (status "N", category "T", co_no_take, the operator as emp_no_fang) and
// one "FANG" history line per ticket; "放票成功！" only after the commit.
// 公司查找 (cb_cono) opens the customer finder with the chosen company's
// number and chooses the item whose number equals its answer, compared as
// a value; a company that is no peer agency leaves the list as it was.
//
// Remarks: the issue remark mle_cmt_f (领票活动备注, the self-use issue's
// and the release's) and the return remark sle_1 (返回活动备注) take at
// most what the twins' tkt_live_cmt holds, 255 characters, a paste keeping
// what fits (framework/controls/qarn_editcolumn.h); a remark the save still
// refuses is named by its label ("数据项“领票活动备注”的内容太长，最多255个
// 字符！！").
//
// Layout: the top band is fixed; the two upper lists share the width by
// id_bl_v (st_vert) and the height below the band by id_bl1 (st_1); the
// return band follows st_1 and dw_3 takes the rest. Shares stay within
// 0..1 and a release never divides by a zero span. dw_1 and dw_2 keep the
// columns left of tkt_i_d in view when scrolled right.
#pragma once

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_horz.h"
#include "framework-ext/u_mle.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/u_vert.h"
#include "framework-ext/w_main.h"
#include "runtime/decimal.h"
#include "runtime/ui/controls.h"
#include "sharedkit/rangeinput.h"

#include <QPointer>
#include <optional>
#include <vector>

class w_tkt_out : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_out(QObject* parent = nullptr);
    ~w_tkt_out() override;

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();
    Q_INVOKABLE void ue_split_h();
    Q_INVOKABLE void qarn_new() {}

    // The value behind the chosen item of a list (null when none is chosen).
    static rt::Value listValue(u_ddlb* list, const QString& column);
    // The range line of an action's question for the rows `list` shows:
    // their code, then the lowest and the highest number
    // ("999-00001000 -- 999-00001004"), whatever the order shown.
    static QString listedRange(const u_dw* list);

    // The two ranges (sharedkit/rangeinput.h): the issue range (ddlb_1, em_min,
    // em_max governing cb_1) and the return range (ddlb_2, em_tick_no_s,
    // em_tick_no_e governing cb_check).
    TicketRangeInput irg_issue;
    TicketRangeInput irg_return;
    // The range the waiting list was read with (code, first, last number):
    // the twin is read again with it after a failed issue or release,
    // whatever the inputs hold by then.
    QString is_take_code;
    QString is_take_start;
    QString is_take_end;

    // Instance variables.
    rt::Decimal id_bl1 = rt::Decimal::fromParts(5, 1);   // upper lists' share of the height
    rt::Decimal id_bl_v = rt::Decimal::fromParts(5, 1);  // dw_1's share of the width
    QPointer<n_ds> ids_pzh1;
    QPointer<n_ds> ids_pzh2;
    QPointer<n_ds> ids_dept;
    QPointer<n_ds> ids_emp;
    QPointer<n_ds> ids_co_no_th;
    QPointer<n_ds> ids_tkt_status_log;

    // Controls, in the layout's order.
    u_st* st_3 = nullptr;
    u_dw* dw_1 = nullptr;
    u_st* st_2 = nullptr;
    rt::ui::GroupBox* gb_4 = nullptr;
    rt::ui::GroupBox* gb_3 = nullptr;
    u_gb* gb_1 = nullptr;
    u_cb* cb_1 = nullptr;
    u_em* em_min = nullptr;
    u_em* em_max = nullptr;
    u_ddlb* ddlb_1 = nullptr;
    u_dw* dw_3 = nullptr;
    u_cb* cb_check = nullptr;
    u_st* st_4 = nullptr;
    u_ddlb* ddlb_2 = nullptr;
    u_st* st_5 = nullptr;
    u_em* em_tick_no_s = nullptr;
    u_horz* st_1 = nullptr;
    u_st* st_7 = nullptr;
    u_cb* cb_del = nullptr;
    rt::ui::StaticText* st_text3 = nullptr;
    u_cb* cb_2 = nullptr;
    u_ddlb* ddlb_3 = nullptr;
    rt::ui::StaticText* st_6 = nullptr;
    u_em* em_tick_no_e = nullptr;
    u_st* st_9 = nullptr;
    rt::ui::StaticText* st_8 = nullptr;
    u_ddlb* ddlb_4 = nullptr;
    u_ddlb* ddlb_5 = nullptr;
    rt::ui::StaticText* st_10 = nullptr;
    u_cb* cb_3 = nullptr;
    u_cb* cb_cono = nullptr;
    u_dw* dw_2 = nullptr;
    u_vert* st_vert = nullptr;
    rt::ui::GroupBox* gb_2 = nullptr;
    u_dw* dw_take_update = nullptr;
    u_dw* dw_take_back_update = nullptr;
    u_sle* sle_1 = nullptr;
    rt::ui::StaticText* st_cmt_b = nullptr;
    u_mle* mle_cmt_f = nullptr;
    rt::ui::StaticText* st_11 = nullptr;

    // Splitters (w_tkt_out.cpp).
    qint32 st_1_qarn_mouseup(quint32 flags, int xpos, int ypos);
    qint32 st_vert_qarn_mouseup(quint32 flags, int xpos, int ypos);

    // The lists (w_tkt_out_lists.cpp).
    void cb_1_clicked();
    void cb_check_clicked();
    long dw_3_retrieveend(long rowcount);
    // The ranges' inputs: a list's button is enabled exactly when its code
    // is chosen and both numbers are filled; leaving an issue number edit
    // empties dw_1, any change of the return range empties dw_3.
    qint32 ddlb_1_selectionchanged(int index);
    qint32 em_min_qarn_editchanged();
    qint32 em_min_modified();
    qint32 em_max_qarn_editchanged();
    qint32 em_max_modified();
    qint32 ddlb_2_selectionchanged(int index);
    qint32 ddlb_2_qarn_editchanged();
    qint32 em_tick_no_s_qarn_editchanged();
    qint32 em_tick_no_s_modified();
    qint32 em_tick_no_e_qarn_editchanged();
    qint32 em_tick_no_e_modified();

    // The taker lists and the self-use issue (w_tkt_out_issue.cpp).
    qint32 ddlb_3_selectionchanged(int index);
    qint32 ddlb_4_selectionchanged(int index);
    qint32 ddlb_5_selectionchanged(int index);
    void cb_2_clicked();
    // Enables cb_2 exactly when a department and a taker are chosen and
    // the waiting list has rows; cb_3 when a company is chosen and the
    // waiting list has rows.
    bool applyIssueRule();
    bool applyReleaseRule();

    // The release to a peer agency (w_tkt_out_release.cpp): cb_3 hands the
    // listed tickets to the company of ddlb_5 (status "N", category "T",
    // the taker company, the operator, one server time, the remark) with
    // one "FANG" history line each; cb_cono finds the company with the
    // customer finder, matching its answer against the list by value.
    void cb_3_clicked();
    void cb_cono_clicked();
    // Shared by the self-use issue and the release (w_tkt_out_issue.cpp).
    // The twin row of each listed row in the order shown, every listed row
    // being in stock ("I" in either case) and found in dw_take_update by
    // code and number; nullopt after naming the first row that fails
    // ("票号：code-number状态错！！"), nothing changed.
    std::optional<std::vector<long>> of_match_take_twins();
    // Saves dw_take_update with one history line of subType per row of
    // ids_tkt_status_log (operators first and second) and one checked commit,
    // all in one transaction on sqlca. On any failure it rolls back, reports
    // (the control for the UPDATE, a box for a history line or the commit),
    // reads the twin again with the listed range and shows dw_1's rows in
    // dw_2 unchanged, and answers false.
    bool of_save_take(const QString& subType, const QString& first, const QString& second, const QString& code,
                      const QString& start, const QString& end);
    // The self-use issue and the release alike: the listed rows matched to
    // their twins (of_match_take_twins), the question with the range as
    // listed (取消 stops), then each listed row, shown in dw_2, and its twin
    // take `values` by column name, the operator as emp_no_fang and one
    // server time as dt_take, the twin also the remark as typed; saved by
    // of_save_take with subType lines (operators first and second). True
    // once committed (dw_1 emptied); false when refused, cancelled or failed.
    bool of_take(const QString& subType, const std::vector<std::pair<QString, rt::Value>>& values,
                 const QString& first, const QString& second);
    // dw_2 shows the waiting list's rows as they stand, with the names of
    // their taker, department and releasing operator.
    void of_show_listed();
    // The logged-in operator's number ("" without an application manager).
    static QString of_take_userid();

    // The blank-ticket return (w_tkt_out_back.cpp): cb_del's click, and
    // the save of the return twin with its "NBACK" lines in one
    // transaction (false: rolled back and reported).
    void cb_del_clicked();
    bool of_save_back();

private:
    void findControls();
    // The two ranges' inputs: code lists, number edits and their rules.
    void bindRangeInput();
    void fillList(u_ddlb* list, QPointer<n_ds>& store, const QString& dataObject);
    void setUpList(u_dw* dw, bool allowDelete);
};
