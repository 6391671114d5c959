/*
 * Records money collected on a sold ticket, or rewards paid out for it, as new entries shown
 * beside the ticket's face and its stored history. The check button finds the ticket, passes it
 * through sk_entry_gate and remembers its flow number and its count of take-backs; dw_3 then
 * gathers entries that receive a number and defaults on insertion. Saving holds the sale, repeats
 * the same gate with the entered amounts and commits everything as one transaction. A successful
 * lookup has to come first, because the entries and the lock both rely on il_flow_id.
 */
#include "finance/w_tkt_sk.h"

#include "finance/refundamounts.h"
#include "finance/refundsave.h"
#include "finance/w_cust_back.h"
#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework/app/qarn_unreachable.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "runtime/ui/windows.h"
#include "sharedkit/salemoney.h"
#include "sharedkit/savefailure.h"
#include "sharedkit/ticketcodes.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <algorithm>
#include <set>

RT_REGISTER_CLASS(w_tkt_sk)
RT_REGISTER_CLASS(w_cust_back)

namespace finance {

bool SaleAtEntry::takenBack() const { return sk_status_taken_back(status); }

// Finds the ticket by flow number within its sale. When it is not among the tickets, the defaults
// are returned with no ledger figures filled in.
SaleAtEntry sk_sale_at_entry(const std::vector<sk_sale_ticket>& sale, qint32 flow_id)
{
    SaleAtEntry at;
    const auto self = std::find_if(sale.begin(), sale.end(),
                                   [flow_id](const sk_sale_ticket& t) { return t.flow_id == flow_id; });
    if (self == sale.end())
        return at;
    at.sold = true;
    // The status belongs to the stock row; without one it keeps its default.
    if (self->in.has_stock)
        at.status = self->in.tkt_status;
    at.alone = sale.size() <= 1;
    // The ledger runs over all tickets passed in, so the amounts below are those of the whole sale
    // and not of this ticket alone.
    const sk_sale_ledger l = sk_ledger(sale);
    at.owing = l.owing();
    at.received = l.received;
    at.moneyBack = l.moneyBack;
    at.rewardsPaid = l.rewardsPaid;
    at.rewardsDueNow = l.rewardsDueNow;
    return at;
}

namespace {

// What was done to a ticket taken back, and whose the debt is.
QString doneTo(const SaleAtEntry& sale)
{
    // The callers ask this only for a ticket already taken back, which is why every status other
    // than R can be told as a void.
    return rt::upper(rt::trim(sale.status)) == QLatin1String("R") ? QStringLiteral("退票") : QStringLiteral("作废");
}
QString debtor(const SaleAtEntry& sale)
{
    return sale.alone ? QStringLiteral("客户") : QStringLiteral("该笔销售");
}

// A collection on a ticket taken back: above 0.00 each, no more in all than
// the sale owes.
QString owedOnlyRefusal(const SaleAtEntry& sale, std::span<const rt::Decimal> entries, const rt::Decimal& entered)
{
    // Each entry is tested by itself, so 120.00 and -20.00 are refused although they sum to an
    // owed 100.00. With no entries, as at the lookup, neither this test nor the next one refuses.
    if (std::any_of(entries.begin(), entries.end(), [](const rt::Decimal& d) { return d.sign() <= 0; }))
        return QStringLiteral("该机票已%1，收款金额必须大于 0.00（%2尚欠 %3 元），不能保存！！")
            .arg(doneTo(sale), debtor(sale), fin_money_text(sale.owing));
    // Owing 100.00, entries of 60.00 and 40.00 pass, while 60.00 and 50.00 are refused with their
    // total of 110.00.
    if (entered > sale.owing)
        return QStringLiteral("该机票已%1，本次收款合计（%2）超过%3尚欠金额（%4），不能保存！！")
            .arg(doneTo(sale), fin_money_text(entered), debtor(sale), fin_money_text(sale.owing));
    return {};
}

// Entries on a ticket that stands: a collection never brings what the sale
// received below what it paid back and the rewards it paid out; a reward
// payout never takes more than is due and not yet paid, nor brings the
// rewards paid below 0.00.
QString standingRefusal(const SaleAtEntry& sale, bool collection, const rt::Decimal& entered)
{
    if (collection) {
        const rt::Decimal after = sale.received + entered;
        // Only a negative total is tested, so money coming in passes. With 500.00 received, 300.00
        // paid back and 50.00 of rewards paid, -100.00 leaves 400.00 and passes; -200.00 leaves
        // 300.00, below 350.00, and is refused.
        if (entered.sign() < 0 && after < sale.moneyBack + sale.rewardsPaid)
            return QStringLiteral(
                       "本次收款合计（%1）后实收金额（%2）低于已退金额（%3）加已发奖励（%4），不能保存！！")
                .arg(fin_money_text(entered), fin_money_text(after), fin_money_text(sale.moneyBack),
                     fin_money_text(sale.rewardsPaid));
        return {};
    }
    const rt::Decimal after = sale.rewardsPaid + entered;
    // With 50.00 due and 30.00 already paid, 20.00 passes and 25.00 is refused because 55.00
    // exceeds 50.00.
    if (entered.sign() > 0 && after > sale.rewardsDueNow)
        return QStringLiteral("本次奖励合计（%1）超过尚未发放的奖励（%2），不能保存！！")
            .arg(fin_money_text(entered), fin_money_text(sale.rewardsNotPaid()));
    // Taking rewards back is limited by what was paid, not by what is due: with 30.00 paid, -30.00
    // passes and -40.00 is refused.
    if (entered.sign() < 0 && after.sign() < 0)
        return QStringLiteral("本次奖励合计（%1）后已发奖励（%2）低于 0.00，不能保存！！")
            .arg(fin_money_text(entered), fin_money_text(after));
    return {};
}

}  // namespace

// Rewards paid beyond what is due now read as 0.00 left, not as a negative rest: 50.00 due and
// 80.00 paid gives 0.00.
rt::Decimal SaleAtEntry::rewardsNotPaid() const { return std::max(rewardsDueNow - rewardsPaid, rt::Decimal()); }

// Returns the text that refuses the entries, or an empty string to admit them. The lookup calls it
// without entries to judge the ticket alone; the save calls it again with the entered amounts. The
// order of the tests decides which message is told when more than one applies.
QString sk_entry_gate(const SaleAtEntry& sale, bool collection, std::span<const rt::Decimal> entries)
{
    rt::Decimal entered;
    for (const rt::Decimal& d : entries)
        entered += d;
    const QString status = rt::upper(rt::trim(sale.status));
    if (sale.takenBack()) {
        // A ticket taken back still admits a collection while its sale owes money. A reward payout
        // on it is refused whatever the sale owes.
        if (collection && sale.sold && sale.owing.sign() > 0)
            return owedOnlyRefusal(sale, entries, entered);
        return status == QLatin1String("R") ? QStringLiteral("该机票已退过!!") : QStringLiteral("该机票已处理为'废票'");
    }
    if (status == QLatin1String("I"))
        return QStringLiteral("机票状态不对，\r\n现状态为'入库'");
    if (status == QLatin1String("N"))
        return QStringLiteral("机票状态不对，\r\n现状态为'空白票'");
    if (!sale.sold)
        return QStringLiteral("该机票没有做过票面信息录入！");
    return standingRefusal(sale, collection, entered);
}

QString sk_owing_notice(const SaleAtEntry& sale)
{
    return QStringLiteral("该机票已%1，%2尚欠 %3 元，本次收款不能超过此数。")
        .arg(doneTo(sale), debtor(sale), fin_money_text(sale.owing));
}

// Gives the lowest number from 1 up that neither store holds, so gaps are filled: 1 and 4 in the
// history with 2 among the entries gives 3. A missing store is skipped, and a row without a number
// reserves nothing.
qint32 sk_next_entry_id(const rt::dw::DataStore* history, const rt::dw::DataStore* entries)
{
    std::set<qint64> used;
    for (const rt::dw::DataStore* ds : {history, entries}) {
        if (!ds)
            continue;
        // Filtered rows are hidden but still hold their numbers, so leaving them out could hand
        // out a duplicate.
        for (rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
            const long rows = ds->rowCount(b);
            for (long r = 1; r <= rows; ++r) {
                const rt::Value v = ds->getItem(r, QStringLiteral("sk_id"), b);
                if (!v.isNull())
                    used.insert(v.toLong());
            }
        }
    }
    qint32 n = 1;
    while (used.count(n))
        ++n;
    return n;
}

}  // namespace finance

