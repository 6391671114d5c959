// The sale entry's save: the save button (cb_save), the new sale (ue_save)
// and the modified sale (ue_save_bws). The new-sale saves stand on the save
// core (sales/salesave.h); the conjunction save ue_save_lc lives in its own
// file.
//
// cb_save (its round is of_save_sale, which closing runs too):
//   1. no segment: "无航段？", nothing else (no edit accepted);
//   2. the edits of the passenger grid, the segment grid and the face page
//      in front (1 to 5; none: stop) accepted, in this order; an edit
//      refused stops the round there: the field has shown why and keeps the
//      focus, nothing is asked or written; in browse-and-modify mode a
//      passenger grid of more than the loaded ticket's row is refused,
//      "机票浏览修改只能保存调出的一张机票，新增的乘客请删除后保存，或复位后
//      作为新销售录入！！", every row kept (the save writes that one ticket);
//   3. the segments one ticket of the page holds (of_ticket_capacity): 2 on
//      pages 1 and 2, 4 on 3 and 4, the hand-written face's jpls on page 5;
//   4. the segments fit one ticket (or the hand-written face has no jpls):
//      in browse-and-modify mode a changed figure of a conjunction set on
//      another than its first ticket is refused first (ue_save_bws's
//      refusal, of_set_figure_refused), so the check never asks about a
//      save that cannot happen; then the check (cb_pass_check's clicked, 0
//      to go on), then ue_save_bws in browse-and-modify mode, else ue_save;
//   5. more segments than one ticket holds: in browse-and-modify mode
//      "机票浏览修改，航段数超过一张机票？？" before anything opens; else the
//      conjunction round (of_save_conj): the sheet's Tag "jump", the
//      passenger rows copied into an exchange store of dw_pass_tkt_ex, the
//      allocation dialog (is_mulit_hd, by class name) opened with it; unless
//      the dialog left the Tag "OK" ("jump": closed without a decision,
//      "cancel") the grid is untouched and nothing runs; else the grid takes
//      the store's rows as the dialog rebuilt them, the check runs and
//      ue_save_lc(page, segments per ticket, segment count);
//   6. once a save event has stored the sale (answered 0), the button is
//      disabled until "&N 新机票" or "&B 浏览修改" enables it, and the sale
//      on the sheet is the clean one closing compares with; a save that
//      stored nothing (a ticket sold meanwhile, a busy database ...) and
//      every earlier stop leave it enabled, the typed sale kept, so that it
//      can be saved again.
// The check and the save events are raised by name. The command writes
// nothing itself.
//
// ue_save_bws writes the sale loaded by "&B 浏览修改" back under its flow
// number, in one transaction on sqlca (rt::TransactionScope). Before it
// writes anything, a changed figure that the money rule reads from a
// conjunction set's first ticket alone (sale, settlement and net price, face
// and equivalent fares and their currencies, commission, rewards) on another
// ticket of the set is refused, "联程票的销售价以第1张（票证号 … 票号 …）为准，
// 请在第1张上修改！！" naming the figures changed; the page keeps what was
// typed (the save button has refused it before the check's question). Then:
//   1. the passenger row's name and ticket onto the face row (co_no is the
//      face's; the ticket's place and set, conj_id_sub and conj_tkt_id, stay
//      as stored: the set's other tickets are changed only by the money
//      rule);
//   2. the holds before any write (sk_hold_sales, sharedkit/salemoney.h):
//      the sale with the rest of its conjunction set, their stock rows, the
//      loaded ticket's and a changed ticket's new one; a refund, void,
//      collection or settlement on the set waits for this save, or this
//      save for it, and then sees what it stored;
//   3. a changed ticket (stock key other than the loaded one, both set): the
//      new ticket's stock row marked "S" under the flow number comparing "N"
//      (not so: the save is refused naming the ticket), then the given-up one
//      back to "N" only while it is still "S" under this flow (not so: the
//      sale changed under the sheet, below);
//   4. the face row and the segments (inserted, changed, deleted) through the
//      controls, without resetting their flags; both objects compare the
//      columns as read (updatewhere 1), so a sale refunded, voided or changed
//      elsewhere since loading is refused (-3), not overwritten.
//   A sale changed under the sheet reads as the refund's and the void's
//   loser does (of_sale_changed_text, sk_sale_changed_text of
//   sharedkit/savefailure.h; the check says it first when the loaded ticket's
//   stock row is no longer sold, and names a sale refunded or voided before
//   it was loaded as such, of_sale_taken_back_text);
//   5. the sale-state and money columns (uf_tkt_saled_state; a given-up
//      ticket's profit cleared), "UPD", and for a changed ticket "STN" for
//      the given-up one and "SALE" for the new one;
//   6. one checked commit; then the flags are reset, the dependent sheets are
//      closed by title and "修改保存成功！" is shown.
// Any failure rolls all back before it is reported once
// (sharedkit/savefailure.h: a statement that another program's writing
// stopped as "数据库正忙（其他程序正在写入），修改未保存，请稍后再保存！！",
// failed holds as the face's database-error box naming the statement that
// ran), returns -1 and leaves the page and the segment grid as they were,
// edits still pending.
#include "sales/salesave.h"
#include "sales/salestate.h"
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"
#include "sharedkit/salemoney.h"
#include "sharedkit/savefailure.h"

