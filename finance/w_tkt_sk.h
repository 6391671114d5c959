// The collection sheet w_tkt_sk ("机票收款", layout w_tkt_sk.yaml) and, on
// the same class, the reward payout sheet w_cust_back ("客户奖励",
// finance/w_cust_back.h). Both record entries of one sale in tkt_history_sk:
// a collection is kind sk_lb "0", a reward payout "1"; each kind is shown,
// numbered and saved apart. What differs is a SheetKind (layout, kind,
// word of the messages, icon of the success box).
//
// Lookup (cb_check; on while a ticket code is current and the trimmed number
// is not empty): fewer than eight characters "票号至少八位！！"; the stock row
// through ids_get_flow_id (dw_get_tkt_id, finance/tktlookup.h: none, several
// or a failed read each refused with its text); then sk_entry_gate on the
// ticket and its sale. Every refusal is one box under "错误信息" and changes
// nothing. An admitted ticket
// of another sale while dw_3 holds entries asks "本次输入尚未保存，是否放弃？"
// (是 drops them, 否 keeps everything as it was). Then il_flow_id is taken,
// the face and the history are read, one entry is appended to dw_3, cb_save
// goes on and cb_check off.
//
// A new entry (dw_3 qarn_after_add -> qarn_after_insert): sk_id the lowest
// number from 1 used by no row of dw_2 or dw_3 (shown or filtered; deleted
// rows free their numbers), the operator, the server time, il_flow_id, the
// sheet's kind, the first payment of the list (none when the list is empty).
// The save keeps these numbers unless another operator stored one of them
// for the sale and kind since the lookup; such an entry takes the lowest
// number free then.
//
// A ticket taken back admitted by the collection sheet tells what its sale
// still owes ("提示信息", sk_owing_notice). Whatever the lookup saw, the
// save reads the ticket and its sale again once the sale is held and runs
// the same gate on them with its entries (sk_entry_gate), so that what
// another clerk stored since the lookup is seen (a refund, a void, another
// collection or payout): each refusal in its sentence, nothing written, the
// entries kept. Two clerks paying out one reward never pay it twice.
// Past the gate, a refund or void of any ticket of the sale stored since
// the lookup (the sale has more rows of tick_saled_back than the lookup
// counted) refuses the save as the refund sheet does ("该机票的销售记录已
// 被修改，本次收款未保存，请重新检索！！"): that take-back recorded what it
// was paid toward without these entries, and a new lookup dates them after
// it.
//
// Closing while dw_3 holds entries asks the save question (是 saves them as
// 保存 does and closes only once they are stored, 否 closes dropping them,
// 取消 stays; framework/windows/qarn_w_main.h).
//
// Save (cb_save): no entry (all deleted) writes and logs nothing, shows
// nothing. Otherwise one rt::TransactionScope on sqlca: the sale with its
// conjunction set and their stock rows held before any write (sk_hold_sales,
// so two savers of one sale or set run one after the other), the sale row
// written (gone: "该机票的销售记录已不存在，本次收款未保存！！"), the entries
// renumbered where another operator took their numbers (read after
// the sale row, so two savers of one sale both store), the entries
// inserted, the sale's states by "uf_tkt_saled_state" (by name), the "SK"
// history entry, one checked commit. Then dw_3 is emptied, the face and the
// history re-read, cb_save off and "收款成功！" shown under "提示信息". Any
// failure rolls all of it back and is told once (sharedkit/savefailure.h: a
// busy database in its one sentence, failed holds as dw_3's database-error
// box naming the statement that ran): the entries stay in dw_3, cb_save
// stays on, no success box.
//
// Layout (ue_resize, on resize and on the release of either splitter): the
// top bar keeps its place above id_dis; ll_h = workspace height - id_dis -
// 42 is shared: dw_1 id_bl_h1, dw_2 id_bl_h2, dw_3 the rest, each 16-high bar
// below its upper grid, the labels st_1 and st_2 left of dw_2 and dw_3, 10
// below the bar and as designed, but never taller than their grid - 10. The
// bars' limits are (500, 2/3 height - id_dis) and (height / 3 + id_dis,
// height - 300). A release keeps the bars at least 200 apart and turns
// their places into the shares (kept when the pane has no height; shares
// kept within 0..1). Sizes are rounded and never below 0.
#pragma once

