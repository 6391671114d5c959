// The sale history sheet w_tkt_history ("机票历史查询", layout w_tkt_history.yaml)
// and its tab u_tkt_history (u_tkt_history.yaml, u_tkt_history_tabpage_1.yaml).
// The main menu opens it by class name; it only reads.
//
// The tab: three read-only pages, each list over its whole page, chained
// master to detail by retrieve:
//   tabpage_1 "当前票面信息"   dw_1  sale records (dw_tkt_saled_ask_dt, or
//                                   dw_tkt_saled_ask_flow_id after a ticket
//                                   query);
//   tabpage_2 "机票历史信息"   dw_2  the history entries of dw_1's current
//                                   row (dw_tkt_history_ask_flow_id, by flow_id);
//   tabpage_3 "票面信息--航段" dw_3  the segments of dw_2's current entry
//                                   (dw_tkt_history_ask_seg_flow_id, by flow_id
//                                   and sub_id).
// A list whose retrieve finds no row leaves the pages below it as they
// were. Insert and update are off on all three; dw_1 and dw_2 allow the
// pop-up's row delete, which only takes the row out of the view (nothing on
// the pages is ever saved). Every cell is read-only, whatever object dw_1
// holds. The lists carry column selection, drop-down search, filter, print
// preview, print, sort and row selection.
//
// The sheet: the ticket row (ddlb_1 stock codes from dw_pzh_for_ddlb,
// em_tkt_no ten digits, cb_check) and the period row (em_s, em_e shown to
// the minute, cb_check_dt) above tab_1, which the layout rule keeps at x 10,
// y 250, the work area's width less 20 and its height less 260 (no bound).
//   open: the period is the server day (of_get_dt) less seven days at 00:00
//     to the server day at 23:59 (read to 23:59:59.999), read at once into
//     dw_1; a start day that cannot be computed closes the sheet silently.
//   ue_retrieve_dt: the period boxes read as dates with times, the start at
//     its minute's first second, the end at its minute's last moment
//     (hh:mm:59.999, so no sale of the end's minute is left out); either box
//     without a valid value: "错误信息" / "检索时间错误！！", nothing read.
//     dw_1 takes dw_tkt_saled_ask_dt when it holds the other object.
//   cb_check: the code in the row behind the current list item and the
//     trimmed number; fewer than 8 characters: "票号至少八位！！". The stock
//     rows of that code and number (dw_tkt_find_from_ticket_for_ds, bound
//     values, validity and state not tested): none "本机票不在本票库中？",
//     more than one "请检查票号位数？", a failed lookup (null or negative
//     count) "请检查票号，\r\n如再出现该提示，请重起本系统!!", but nothing
//     more than the server's one message when it failed on a server out of
//     reach (framework/app/qarn_unreachable.h); each stops with the pages
//     and the button as they were. Otherwise the sale of the
//     row's flow_id is shown (ue_retrieve_flow_id; none when null or 0)
//     and the button goes off. Messages come under "错误信息".
//   ue_retrieve_flow_id(flow_id): dw_1 takes dw_tkt_saled_ask_flow_id when
//     it holds the other object, and reads that sale.
// cb_check is on exactly while the trimmed number is not empty and a list
// item is current (judged on the list's selectionchanged and the number's
// qarn_editchanged); cb_check_dt exactly while both period boxes hold text
// (judged on their qarn_editchanged); both start off, and each goes off
// after its query (cb_check_dt even when the period was refused). Enter
// after an edit moves the focus: list to number, number to cb_check, start
// to end, end to cb_check_dt. Closing asks nothing and writes nothing.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_tab.h"
#include "framework-ext/w_main.h"
#include "runtime/ui/tabs.h"

#include <QDateTime>
#include <QPointer>

class u_tkt_history : public u_tab {
    Q_OBJECT
public:
    explicit u_tkt_history(QObject* parent = nullptr);

    qint32 tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_2_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_3_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 dw_1_rowfocuschanged(qint32 currentrow);
    qint32 dw_2_rowfocuschanged(qint32 currentrow);

    // The list on page `page` (1 to 3) over the whole of its page.
    void ue_resize(int page);

    rt::ui::TabPage* tabpage_2 = nullptr;
    rt::ui::TabPage* tabpage_3 = nullptr;
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;
    u_dw* dw_3 = nullptr;
};

class w_tkt_history : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_history(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE qint32 closequery() override;
    Q_INVOKABLE void ue_resize();
    Q_INVOKABLE void ue_retrieve_dt();
    Q_INVOKABLE void ue_retrieve_flow_id(qint32 al_flow_id);

    qint32 ddlb_1_selectionchanged(int index);
    qint32 ddlb_1_modified();
    qint32 em_tkt_no_qarn_editchanged();
    qint32 em_tkt_no_modified();
    qint32 em_s_qarn_editchanged();
    qint32 em_s_modified();
    qint32 em_e_qarn_editchanged();
    qint32 em_e_modified();
    qint32 cb_check_clicked();
    qint32 cb_check_dt_clicked();

    // The period as ue_retrieve_dt reads it; invalid when a box holds none.
    QDateTime periodStart() const;
    QDateTime periodEnd() const;

    int ld_dis = 250;
    QPointer<n_ds> ids_pzh1;
    QPointer<n_ds> ids_tkt_from_ticket;

    QPointer<u_tkt_history> tab_1;
    QPointer<u_ddlb> ddlb_1;
    QPointer<u_em> em_tkt_no;
    QPointer<u_em> em_s;
    QPointer<u_em> em_e;
    QPointer<u_cb> cb_check;
    QPointer<u_cb> cb_check_dt;

private:
    void ticketRule();
    void periodRule();
    u_dw* firstList() const { return tab_1 ? tab_1->dw_1 : nullptr; }
};