#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"
#include "shell/sheets.h"

#include <memory>

namespace {

constexpr auto kSaveTitle = "提示信息";

QString saveSheetText(const rt::Value& value) { return value.isNull() ? QString() : value.toString(); }

struct SaveStoreDeleter {
    void operator()(n_ds* store) const { rt::destroy(store); }
};

// The figures of a conjunction set that the money rule reads from the set's
// first ticket alone (sharedkit/salemoney.h), named as the face shows them.
struct SetFigure {
    const char* column;
    const char* name;
};
constexpr SetFigure kSetFigures[] = {
    {"sale_fare", "销售价"},   {"settle_fare", "结算价"},  {"net_fare", "净价"},           {"face_fare", "面价"},
    {"kind_face", "面价币种"}, {"equiv_fare", "等值货币"}, {"kind_equiv", "等值货币币种"}, {"agent_charge", "代理费"},
    {"bouns_co", "公司奖励"},  {"bouns_psn", "个人奖励"},  {"bonus_back", "后返奖励"},
};

// Whether the face's row 1 holds another `column` than it was loaded with:
// amounts by value (null as 0.00, which the rule counts alike), texts
// trimmed.
bool faceFigureChanged(u_dw* face, const QString& column)
{
    const rt::Value now = face->getItem(1, column);
    const rt::Value loaded = face->getItem(1, column, rt::dw::Buffer::Primary, true);
    if (now.type() == rt::Type::String || loaded.type() == rt::Type::String)
        return rt::trim(saveSheetText(now)) != rt::trim(saveSheetText(loaded));
    const auto amount = [](const rt::Value& v) { return v.isNull() ? rt::Decimal() : v.toDecimal(); };
    return amount(now) != amount(loaded);
}

// The refusal of a browse-and-modify save that changes a figure of a set's
// sale on a ticket other than the set's first, where the change would count
// for nothing: the text naming the figures and the set's first ticket, or
// empty when the save may go on. Read before the save writes anything.
QString setFigureRefusal(n_tr& tr, u_dw* face)
{
    const rt::Value conj = face->getItem(1, QStringLiteral("conj_tkt_id"), rt::dw::Buffer::Primary, true);
    if (conj.isNull() || conj.toLong() <= 0)
        return {};
    QStringList changed;
    for (const SetFigure& f : kSetFigures)
        if (faceFigureChanged(face, QString::fromLatin1(f.column)))
            changed << QString::fromUtf8(f.name);
    if (changed.isEmpty())
        return {};
    static const QString first = QStringLiteral(
        "SELECT flow_id, air_code3, tkt_no FROM tick_saled WHERE conj_tkt_id = ? "
        "ORDER BY COALESCE(conj_id_sub, 0), flow_id LIMIT 1");
    std::vector<rt::Value> head;
    const long found = tr.selectInto(first, {conj}, head);
    if (found == -1)
        return QStringLiteral("读取联程票失败，修改未保存！！\r\n") + tr.sqlErrText();
    const rt::Value flow = face->getItem(1, QStringLiteral("flow_id"));
    if (found != 0 || head[0].toLong() == flow.toLong())
        return {};
    return QStringLiteral("联程票的%1以第1张（票证号 %2 票号 %3）为准，请在第1张上修改！！")
        .arg(changed.join(QStringLiteral("、")), rt::trim(saveSheetText(head[1])), rt::trim(saveSheetText(head[2])));
}

}  // namespace