#include "finance/tktlookup.h"
#include "sharedkit/salemoney.h"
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
#include "runtime/enums.h"

#include <QPointer>
#include <optional>
#include <span>

namespace rt {
class Transaction;
}
namespace rt::dw {
class DataStore;
}

namespace finance {

// What the collection and the reward payout sheet do differently.
struct SheetKind {
    QString layout;  // the window layout (and the DataWindow objects in it)
    QString kind;    // sk_lb of the sheet's entries
    QString word;    // "收款" or "奖励", in the failure messages
    rt::Icon savedIcon = rt::Icon::Exclamation;
};

// A ticket's sale as the entries on it are weighed: at the lookup and again
// inside the save once the sale is held (sk_sale_at_entry reads it from the
// sale's tickets, sharedkit/salemoney.h sk_read_sale, and its ledger).
struct SaleAtEntry {
    QString status;            // the ticket's stock status as stored (null: none)
    bool sold = false;         // it has a sale record
    bool alone = true;         // a ticket sold alone, not one of a set
    rt::Decimal owing;         // what the sale still owes
    rt::Decimal received;      // what it received
    rt::Decimal moneyBack;     // what was paid back on it (paybacks above 0)
    rt::Decimal rewardsPaid;   // the rewards paid out on it
    rt::Decimal rewardsDueNow; // the rewards due on it now (the ledger's)
    bool takenBack() const;    // refunded or voided (sk_status_taken_back)
    rt::Decimal rewardsNotPaid() const;  // due now and not yet paid (0 or more)
};
// The sale of flow_id among its tickets; not sold when it is not among them.
SaleAtEntry sk_sale_at_entry(const std::vector<sk_sale_ticket>& sale, qint32 flow_id);

// The gate of both sheets, one function for both moments: at the lookup on
// the ticket found (no entries yet) and in the save on the ticket and its
// sale as they stand once the sale is held, with the entries' amounts
// (shown and filtered rows, null as 0). Empty when admitted, else the
// refusal, one box under "错误信息":
// - a ticket refunded or voided (sk_status_taken_back): "该机票已退过!!" /
//   "该机票已处理为'废票'"; except for a collection while its sale owes
//   money (its fees or the price of the tickets of its set that stand),
//   which takes amounts above 0.00 only ("该机票已作废，收款金额必须大于
//   0.00（客户尚欠 50.00 元），不能保存！！") and no more in all than is owed
//   ("该机票已作废，本次收款合计（60.00）超过客户尚欠金额（50.00），不能保
//   存！！"; a ticket of a set names the debt the sale's, "该笔销售尚欠");
// - status "I" or "N" (blanks trimmed, either case): "机票状态不对，\r\n现
//   状态为'入库'" / "…'空白票'"; no sale record: "该机票没有做过票面信息录
//   入！";
// - a collection on a ticket that stands, less than 0 in all, that would
//   bring what the sale received below the money paid back and the rewards
//   paid out ("本次收款合计（a）后实收金额（b）低于已退金额（c）加已发奖励
//   （d），不能保存！！");
// - a reward payout above what is due now and not yet paid ("本次奖励合计
//   （30.00）超过尚未发放的奖励（20.00），不能保存！！"), or a correction that
//   would bring the rewards paid below 0.00 ("本次奖励合计（-70.00）后已发奖
//   励（-10.00）低于 0.00，不能保存！！").
QString sk_entry_gate(const SaleAtEntry& sale, bool collection, std::span<const rt::Decimal> entries = {});
// What the lookup tells of a ticket taken back admitted for collection:
// what was done to it, what its sale still owes, and that a collection
// takes no more ("该机票已作废，客户尚欠 50.00 元，本次收款不能超过此数。";
// a ticket of a set: "该笔销售尚欠").
QString sk_owing_notice(const SaleAtEntry& sale);

// The lowest entry number from 1 that no row of `history` or `entries` holds
// in sk_id, shown or filtered (null stores are skipped).
qint32 sk_next_entry_id(const rt::dw::DataStore* history, const rt::dw::DataStore* entries);

}  // namespace finance

