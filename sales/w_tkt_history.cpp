/*
 * Shows ticket sales as three chained lists and lets the operator choose which sales fill the
 * first. A query, by period or by ticket, touches only dw_1; its current row then supplies the
 * keys for dw_2, and dw_2's row those for dw_3. The ticket query takes two steps: a lookup store
 * turns code and number into a flow_id, and that flow_id selects the sale. The constructors find
 * the controls and bind the events, and open then fills the period and runs the first query. A
 * null tab_1 marks a sheet whose controls were not all found, and the queries and the layout then
 * do nothing.
 */
#include "sales/w_tkt_history.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_unreachable.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "sharedkit/queryperiod.h"
#include "sharedkit/reportquery.h"
#include "sharedkit/tabpages.h"
#include "sharedkit/ticketcodes.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

RT_REGISTER_CLASS(u_tkt_history)
RT_REGISTER_CLASS(w_tkt_history)

namespace {

// The two objects dw_1 can hold. They differ in their retrieve arguments, a start and an end
// against one flow_id, so each query compares dataObject() with its own name before it retrieves.
const QString kHistorySaledByPeriod = QStringLiteral("dw_tkt_saled_ask_dt");
const QString kHistorySaledByFlow = QStringLiteral("dw_tkt_saled_ask_flow_id");

// A list of the history tab: bound to sqlca, nothing inserted or saved,
// the query services on, linked by retrieve to `detail` on `keys`.
void historyList(u_dw* dw, bool allowDelete, u_dw* detail, const QStringList& keys)
{
    dw->of_settransobject(sqlca.data());
    dw->of_set_allowinsert(false);
    dw->of_set_allowupdate(false);
    dw->of_set_allowdelete(allowDelete);
    dw->of_set_colselectsvr(true);
    dw->of_set_dropdownsearchsvr(true);
    dw->of_set_filtersvr(true);
    dw->of_set_printpreviewsvr(true);
    dw->of_set_printsvr(true);
    dw->of_set_sortsvr(true);
    dw->of_set_rowselectsvr(true);
    dw->of_set_insertscrollto(true);
    dw->of_set_linkagesvr(true);
    // Without a linkage service the list stays unlinked. A list with a detail becomes a master;
    // the last in the chain only gets the row focus indicator. The keys are passed twice because
    // the columns have the same names on both sides.
    if (n_cst_dwsvr_linkage* link = dw->inv_linkage) {
        if (detail) {
            link->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);
            link->of_linkto(detail, keys, keys);
        } else {
            link->of_set_setrowfocusindicator(true);
        }
    }
    dw->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
}

}  // namespace

// The tab --------------------------------------------------------------------------------