qint32 w_tkt_input::of_ticket_capacity(qint32 ai_tab_index) const
{
    switch (ai_tab_index) {
    case 1:
    case 2: return 2;
    case 3:
    case 4: return 4;
    case 5: {
        u_dw* hand = tab_face ? tab_face->uf_face(5) : nullptr;
        if (!hand || hand->rowCount() < 1)
            return -1;
        const rt::Value jpls = hand->getItem(1, QStringLiteral("jpls"));
        return jpls.isNull() ? -1 : jpls.toLong();
    }
    default: return -1;
    }
}

long w_tkt_input::of_check_for_save()
{
    if (!cb_pass_check)
        return -1;
    const std::optional<rt::Value> checked = cb_pass_check->triggerEvent(QStringLiteral("clicked"));
    return checked && !checked->isNull() ? checked->toLong() : -1;
}

void w_tkt_input::cb_save_clicked()
{
    QPointer<w_tkt_input> self(this);
    if (of_save_sale() == 1 && self && cb_save)
        cb_save->setEnabled(false);
}

qint32 w_tkt_input::of_save_sale()
{
    if (!dw_seg || !dw_pass || !tab_face || !cb_save)
        return 0;
    const long segments = dw_seg->rowCount();
    if (segments < 1) {
        of_messagebox(QString::fromUtf8(kSaveTitle), QStringLiteral("无航段？"));
        return 0;
    }
    if (dw_pass->acceptText() != 1 || dw_seg->acceptText() != 1)
        return 0;  // the refused field has said why and holds the focus
    // Browse-and-modify writes back the one ticket it loaded: a passenger
    // added meanwhile would not be stored, so the save refuses before the
    // check asks and the page keeps every row.
    if (ib_bro_save && dw_pass->rowCount() > 1) {
        of_messagebox(QString::fromUtf8(kSaveTitle),
                      QStringLiteral("机票浏览修改只能保存调出的一张机票，新增的乘客请删除后保存，或复位后作为新销售录入！！"));
        return 0;
    }
    const qint32 index = tab_face->uf_get_index();
    if (index < 1 || index > 5)
        return 0;
    if (u_dw* face = tab_face->uf_face(index); face && face->acceptText() != 1)
        return 0;
    const qint32 capacity = of_ticket_capacity(index);
    if (capacity < 0 || segments <= capacity) {
        // A refused figure of a set is said before the check asks "是否保存?".
        if (ib_bro_save && of_set_figure_refused(tab_face->uf_face(index)))
            return 0;
        if (of_check_for_save() != 0)
            return 0;
        return of_saved(rt::trigger<qint32>(this, ib_bro_save ? "ue_save_bws" : "ue_save", index));
    }
    if (ib_bro_save) {
        of_messagebox(QString::fromUtf8(kSaveTitle), QStringLiteral("机票浏览修改，航段数超过一张机票？？"));
        return 0;
    }
    return of_save_conj(index, capacity, qint32(segments));
}

bool w_tkt_input::of_set_figure_refused(u_dw* face)
{
    n_tr* tr = sqlca.data();
    if (!face || face->rowCount() < 1 || !rt::isValid(tr))
        return false;
    const QString refusal = setFigureRefusal(*tr, face);
    if (!tr->hasPendingWrites())
        tr->of_rollback();  // ends the read
    if (refusal.isEmpty())
        return false;
    of_messagebox(QStringLiteral("错误信息"), refusal);
    return true;
}

QString w_tkt_input::of_sale_changed_text() { return sk_sale_changed_text(QStringLiteral("修改")); }

QString w_tkt_input::of_sale_taken_back_text(const QString& status)
{
    const QString what = rt::upper(rt::trim(status)) == QLatin1String("R") ? QStringLiteral("该机票已退过!!")
                                                                            : QStringLiteral("该机票已处理为'废票'");
    return what + QStringLiteral("\r\n本次修改未保存！！");
}

qint32 w_tkt_input::of_saved(const std::optional<qint32>& result)
{
    if (!result || *result != 0)
        return -1;
    of_mark_clean();
    return 1;
}