namespace {

// Turns a decimal size into whole units and keeps it from going below 0 when the workspace is too
// small.
int collectUnits(const rt::Decimal& d) { return qMax(0, int(d.rounded(0).toLongLong())); }

finance::SheetKind collectionKind()
{
    return {QStringLiteral("w_tkt_sk"), QStringLiteral("0"), QStringLiteral("收款"), rt::Icon::Exclamation};
}

}  // namespace

w_tkt_sk::w_tkt_sk(QObject* parent) : w_tkt_sk(collectionKind(), parent) { build(); }

// Only stores the kind and creates no controls; a class that starts from this constructor has to
// call build() itself.
w_tkt_sk::w_tkt_sk(finance::SheetKind kind, QObject* parent) : w_main(parent), kind_(std::move(kind)) {}

void w_tkt_sk::build()
{
    if (createControls(kind_.layout) != 1)
        return;  // reported as a system error
    initControls();
}

void w_tkt_sk::initControls()
{
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    em_min = control<u_em>(QStringLiteral("em_min"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    st_9 = control<u_st>(QStringLiteral("st_9"));
    st_5 = control<u_st>(QStringLiteral("st_5"));
    cb_check = control<u_cb>(QStringLiteral("cb_check"));
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    st_horz2 = control<u_horz>(QStringLiteral("st_horz2"));
    st_horz1 = control<u_horz>(QStringLiteral("st_horz1"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    dw_3 = control<u_dw>(QStringLiteral("dw_3"));
    st_1 = control<u_st>(QStringLiteral("st_1"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    cb_save = control<u_cb>(QStringLiteral("cb_save"));
    // st_9, st_5 and gb_1 are not required here. If one of the tested controls is missing, ready_
    // stays false, and open, the layout and the check button do nothing of their own.
    if (!dw_1 || !em_min || !ddlb_1 || !cb_check || !st_horz1 || !st_horz2 || !dw_2 || !dw_3 || !st_1 || !st_2
        || !cb_save)
        return;  // the sheet stays inert
    // The face: display only, with the services of its menu.
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_dropdownsearchsvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_settransobject(sqlca.data());
    for (u_dw* grid : {dw_2.data(), dw_3.data()}) {
        grid->of_settransobject(sqlca.data());
        grid->of_set_colselectsvr(true);
        grid->of_set_dropdownsearchsvr(true);
        grid->of_set_printpreviewsvr(true);
        grid->of_set_printsvr(true);
        grid->of_set_sortsvr(true);
    }
    dw_3->of_set_allowinsert(true);
    dw_3->of_set_allowupdate(true);
    dw_3->of_set_allowdelete(true);
    dw_3->of_set_insertscrollto(true);
    // ue_resize may shrink the labels, so their full height is kept here to let them grow back in
    // a larger window.
    labelHeight_ = st_1->height();
    ids_pzh1 = sk_fill_ticket_codes(this, ddlb_1);
    cb_check->setEnabled(false);
    cb_save->setEnabled(false);
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &w_tkt_sk::ddlb_1_selectionchanged);
    rt::bindEvent(em_min, QStringLiteral("qarn_editchanged"), this, &w_tkt_sk::em_min_qarn_editchanged);
    rt::bindEvent(em_min, QStringLiteral("modified"), this, &w_tkt_sk::em_min_modified);
    rt::bindEvent(cb_check, QStringLiteral("clicked"), this, &w_tkt_sk::cb_check_clicked);
    rt::bindEvent(cb_save, QStringLiteral("clicked"), this, &w_tkt_sk::cb_save_clicked);
    rt::bindEvent(dw_1, QStringLiteral("buttonclicked"), this, &w_tkt_sk::dw_1_buttonclicked);
    rt::bindEvent(dw_3, QStringLiteral("qarn_after_add"), this, &w_tkt_sk::dw_3_qarn_after_add);
    rt::bindEvent(dw_3, QStringLiteral("qarn_after_insert"), this, &w_tkt_sk::dw_3_qarn_after_insert);
    rt::bindEvent(st_horz1, QStringLiteral("qarn_mouseup"), this, &w_tkt_sk::st_horz1_qarn_mouseup);
    rt::bindEvent(st_horz2, QStringLiteral("qarn_mouseup"), this, &w_tkt_sk::st_horz2_qarn_mouseup);
    // Set last, so that a resize arriving during the setup finds ue_resize idle and does not touch
    // controls that are not there yet.
    ready_ = true;
}

qint32 w_tkt_sk::open()
{
    w_main::open();
    if (!ready_)
        return 0;
    // An empty row lets the face show its form before the first lookup.
    dw_1->insertRow(0);
    dw_2->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
    ids_get_flow_id = rt::create<n_ds>();
    if (ids_get_flow_id) {
        ids_get_flow_id->setParent(this);
        ids_get_flow_id->setDataObject(QStringLiteral("dw_get_tkt_id"));
        ids_get_flow_id->of_settransobject(sqlca.data());
    }
    // The list is filled once here; dw_3_qarn_after_insert later takes its first row as the
    // default payment of a new entry.
    idwc_payment = dw_3->getChild(QStringLiteral("payment_id"));
    if (idwc_payment) {
        idwc_payment->setTransObject(sqlca.data());
        qarn_retrieve_list(*idwc_payment);
    }
    // The operators' names of the new entries (dw_3 is never retrieved).
    if (rt::dw::DataStore* staff = dw_3->getChild(QStringLiteral("emp_no"))) {
        staff->setTransObject(sqlca.data());
        qarn_retrieve_list(*staff);
    }
    ue_resize();
    return 0;
}

qint32 w_tkt_sk::closequery()
{
    // A result of 1 keeps the sheet open, and an open sheet still needs the lookup store, so the
    // store is deleted only after this test.
    if (w_main::closequery() == 1)
        return 1;
    delete ids_get_flow_id.data();
    return 0;
}

qint32 w_tkt_sk::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_tkt_sk::ue_resize()
{
    if (!ready_)
        return;
    const int wsw = workSpaceWidth();
    const int wh = workSpaceHeight();
    // The height the three grids share: the workspace less the search bar, 10 units of margin and
    // two splitters of 16. If id_dis is 140 and the workspace 1182 high, 1000 remain, and shares
    // of 0.4 and 0.3 give the grids 400, 300 and 300.
    const rt::Decimal h = rt::Decimal(wh) - id_dis - 10 - 32;
    const int dis = collectUnits(id_dis);
    dw_1->move(10, dis);
    dw_1->setSize(qMax(0, wsw - 20), collectUnits(h * id_bl_h1));
    st_horz1->move(10, dw_1->y() + dw_1->height());
    st_horz1->setSize(qMax(0, dw_1->width() - st_1->width()), 16);
    // The ranges of the two bars overlap: for a workspace 1200 high and a search bar of 140 this
    // one ends at 660 while st_horz2 starts at 540. splitterReleased therefore has to keep them
    // apart.
    st_horz1->of_set_limit(500, qint32(wh * 2 / 3.0 - dis));
    st_1->move(10, st_horz1->y() + st_horz1->height() + 10);
    st_1->setSize(st_1->width(), qMax(0, qMin(labelHeight_, collectUnits(h * id_bl_h2) - 10)));
    dw_2->move(st_1->x() + st_1->width() + 10, st_horz1->y() + st_horz1->height());
    dw_2->setSize(qMax(0, wsw - st_1->width() - 30), collectUnits(h * id_bl_h2));
    st_horz2->move(10, dw_2->y() + dw_2->height());
    st_horz2->setSize(qMax(0, dw_1->width() - st_1->width()), 16);
    st_horz2->of_set_limit(qint32(wh / 3.0 + dis), wh - 300);
    st_2->move(10, st_horz2->y() + st_horz2->height() + 10);
    st_2->setSize(st_2->width(),
                  qMax(0, qMin(labelHeight_, collectUnits(h * (rt::Decimal(1) - id_bl_h1 - id_bl_h2)) - 10)));
    dw_3->move(st_2->x() + st_2->width() + 10, st_horz2->y() + st_horz2->height());
    dw_3->setSize(qMax(0, wsw - st_2->width() - 30), collectUnits(h * (rt::Decimal(1) - id_bl_h1 - id_bl_h2)));
}

void w_tkt_sk::splitterReleased(u_horz* bar)
{
    // The bar just released gives way and the other one stays. With st_horz2 at 600, dropping
    // st_horz1 at 500 moves it back to 400.
    if (st_horz2->y() - st_horz1->y() < 200) {
        if (bar == st_horz1)
            st_horz1->setY(st_horz2->y() - 200);
        else
            st_horz2->setY(st_horz1->y() + 200);
    }
    const rt::Decimal d = rt::Decimal(workSpaceHeight()) - id_dis - 32 - 10;
    // A workspace with no room for the grids keeps the last shares.
    if (d > rt::Decimal(0)) {
        const rt::Decimal zero(0), one(1);
        rt::Decimal h1 = (rt::Decimal(st_horz1->y()) - id_dis) / d;
        rt::Decimal h2 = (rt::Decimal(st_horz2->y()) - rt::Decimal(st_horz1->y())) / d;
        h1 = h1 < zero ? zero : (h1 > one ? one : h1);
        // The second share may take no more than the first one leaves, so the share of dw_3, which
        // is the rest, cannot turn negative: 0.7 and 0.5 become 0.7 and 0.3, leaving 0.
        h2 = h2 < zero ? zero : (h2 > one - h1 ? one - h1 : h2);
        id_bl_h1 = h1;
        id_bl_h2 = h2;
    }
    ue_resize();
}

qint32 w_tkt_sk::st_horz1_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    // The bar's own handler runs first; the shares are then worked out from where the bars stand.
    st_horz1->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    splitterReleased(st_horz1);
    return 0;
}

qint32 w_tkt_sk::st_horz2_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_horz2->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    splitterReleased(st_horz2);
    return 0;
}

// The list index counts from 1 and is also the row of the code in the list's data store. No
// current entry, no store and a null code all give an empty string.
QString w_tkt_sk::ticketCode() const
{
    const int index = ddlb_1->of_get_currentindex();
    if (index < 1 || !ddlb_1->inv_datastoreinsert)
        return QString();
    const rt::Value v = ddlb_1->inv_datastoreinsert->of_get_dsanyvalue(QStringLiteral("air_code3"), index);
    return v.isNull() ? QString() : v.toString();
}

// Also switches the button back on after a successful check, which turns it off: the next edit of
// the number or choice in the list comes through here.
void w_tkt_sk::inputRule()
{
    cb_check->setEnabled(!rt::trim(em_min->text()).isEmpty() && ddlb_1->of_get_currentindex() > 0);
}

qint32 w_tkt_sk::ddlb_1_selectionchanged(int index)
{
    ddlb_1->qarn_u_ddlb::selectionchanged(index);
    inputRule();
    return 0;
}

qint32 w_tkt_sk::em_min_qarn_editchanged()
{
    inputRule();
    return 0;
}

qint32 w_tkt_sk::em_min_modified()
{
    if (!rt::trim(em_min->text()).isEmpty())
        cb_check->setFocus();
    return 0;
}

void w_tkt_sk::showError(const QString& text) { cb_check->of_messagebox(QStringLiteral("错误信息"), text); }

// Entries hidden by a filter count as well, so they are neither dropped without a question nor
// left out of the save.
bool w_tkt_sk::holdsEntries() const { return dw_3->rowCount() + dw_3->filteredCount() > 0; }

qint32 w_tkt_sk::cb_check_clicked()
{
    if (!ready_)
        return 0;
    const QString number = rt::trim(em_min->text());
    if (number.size() < 8) {
        showError(QStringLiteral("票号至少八位！！"));
        return 0;
    }
    finance::TicketFound found;
    QString refusal;
    if (!finance::tl_find_ticket(ids_get_flow_id, ticketCode(), number, found, refusal)) {
        // A lookup that fails without a text ends here without a message from this sheet.
        if (!refusal.isEmpty())
            showError(refusal);
        return 0;
    }
    // The sale as it stands (what it owes), and the refunds and voids it
    // has had: the save refuses entries looked up before another one. A
    // read that fails (logged) admits nothing.
    const bool collection = kind_.kind == QLatin1String("0");
    finance::SaleAtEntry sale;
    std::vector<sk_sale_ticket> tickets;
    // Starts at 0 rather than empty, so a ticket without a sale goes on to the gate and gets its
    // refusal there; only a failed read leaves it without a value.
    std::optional<qint64> takeBacks = 0;
    if (found.flowId != 0 && rt::isValid(sqlca)) {
        takeBacks = sk_read_sale(*sqlca, found.flowId, tickets) == -1 ? std::nullopt
                                                                       : takeBackCount(*sqlca, tickets);
        sale = finance::sk_sale_at_entry(tickets, found.flowId);
    }
    // The lookup's own result replaces what the sale gave, because a ticket without a sale has no
    // entry in tickets and the gate still needs its status to tell I, N or a missing sale apart.
    sale.sold = found.flowId != 0;
    sale.status = found.tktStatus.isNull() ? QString() : found.tktStatus.toString();
    if (!takeBacks) {
        showError(QStringLiteral("读取销售记录失败！！"));
        return 0;
    }
    // No entries are passed, so only the ticket and its sale are judged at this point.
    refusal = finance::sk_entry_gate(sale, collection);
    if (!refusal.isEmpty()) {
        showError(refusal);
        return 0;
    }
    // Entries of another sale are never saved under this one.
    if (found.flowId != il_flow_id && holdsEntries()) {
        if (cb_check->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("本次输入尚未保存，是否放弃？"),
                                    rt::Icon::Question, rt::Button::YesNo, 2)
            != 1)
            return 0;
        dw_3->reset();
    }
    il_flow_id = found.flowId;
    // Refreshed on each admitted lookup, also for the same ticket, since the save compares its own
    // count with this one.
    takeBacksAtLookup_ = *takeBacks;
    if (sale.takenBack())
        cb_check->of_messagebox(QStringLiteral("提示信息"), finance::sk_owing_notice(sale));
    dw_1->of_retrieve(rt::Value(il_flow_id));
    dw_2->of_retrieve(rt::Value(il_flow_id));
    // Comes after il_flow_id is set, because the insert handler copies that number into the new
    // row.
    dw_3->triggerEvent(QStringLiteral("qarn_add"));
    cb_save->setEnabled(true);
    cb_check->setEnabled(false);
    return 0;
}

// Sends an appended row through the same defaults as an inserted one.
void w_tkt_sk::dw_3_qarn_after_add(qint32 row) { dw_3->triggerEvent(QStringLiteral("qarn_after_insert"), {row}); }

void w_tkt_sk::dw_3_qarn_after_insert(qint32 row)
{
    if (row < 1 || row > dw_3->rowCount())
        return;
    // A provisional number, free among the history as retrieved and the entries on screen. Another
    // operator may store the same one before this save, which renumberTakenEntries settles.
    dw_3->setItem(row, QStringLiteral("sk_id"),
                  rt::Value(finance::sk_next_entry_id(dw_2->dataStore(), dw_3->dataStore())));
    dw_3->setItem(row, QStringLiteral("emp_no"), rt::Value(finance::fin_operator()));
    dw_3->setItem(row, QStringLiteral("dt_sk"), rt::Value(of_get_dt()));
    dw_3->setItem(row, QStringLiteral("flow_id"), rt::Value(il_flow_id));
    dw_3->setItem(row, QStringLiteral("sk_lb"), rt::Value(kind_.kind));
    // With an empty payment list the column is left as it is.
    if (idwc_payment && idwc_payment->rowCount() >= 1)
        dw_3->setItem(row, QStringLiteral("payment_id"), idwc_payment->getItem(1, QStringLiteral("payment_id")));
}

// Writes the entries in one transaction and returns true only when the commit is known to have
// stored them. Each refusal passes through the failure helper and returns false, with the entries
// left in dw_3.
bool w_tkt_sk::storeEntries()
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return false;
    const QString word = kind_.word;
    const QString unsaved = QStringLiteral("本次%1未保存").arg(word);
    rt::TransactionScope scope(*tr);
    sk_save_failure failure(scope, *tr, unsaved, dw_3,
                            [this](const QString& text) { cb_save->of_messagebox(QStringLiteral("错误信息"), text); });
    const auto fail = [&](const QString& text) {
        failure.told(text);
        return false;
    };
    // A failure told with the server's reason (a busy database in its own
    // words).
    const auto failWhy = [&](const QString& text) {
        failure.why(text);
        return false;
    };
    // 1. The sale row first, with the rest of its conjunction set and their
    // stock rows: savers of one sale (or one set, whose money is counted
    // together) wait for each other here, before anything is written.
    static const QString lockSql = QStringLiteral("UPDATE tick_saled SET flow_id = flow_id WHERE flow_id = ?");
    QString held;
    if (sk_hold_sales(*tr, {il_flow_id}, {}, &held) != 1) {
        failure.held(held);
        return false;
    }
    if (tr->execute(lockSql, {rt::Value(il_flow_id)}) == -1) {
        of_log_sqlca_error(lockSql);
        return failWhy(QStringLiteral("读取销售记录失败，本次%1未保存！！\r\n").arg(word));
    }
    if (tr->sqlNRows() != 1)
        return fail(QStringLiteral("该机票的销售记录已不存在，本次%1未保存！！").arg(word));
    // Numbers another operator stored for this sale and kind since the
    // lookup: those entries take the lowest numbers still free.
    if (!renumberTakenEntries(*tr))
        return failWhy(QStringLiteral("读取%1记录失败，本次%1未保存！！\r\n").arg(word));
    // The gate again on the ticket and its sale as they stand now that the
    // sale is held: another clerk's refund, void or collection since the
    // lookup counts.
    std::vector<sk_sale_ticket> sale;
    if (sk_read_sale(*tr, il_flow_id, sale) == -1)
        return failWhy(QStringLiteral("读取销售记录失败，本次%1未保存！！\r\n").arg(word));
    const std::vector<rt::Decimal> entered = enteredAmounts();
    const QString refusal =
        finance::sk_entry_gate(finance::sk_sale_at_entry(sale, il_flow_id), kind_.kind == QLatin1String("0"), entered);
    if (!refusal.isEmpty())
        return fail(refusal);
    // A refund or void of the sale stored since the lookup was worked out
    // without these entries: they are entered again from a new lookup, so
    // each take-back keeps what it was paid toward as the sale's history
    // replays it.
    const std::optional<qint64> takeBacks = takeBackCount(*tr, sale);
    if (!takeBacks)
        return failWhy(QStringLiteral("读取销售记录失败，本次%1未保存！！\r\n").arg(word));
    if (*takeBacks != takeBacksAtLookup_)
        return fail(sk_sale_changed_text(word));
    // 2. The entries (a database refusal is reported by the grid).
    if (dw_3->of_update(true, false, false, false) != 1)
        return fail({});
    // 3. The sale's collection and reward states.
    const std::optional<rt::Value> state = rt::callFunction(QStringLiteral("uf_tkt_saled_state"),
                                                            {rt::Value(il_flow_id)});
    // No result, a null and any value other than 1 are treated alike as a failure.
    if (!state || state->isNull() || state->toLong() != 1)
        return failWhy(QStringLiteral("更新销售记录的%1状态失败，本次%1未保存！！\r\n").arg(word));
    // 4. History.
    if (pf_tkt_log(il_flow_id, QStringLiteral("SK"), finance::fin_operator()) != 1)
        return failWhy(QStringLiteral("写入机票历史失败，本次%1未保存！！\r\n").arg(word));
    // 5. One commit; an answer lost on the way is looked up: the history
    // entry just written.
    const SaveProbe probe = shell_sale_log_probe(
        *tr, il_flow_id, QStringLiteral("《机票历史查询》查看流水号 %1 是否已有本次%2").arg(il_flow_id).arg(word));
    switch (shell_commit_save(scope, *tr, probe)) {
    case SaveOutcome::Stored: return true;
    case SaveOutcome::NotStored: return failWhy(QStringLiteral("提交%1失败，本次%1未保存！！\r\n").arg(word));
    // An unknown outcome is not reported as stored: of_save_changes then skips its reset, so the
    // entries stay on the screen.
    case SaveOutcome::Unknown: break;
    }
    return fail({});
}

// Collects the amounts from the visible and the filtered rows, so the gate judges the same entries
// that holdsEntries counts.
std::vector<rt::Decimal> w_tkt_sk::enteredAmounts() const
{
    std::vector<rt::Decimal> amounts;
    rt::dw::DataStore* entries = dw_3->dataStore();
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter})
        for (long r = 1; r <= entries->rowCount(b); ++r)
            amounts.push_back(finance::fin_amount(entries->getItem(r, QStringLiteral("sk_fare"), b)));
    return amounts;
}