u_tkt_history::u_tkt_history(QObject* parent) : u_tab(parent)
{
    // The order counts: tabpage_1 already exists and gets its own controls first, then the tab's
    // layout brings the other two pages. The first failure skips the rest and leaves dw_1 null.
    if (!tabpage_1 || tabpage_1->createControls(QStringLiteral("u_tkt_history_tabpage_1")) != 1
        || createControls(QStringLiteral("u_tkt_history")) != 1)
        return;  // reported as a system error; the sheet shows empty pages
    tabpage_2 = control<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
    tabpage_3 = control<rt::ui::TabPage>(QStringLiteral("tabpage_3"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    dw_3 = control<u_dw>(QStringLiteral("dw_3"));
    if (!tabpage_2 || !tabpage_3 || !dw_1 || !dw_2 || !dw_3) {
        // All three are cleared together, so the sheet can judge the whole tab by testing dw_1
        // alone.
        dw_1 = dw_2 = dw_3 = nullptr;
        return;
    }
    rt::bindEvent(tabpage_1, QStringLiteral("qarn_resize"), this, &u_tkt_history::tabpage_1_qarn_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("resize"), this, &u_tkt_history::tabpage_2_resize);
    rt::bindEvent(tabpage_3, QStringLiteral("resize"), this, &u_tkt_history::tabpage_3_resize);
    rt::bindEvent(dw_1, QStringLiteral("rowfocuschanged"), this, &u_tkt_history::dw_1_rowfocuschanged);
    rt::bindEvent(dw_2, QStringLiteral("rowfocuschanged"), this, &u_tkt_history::dw_2_rowfocuschanged);
    // The chain, with numbers: a dw_1 row with flow_id 812 reads the dw_2 entries of 812; the
    // entry with sub_id 2 then reads the dw_3 segments of 812 and 2. dw_3 has no detail, hence the
    // null and the empty key list.
    historyList(dw_1, true, dw_2, {QStringLiteral("flow_id")});
    historyList(dw_2, true, dw_3, {QStringLiteral("flow_id"), QStringLiteral("sub_id")});
    historyList(dw_3, false, nullptr, {});
}

void u_tkt_history::ue_resize(int page)
{
    rt::ui::TabPage* const pages[] = {tabpage_1, tabpage_2, tabpage_3};
    u_dw* const lists[] = {dw_1, dw_2, dw_3};
    // The range is tested before the page number, less one, is used as an index. A page can be
    // null when the constructor gave up early.
    if (page < 1 || page > 3 || !pages[page - 1])
        return;
    sk_fill_page(lists[page - 1], pages[page - 1]->width(), pages[page - 1]->height());
}

qint32 u_tkt_history::tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight)
{
    // The page's own resize handling runs first, so the list is fitted to the page as that leaves
    // it.
    tabpage_1->qarn_resize(sizetype, newwidth, newheight);
    ue_resize(1);
    return 0;
}

qint32 u_tkt_history::tabpage_2_resize(quint32, int, int)
{
    ue_resize(2);
    return 0;
}

qint32 u_tkt_history::tabpage_3_resize(quint32, int, int)
{
    ue_resize(3);
    return 0;
}

// Without a current row (the last row taken out of the view) the pages
// below keep what they show.
qint32 u_tkt_history::dw_1_rowfocuschanged(qint32 currentrow)
{
    if (currentrow > 0)
        dw_1->rowfocuschanged(currentrow);
    return 0;
}

// The same guard as for dw_1, one level down: without a current entry dw_3 is left alone.
qint32 u_tkt_history::dw_2_rowfocuschanged(qint32 currentrow)
{
    if (currentrow > 0)
        dw_2->rowfocuschanged(currentrow);
    return 0;
}

// The sheet ------------------------------------------------------------------------------

w_tkt_history::w_tkt_history(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_tkt_history")) != 1)
        return;  // reported as a system error; the sheet opens empty
    tab_1 = control<u_tkt_history>(QStringLiteral("tab_1"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    em_tkt_no = control<u_em>(QStringLiteral("em_tkt_no"));
    em_s = control<u_em>(QStringLiteral("em_s"));
    em_e = control<u_em>(QStringLiteral("em_e"));
    cb_check = control<u_cb>(QStringLiteral("cb_check"));
    cb_check_dt = control<u_cb>(QStringLiteral("cb_check_dt"));
    if (!tab_1 || !tab_1->dw_1 || !ddlb_1 || !em_tkt_no || !em_s || !em_e || !cb_check || !cb_check_dt) {
        // Clearing tab_1 is the one signal for a damaged layout: open, ue_resize, firstList and
        // cb_check_clicked all test it and return.
        tab_1 = nullptr;
        return;
    }
    // The stock codes, read once for the life of the sheet.
    ids_pzh1 = sk_fill_ticket_codes(this, ddlb_1);
    cb_check->setEnabled(false);
    cb_check_dt->setEnabled(false);
    // Bound only after every control was found, because the handlers use the controls without
    // testing them.
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &w_tkt_history::ddlb_1_selectionchanged);
    rt::bindEvent(ddlb_1, QStringLiteral("modified"), this, &w_tkt_history::ddlb_1_modified);
    rt::bindEvent(em_tkt_no, QStringLiteral("qarn_editchanged"), this, &w_tkt_history::em_tkt_no_qarn_editchanged);
    rt::bindEvent(em_tkt_no, QStringLiteral("modified"), this, &w_tkt_history::em_tkt_no_modified);
    rt::bindEvent(em_s, QStringLiteral("qarn_editchanged"), this, &w_tkt_history::em_s_qarn_editchanged);
    rt::bindEvent(em_s, QStringLiteral("modified"), this, &w_tkt_history::em_s_modified);
    rt::bindEvent(em_e, QStringLiteral("qarn_editchanged"), this, &w_tkt_history::em_e_qarn_editchanged);
    rt::bindEvent(em_e, QStringLiteral("modified"), this, &w_tkt_history::em_e_modified);
    rt::bindEvent(cb_check, QStringLiteral("clicked"), this, &w_tkt_history::cb_check_clicked);
    rt::bindEvent(cb_check_dt, QStringLiteral("clicked"), this, &w_tkt_history::cb_check_dt_clicked);
}

qint32 w_tkt_history::open()
{
    w_main::open();
    if (!tab_1)
        return 0;
    const std::optional<sk_period> period = sk_default_period();
    if (!period) {
        close();
        return 0;
    }
    // The boxes must be filled before the query, which reads the period back from them and not
    // from this variable. On server day 10 March they show 3 March 00:00 and 10 March 23:59.
    sk_show_period(em_s, em_e, *period);
    ue_retrieve_dt();
    // Only the ticket query needs this store. If it cannot be created the sheet still works by
    // period, and cb_check_clicked treats the lookup as failed.
    ids_tkt_from_ticket = rt::create<n_ds>();
    if (ids_tkt_from_ticket) {
        // The sheet owns the store, so it goes with the sheet even if closequery never ran.
        ids_tkt_from_ticket->setParent(this);
        ids_tkt_from_ticket->setDataObject(QStringLiteral("dw_tkt_find_from_ticket_for_ds"));
        ids_tkt_from_ticket->of_settransobject(sqlca.data());
    }
    return 0;
}

qint32 w_tkt_history::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_tkt_history::ue_resize()
{
    if (!tab_1)
        return;
    // With ld_dis at 250, a work area 3000 by 2000 gives a tab of 2980 by 1740, which leaves 10
    // units free at the sides and the foot.
    tab_1->move(10, ld_dis);
    tab_1->setSize(workSpaceWidth() - 20, workSpaceHeight() - ld_dis - 10);
}

qint32 w_tkt_history::closequery()
{
    // A refusal by the base keeps the sheet open, so the lookup store must survive it.
    if (w_main::closequery() == 1)
        return 1;
    // The QPointer turns null here, so a second call deletes nothing.
    delete ids_tkt_from_ticket.data();
    return 0;
}

QDateTime w_tkt_history::periodStart() const { return sk_minute_start(em_s ? em_s->data() : rt::Value()); }

// The box shows minutes: the period runs to the end of the minute shown
// (23:59 is 23:59:59.999), so no sale made within that minute is left out.
QDateTime w_tkt_history::periodEnd() const { return sk_minute_end(em_e ? em_e->data() : rt::Value()); }

void w_tkt_history::ue_retrieve_dt()
{
    u_dw* dw = firstList();
    if (!dw)
        return;
    const QDateTime start = periodStart();
    const QDateTime end = periodEnd();
    // Tested before dw_1 is touched: a refused period leaves its object and its rows in place.
    if (!start.isValid() || !end.isValid()) {
        of_messagebox(QStringLiteral("错误信息"), QStringLiteral("检索时间错误！！"));
        return;
    }
    // The object is changed only after a ticket query left the other one. The new object needs its
    // own binding to sqlca before the retrieve.
    if (dw->dataObject() != kHistorySaledByPeriod) {
        dw->setDataObject(kHistorySaledByPeriod);
        dw->of_settransobject(sqlca.data());
    }
    dw->of_retrieve(rt::Value(start), rt::Value(end));
}

void w_tkt_history::ue_retrieve_flow_id(qint32 al_flow_id)
{
    u_dw* dw = firstList();
    if (!dw)
        return;
    // The reverse switch of ue_retrieve_dt; a second ticket query in a row keeps the object and
    // only retrieves again.
    if (dw->dataObject() != kHistorySaledByFlow) {
        dw->setDataObject(kHistorySaledByFlow);
        dw->of_settransobject(sqlca.data());
    }
    dw->of_retrieve(rt::Value(al_flow_id));
}

void w_tkt_history::ticketRule()
{
    // Index 0 means that no list item is current. The length of the number is not judged here but
    // on the click, so a single digit already enables the button.
    cb_check->setEnabled(!rt::trim(em_tkt_no->text()).isEmpty() && ddlb_1->of_get_currentindex() > 0);
}

void w_tkt_history::periodRule()
{
    cb_check_dt->setEnabled(!rt::trim(em_s->text()).isEmpty() && !rt::trim(em_e->text()).isEmpty());
}

qint32 w_tkt_history::ddlb_1_selectionchanged(int index)
{
    // The qualified call runs exactly the qarn_u_ddlb handling, whatever a derived class
    // overrides. It comes before ticketRule, which asks the list for its current index.
    ddlb_1->qarn_u_ddlb::selectionchanged(index);
    ticketRule();
    return 0;
}

qint32 w_tkt_history::ddlb_1_modified()
{
    ddlb_1->qarn_u_ddlb::modified();
    em_tkt_no->setFocus();
    return 0;
}

qint32 w_tkt_history::em_tkt_no_qarn_editchanged()
{
    ticketRule();
    return 0;
}

qint32 w_tkt_history::em_tkt_no_modified()
{
    cb_check->setFocus();
    return 0;
}

qint32 w_tkt_history::em_s_qarn_editchanged()
{
    periodRule();
    return 0;
}

qint32 w_tkt_history::em_s_modified()
{
    em_e->setFocus();
    return 0;
}

qint32 w_tkt_history::em_e_qarn_editchanged()
{
    periodRule();
    return 0;
}

qint32 w_tkt_history::em_e_modified()
{
    cb_check_dt->setFocus();
    return 0;
}

qint32 w_tkt_history::cb_check_clicked()
{
    if (!tab_1)
        return 0;
    rt::Value code;
    // The list index serves as the row number in the store behind the list: item 3 takes air_code3
    // from row 3.
    if (ddlb_1->inv_datastoreinsert)
        code = ddlb_1->inv_datastoreinsert->of_get_dsanyvalue(QStringLiteral("air_code3"),
                                                              ddlb_1->of_get_currentindex());
    const QString number = rt::trim(em_tkt_no->text());
    // Counted after trimming, so seven digits and a blank are refused.
    if (number.size() < 8) {
        cb_check->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("票号至少八位！！"));
        return 0;
    }
    // A missing store counts as -1 and so ends in the same branch as a failed retrieve.
    const long count = ids_tkt_from_ticket
                           ? ids_tkt_from_ticket->of_retrieve(rt::Value(code.toString()), rt::Value(number))
                           : -1;
    if (count == 0) {
        cb_check->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("本机票不在本票库中？"));
        return 0;
    }
    if (count > 1) {
        cb_check->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("请检查票号位数？"));
        return 0;
    }
    if (count < 0) {
        // A failed lookup is told as one without a result, unless it failed
        // on a server out of reach (told already, nothing of the ticket);
        // the pages stay.
        if (!qarn_failed_unreachable(ids_tkt_from_ticket ? ids_tkt_from_ticket->transObject() : nullptr))
            cb_check->of_messagebox(QStringLiteral("错误信息"),
                                    QStringLiteral("请检查票号，\r\n如再出现该提示，请重起本系统!!"));
        return 0;
    }
    // The tests above leave only a count of 1, so row 1 is the one match.
    const rt::Value flow = ids_tkt_from_ticket->getItem(1, QStringLiteral("flow_id"));
    if (!flow.isNull() && flow.toLong() != 0)
        ue_retrieve_flow_id(flow.toLong());
    // Goes off even when the flow_id was null or 0 and no sale was read. The next edit of the
    // number or change of the list item runs ticketRule, which can switch it on again.
    cb_check->setEnabled(false);
    return 0;
}

qint32 w_tkt_history::cb_check_dt_clicked()
{
    ue_retrieve_dt();
    // ue_retrieve_dt does not report a refusal, so the button goes off either way; an edit in
    // either period box brings it back through periodRule while both hold text.
    cb_check_dt->setEnabled(false);
    return 0;
}