qint32 w_tkt_input::ue_save(qint32 ai_tab_index)
{
    u_dw* face = tab_face ? tab_face->uf_face(ai_tab_index) : nullptr;
    if (!face || !dw_pass || !dw_seg || face->rowCount() < 1)
        return -1;
    if (face->acceptText() != 1 || dw_pass->acceptText() != 1 || dw_seg->acceptText() != 1)
        return -1;
    const long passengers = dw_pass->rowCount();
    if (passengers < 1) {
        of_messagebox(QString::fromUtf8(kSaveTitle), QStringLiteral("无乘客？"));
        return -1;
    }
    std::vector<SaleTicketPlan> plans(static_cast<std::size_t>(passengers));
    for (long i = 1; i <= passengers; ++i) {
        plans[std::size_t(i - 1)].passRow = i;
        plans[std::size_t(i - 1)].segLast = dw_seg->rowCount();
    }
    if (sales_store_sale(face, dw_pass, dw_seg, plans) != 0)
        return -1;
    of_messagebox(QString::fromUtf8(kSaveTitle), QStringLiteral("保存成功！"));
    return 0;
}

qint32 w_tkt_input::ue_save_bws(qint32 ai_tab_index)
{
    n_tr* tr = sqlca.data();
    u_dw* face = tab_face ? tab_face->uf_face(ai_tab_index) : nullptr;
    if (!face || !dw_pass || !dw_seg || !rt::isValid(tr) || face->rowCount() < 1 || dw_pass->rowCount() < 1)
        return -1;
    if (face->acceptText() != 1 || dw_pass->acceptText() != 1 || dw_seg->acceptText() != 1)
        return -1;
    if (of_set_figure_refused(face))
        return -1;

    // 1. The passenger row onto the face (a value set from code marks the row
    // changed, so its write always compares what was read).
    static const char* const names[][2] = {{"passenger", "pass"},
                                           {"tkt_id", "tkt_id"},
                                           {"air_code3", "air_code3"},
                                           {"tkt_no", "tkt_no"},
                                           {"tkt_type", "tkt_type"}};
    for (const auto& n : names)
        face->setItem(1, QString::fromLatin1(n[0]), dw_pass->getItem(1, QString::fromLatin1(n[1])));
    const rt::Value flow = face->getItem(1, QStringLiteral("flow_id"));
    const rt::Value tktId = face->getItem(1, QStringLiteral("tkt_id"));
    const qint32 flowId = qint32(flow.toLong());
    const bool changedTicket = !tktId.isNull() && il_tkt_id_old != 0 && qint32(tktId.toLong()) != il_tkt_id_old;

    rt::TransactionScope scope(*tr);
    sk_save_failure failure(scope, *tr, QStringLiteral("修改未保存"), face,
                            [](const QString& text) { rt::ui::messageBox(QStringLiteral("错误信息"), text); });
    const auto fail = [&](const QString& text) { return failure.told(text); };
    // A failure told with the server's reason (a busy database in its own
    // words).
    const auto failWhy = [&](const QString& text) { return failure.why(text); };

    // 2. The sale with the rest of its conjunction set, its stock rows and a
    // changed ticket's new stock row, held before anything is written, so a
    // refund or collection on the set waits for this save (or this for it).
    std::vector<qint32> stock;
    if (il_tkt_id_old != 0)
        stock.push_back(il_tkt_id_old);
    if (changedTicket)
        stock.push_back(qint32(tktId.toLong()));
    QString held;
    if (sk_hold_sales(*tr, {flowId}, stock, &held) != 1)
        return failure.held(held);

    // 3. The stock rows of a changed ticket.
    if (changedTicket) {
        static const QString take = QStringLiteral(
            "UPDATE ticket SET tkt_status = 'S', flow_id = ? WHERE tkt_id = ? AND tkt_status = 'N'");
        if (tr->execute(take, {flow, tktId}) == -1)
            return failWhy(QStringLiteral("修改票库失败，修改未保存！！\r\n"));
        if (tr->sqlNRows() != 1)
            return fail(QStringLiteral("票证号 %1 票号 %2 已不是库存中的空白票，修改未保存！！")
                            .arg(saveSheetText(dw_pass->getItem(1, QStringLiteral("air_code3"))),
                                 saveSheetText(dw_pass->getItem(1, QStringLiteral("tkt_no")))));
        static const QString giveUp = QStringLiteral(
            "UPDATE ticket SET tkt_status = 'N', flow_id = NULL WHERE tkt_id = ? AND tkt_status = 'S' AND flow_id = ?");
        if (tr->execute(giveUp, {rt::Value(il_tkt_id_old), flow}) == -1)
            return failWhy(QStringLiteral("修改票库失败，修改未保存！！\r\n"));
        if (tr->sqlNRows() != 1)
            return fail(of_sale_changed_text());
    }

    // 4. The face row and the segments, flags kept until the commit.
    const qint16 written = face->of_update(true, false, false, false);
    if (written != 1)
        return fail(written == -3 ? of_sale_changed_text() : QString());
    const qint16 segmentsWritten = dw_seg->of_update(true, false, false, false);
    if (segmentsWritten != 1)
        return fail(segmentsWritten == -3 ? of_sale_changed_text() : QString());

    // 5. State and history; a given-up ticket loses the sale's profit.
    if (uf_tkt_saled_state(flowId) != 1 || (changedTicket && sk_ticket_money(*tr, {il_tkt_id_old}) != 1))
        return failWhy(QStringLiteral("写入销售记录失败，修改未保存！！\r\n"));
    const QString emp = sales_operator();
    if (pf_tkt_log(flowId, QStringLiteral("UPD"), emp) != 1)
        return failWhy(QStringLiteral("写入销售历史失败，修改未保存！！\r\n"));
    if (changedTicket) {
        if (pf_tkt_status_log(il_tkt_id_old, QStringLiteral("STN"), emp, QString()) != 1
            || pf_tkt_status_log(qint32(tktId.toLong()), QStringLiteral("SALE"), emp, QString()) != 1)
            return failWhy(QStringLiteral("写入票证历史失败，修改未保存！！\r\n"));
    }

    // 6. One commit; an answer lost on the way is looked up: the history
    // entry just written.
    const SaveProbe probe = shell_sale_log_probe(
        *tr, flowId, QStringLiteral("《机票历史查询》查看流水号 %1 是否已有本次修改").arg(flowId));
    switch (shell_commit_save(scope, *tr, probe)) {
    case SaveOutcome::Stored: break;
    case SaveOutcome::NotStored: return failWhy(QStringLiteral("提交修改失败，修改未保存！！\r\n"));
    case SaveOutcome::Unknown: return fail({});
    }
    face->resetUpdate();
    dw_seg->resetUpdate();
    for (const char* title :
         {"机票利润", "员工毛利", "机票历史查询", "票号历史查询", "机票收款", "客户奖励", "退票", "费票"})
        uf_close_sheet(QString::fromUtf8(title));
    of_messagebox(QString::fromUtf8(kSaveTitle), QStringLiteral("修改保存成功！"));
    return 0;
}