class w_tkt_sk : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_sk(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE qint32 closequery() override;
    Q_INVOKABLE void ue_resize();
    // What 保存 and closing save: 1 entries in dw_3 (its pending entry
    // accepted, -1 refused), else 0; the save itself, 1 stored.
    qint32 of_changes_pending() override;
    qint32 of_save_changes() override;

    qint32 ddlb_1_selectionchanged(int index);
    qint32 em_min_qarn_editchanged();
    qint32 em_min_modified();
    qint32 cb_check_clicked();
    qint32 cb_save_clicked();
    qint32 dw_1_buttonclicked(qint32 row, qint32 actionreturncode, rt::ui::DwObjectRef* dwo);
    void dw_3_qarn_after_add(qint32 row);
    void dw_3_qarn_after_insert(qint32 row);
    qint32 st_horz1_qarn_mouseup(quint32 flags, int xpos, int ypos);
    qint32 st_horz2_qarn_mouseup(quint32 flags, int xpos, int ypos);

    // The ticket code behind the current list entry; empty without one.
    QString ticketCode() const;
    const finance::SheetKind& sheetKind() const { return kind_; }

    QPointer<n_ds> ids_pzh1;
    QPointer<n_ds> ids_get_flow_id;
    rt::dw::DataStore* idwc_payment = nullptr;
    rt::Decimal id_dis = 150;
    rt::Decimal id_bl_h1 = rt::Decimal(1) / rt::Decimal(3);
    rt::Decimal id_bl_h2 = rt::Decimal(1) / rt::Decimal(3);
    qint32 il_flow_id = 0;

    QPointer<u_dw> dw_1;
    QPointer<u_em> em_min;
    QPointer<u_ddlb> ddlb_1;
    QPointer<u_st> st_9;
    QPointer<u_st> st_5;
    QPointer<u_cb> cb_check;
    QPointer<u_gb> gb_1;
    QPointer<u_horz> st_horz2;
    QPointer<u_horz> st_horz1;
    QPointer<u_dw> dw_2;
    QPointer<u_dw> dw_3;
    QPointer<u_st> st_1;
    QPointer<u_st> st_2;
    QPointer<u_cb> cb_save;

protected:
    // A configuration's sheet; the descendant's constructor calls build().
    w_tkt_sk(finance::SheetKind kind, QObject* parent);
    // Creates the controls of the configuration's layout and binds them.
    void build();

private:
    void initControls();
    void inputRule();
    void showError(const QString& text);
    // Whether dw_3 holds entries not saved (shown or filtered).
    bool holdsEntries() const;
    // The save's transaction; true when committed.
    bool storeEntries();
    // Inside the save, after the sale row is taken: the entries whose
    // numbers another operator has stored for the sale and kind meanwhile
    // take the lowest numbers free; false when the stored ones cannot be
    // read (logged).
    bool renumberTakenEntries(rt::Transaction& tr);
    void splitterReleased(u_horz* bar);

    // The entries' amounts (shown and filtered rows, null as 0).
    std::vector<rt::Decimal> enteredAmounts() const;
    // How many refunds and voids the sale's tickets have had (rows of
    // tick_saled_back); nothing when the read fails (logged).
    static std::optional<qint64> takeBackCount(rt::Transaction& tr, const std::vector<sk_sale_ticket>& sale);

    finance::SheetKind kind_;
    qint64 takeBacksAtLookup_ = 0;  // takeBackCount at the lookup of il_flow_id
    int labelHeight_ = 0;  // st_1 and st_2 as designed
    bool ready_ = false;
};