// Counts the refund and void records over all tickets of the sale, or gives no value when the
// query fails. That keeps a failed read apart from a true 0.
std::optional<qint64> w_tkt_sk::takeBackCount(rt::Transaction& tr, const std::vector<sk_sale_ticket>& sale)
{
    // Besides saving a query, this avoids an empty IN list, which is not valid SQL.
    if (sale.empty())
        return 0;
    QStringList marks;
    rt::Args args;
    for (const sk_sale_ticket& t : sale) {
        marks << QStringLiteral("?");
        args.push_back(rt::Value(t.flow_id));
    }
    // One placeholder stands for each ticket, so three tickets give IN (?, ?, ?) and the flow
    // numbers are bound as arguments.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM tick_saled_back WHERE flow_id IN (%1)")
                            .arg(marks.join(QStringLiteral(", ")));
    std::vector<rt::Value> out;
    if (tr.selectInto(sql, args, out) != 0 || out.empty()) {
        if (&tr == static_cast<rt::Transaction*>(sqlca.data()))
            of_log_sqlca_error(sql);
        return std::nullopt;
    }
    return out.front().toLong();
}

// Gives new numbers only to entries whose number is missing or already stored for this sale and
// kind. With 1 and 2 stored and entries numbered 2, 3 and null, the 3 stays and the other two
// become 4 and 5.
bool w_tkt_sk::renumberTakenEntries(rt::Transaction& tr)
{
    static const QString takenSql = QStringLiteral("SELECT sk_id FROM tkt_history_sk WHERE flow_id = ? AND sk_lb = ?");
    std::set<qint64> taken;
    rt::Cursor stored = tr.declareCursor(takenSql, {rt::Value(il_flow_id), rt::Value(kind_.kind)});
    if (stored.open() != 0) {
        of_log_sqlca_error(takenSql);
        return false;
    }
    std::vector<rt::Value> row;
    long fetched = 0;
    while ((fetched = stored.fetch(row)) == 0)
        if (!row.empty() && !row[0].isNull())
            taken.insert(row[0].toLong());
    stored.close();
    // A fetch that broke off leaves the set incomplete, and an entry could then keep a number that
    // is already stored, so the save is refused.
    if (fetched == -1) {
        of_log_sqlca_error(takenSql);
        return false;
    }
    // The entries keep the numbers no stored entry holds; the others take
    // the lowest numbers free of both.
    rt::dw::DataStore* entries = dw_3->dataStore();
    // The rows to renumber are only noted in this pass. A new number is safe to choose once the
    // numbers of all kept entries are in used.
    std::vector<std::pair<rt::dw::Buffer, long>> moved;
    std::set<qint64> used = taken;
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        for (long r = 1; r <= entries->rowCount(b); ++r) {
            const rt::Value v = entries->getItem(r, QStringLiteral("sk_id"), b);
            if (v.isNull() || taken.count(v.toLong()))
                moved.emplace_back(b, r);
            else
                used.insert(v.toLong());
        }
    }
    qint64 next = 1;
    for (const auto& [b, r] : moved) {
        while (used.count(next))
            ++next;
        used.insert(next);
        if (b == rt::dw::Buffer::Primary) {
            entries->setItem(r, QStringLiteral("sk_id"), rt::Value(qint32(next)));
            continue;
        }
        // A filtered entry is renumbered in view and put back in its place.
        const long at = entries->rowCount() + 1;
        entries->rowsMove(r, r, rt::dw::Buffer::Filter, entries, at, rt::dw::Buffer::Primary);
        entries->setItem(at, QStringLiteral("sk_id"), rt::Value(qint32(next)));
        entries->rowsMove(at, at, rt::dw::Buffer::Primary, entries, r, rt::dw::Buffer::Filter);
    }
    return true;
}