// ---------------------------------------------------------------------------
// The conjunction round of the save button (steps in the file's head, 5).
qint32 w_tkt_input::of_save_conj(qint32 ai_tab_index, qint32 ai_one_tkt_hd, qint32 ai_curr_hd)
{
    setTag(QStringLiteral("jump"));
    std::unique_ptr<n_ds, SaveStoreDeleter> exchange(rt::create<n_ds>());
    if (!exchange || !rt::message())
        return 0;
    exchange->setDataObject(QStringLiteral("dw_pass_tkt_ex"));
    exchange->of_settransobject(sqlca.data());
    const long rows = dw_pass->rowCount();
    if (rows > 0)
        dw_pass->dataStore()->rowsCopy(1, rows, rt::dw::Buffer::Primary, exchange.get(), 999, rt::dw::Buffer::Primary);

    rt::ui::openWithParm(is_mulit_hd, rt::Value(static_cast<rt::Object*>(exchange.get())));
    const QString outcome = tag();
    if (outcome == QLatin1String("jump") || outcome == QLatin1String("cancel"))
        return 0;
    // The dialog rebuilds the store it was given in place (and answers it):
    // the rows are read from that store.
    dw_pass->reset();
    const long back = exchange->rowCount();
    if (back > 0)
        exchange->rowsCopy(1, back, rt::dw::Buffer::Primary, dw_pass->dataStore(), 999, rt::dw::Buffer::Primary);
    if (of_check_for_save() != 0)
        return 0;
    return of_saved(rt::trigger<qint32>(this, "ue_save_lc", ai_tab_index, ai_one_tkt_hd, ai_curr_hd));
}