// Answers 1 with entries to save, 0 without, and -1 when the value still being typed is not
// accepted.
qint32 w_tkt_sk::of_changes_pending()
{
    if (!ready_)
        return 0;
    // Takes over the text in the open edit field first; otherwise the last amount typed would be
    // missing from the row.
    if (dw_3->acceptText() != 1)
        return -1;
    return holdsEntries() ? 1 : 0;
}

qint32 w_tkt_sk::of_save_changes()
{
    if (!storeEntries())
        return -1;
    // The stored entries leave dw_3, so they cannot be saved twice, and the retrieval below brings
    // them back as part of the history.
    dw_3->reset();
    dw_1->of_retrieve(rt::Value(il_flow_id));
    dw_2->of_retrieve(rt::Value(il_flow_id));
    // Stays off until the next successful check, which reads the sale and its take-backs afresh.
    cb_save->setEnabled(false);
    cb_save->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("收款成功！"), kind_.savedIcon);
    return 1;
}

qint32 w_tkt_sk::cb_save_clicked()
{
    // Nothing to write (no entry): nothing written, nothing logged.
    if (of_changes_pending() == 1)
        of_save_changes();
    return 0;
}

qint32 w_tkt_sk::dw_1_buttonclicked(qint32 row, qint32, rt::ui::DwObjectRef* dwo)
{
    // Compares only the first ten characters, so a button named cono_check_1 would match too.
    if (!dwo || rt::left(dwo->name(), 10) != QLatin1String("cono_check"))
        return 0;
    // A row outside the grid is turned into a null company number and so ends in the same message
    // as an empty one.
    const rt::Value co = row >= 1 && row <= dw_1->rowCount() ? dw_1->getItem(row, QStringLiteral("co_no"))
                                                             : rt::Value::null(rt::Type::String);
    if (co.isNull()) {
        dw_1->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("没有公司编号？"));
        return 0;
    }
    rt::ui::openWithParm(QStringLiteral("w_show_co"), rt::Value(rt::trim(co.toString())));
    return 0;
}
