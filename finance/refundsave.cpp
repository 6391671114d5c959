#include "finance/refundsave.h"

#include "finance/refundamounts.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw.h"
#include "framework/app/qarn_globals.h"
#include "runtime/object.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "sharedkit/salemoney.h"
#include "sharedkit/savefailure.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <vector>

namespace finance {

QString fin_operator() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

namespace {

// A total of tick_saled over the operations of one kind: `column` := the
// row's `earlier` (the total as read) + its `now` (this operation's).
struct SaleTotal {
    const char* column;
    const char* earlier;
    const char* now;
};

// A tick_saled column the operation was worked out from, and the row's
// column holding it as read.
struct SaleAsRead {
    const char* column;
    const char* row;
};

// What differs between a refund and a void: the new stock status, the two
// history sub-types, the word of the messages, the operation's kind and
// the columns of its amounts.
struct StoreKind {
    const char* status;
    const char* saleLog;
    const char* stockLog;
    const char* verb;
    const char* backKind;
    std::vector<SaleTotal> totals;
    std::vector<SaleAsRead> asRead;  // besides the totals' earlier values
    const char* fee;
    const char* charge;  // nullptr: the kind has none
    const char* back;
    const char* protect;  // nullptr: the kind sets none
};

const StoreKind& refundKind()
{
    static const StoreKind kind{
        "R",
        "RFD",
        "REFUND",
        "退票",
        "R",
        {{"refund_fare", "prev_refund_fare", "refund_fare"},
         {"refund_sx_fare", "prev_refund_sx_fare", "refund_sx_fare"},
         {"refund_back", "prev_refund_back", "refund_back"}},
        {{"refund_back_w", "prev_refund_back_w"}, {"receive_fare", "receive_fare"}, {"bouns_tl_fang", "bouns_tl_fang"}},
        "refund_fare",
        "refund_sx_fare",
        "refund_back",
        nullptr};
    return kind;
}

const StoreKind& wasteKind()
{
    static const StoreKind kind{
        "W",
        "WST",
        "FW",
        "作废",
        "W",
        {{"waste_fare", "prev_waste_fare", "waste_fare"}, {"refund_back_w", "prev_refund_back_w", "refund_back_w"}},
        {{"refund_back", "refund_back"}, {"receive_fare", "receive_fare"}, {"bouns_tl_fang", "bouns_tl_fang"}},
        "waste_fare",
        nullptr,
        "refund_back_w",
        "protect_fare"};
    return kind;
}

QString columnName(const char* column) { return QString::fromLatin1(column); }

// Row 1's amount in `column` as its column stores it; null stays null.
rt::Value storedAmount(u_dw* row, const char* column)
{
    const rt::Value v = row->getItem(1, columnName(column));
    return v.isNull() ? rt::Value::null(rt::Type::Decimal) : rt::Value(fin_as_stored(fin_amount(v)));
}

// A segment flag as it was before the save set it.
struct KeptFlag {
    long row;
    rt::Value value;
    bool modified;
};

// Puts the flags a failed save set back as they were.
void restoreFlags(u_dw* segments, std::vector<KeptFlag>& kept)
{
    for (const KeptFlag& f : kept) {
        segments->setItem(f.row, QStringLiteral("seg_if_refund"), f.value);
        if (!f.modified)
            segments->dataStore()->setItemStatus(f.row, QStringLiteral("seg_if_refund"), rt::dw::Buffer::Primary,
                                                 rt::dw::RowStatus::NotModified);
    }
    kept.clear();
}

// The operation's row as step 4 wrote it: what step 7 looks it up by.
struct OperationKey {
    rt::Value flowId, backId, kind, emp, at;
};

// One save of a refund or a void, as its steps share it: what was asked,
// the payback basis checked before the transaction, the one failure path,
// the flags the save set (put back by a failure), step 4's row (step 7's
// probe).
struct TicketSave {
    const StoreKind& kind;
    qint32 tktId;
    qint32 flowId;
    const rt::Value& statusRead;
    u_dw* amounts;
    u_dw* segments;  // null for a void
    const std::array<bool, 4>& ticked;
    n_tr& tr;
    const PaybackBasis& basis;
    PaybackBasis held;  // the basis read again once the sale is held (step 1)
    QString emp;
    QString verb;
    QString changed;  // the sale changed since the lookup
    sk_save_failure& failure;
    std::vector<KeptFlag> kept;
    OperationKey written;

    rt::Decimal amount(const char* column) const { return fin_amount(amounts->getItem(1, columnName(column))); }
};

// Each step answers 0 to go on, -1 when the save failed (rolled back and
// told, sharedkit/savefailure.h).

// 1. The sale with its conjunction set, then the stock rows, held before
// anything is written: two saves on one set take turns. Then what the
// payback was worked out from, as it stands now that the sale is held:
// another clerk's refund, void or collection on the sale since the lookup
// refuses this one.
qint32 holdAndCheck(TicketSave& s)
{
    QString held;
    if (sk_hold_sales(s.tr, {s.flowId}, {s.tktId}, &held) != 1)
        return s.failure.held(held);
    std::vector<sk_sale_ticket> sale;
    const qint16 read = sk_read_sale(s.tr, s.flowId, sale);
    if (read == -1)
        return s.failure.why(QStringLiteral("读取销售记录失败，本次%1未保存！！\r\n").arg(s.verb));
    if (read == 1)
        s.held = fin_sale_basis(sale, s.flowId);
    if (read != 1 || !fin_same_basis(s.held, s.basis))
        return s.failure.told(s.changed);
    return 0;
}

// 2. The stock row, as read at the lookup: refunded or voided meanwhile by
// another clerk (whose save this one waited for), or gone, it is the sale
// that changed under the sheet.
qint32 writeStock(TicketSave& s)
{
    const QString stockSql = QStringLiteral("UPDATE ticket SET tkt_status = ? WHERE tkt_id = ? AND ")
                             + (s.statusRead.isNull() ? QStringLiteral("tkt_status IS NULL")
                                                      : QStringLiteral("tkt_status = ?"));
    rt::Args stockArgs{rt::Value(QString::fromLatin1(s.kind.status)), rt::Value(s.tktId)};
    if (!s.statusRead.isNull())
        stockArgs.push_back(s.statusRead);
    if (s.tr.execute(stockSql, stockArgs) == -1)
        return s.failure.statement(stockSql, 0, QStringLiteral("更新票库表失败！！"));
    if (s.tr.sqlNRows() != 1)
        return s.failure.told(s.changed);
    return 0;
}

// 3. The sale record: the totals with this operation, compared with what
// the operation was worked out from, the paybacks of the other tickets of
// its conjunction set among them (the set held, so another session's
// payback on it is seen).
qint32 writeSale(TicketSave& s)
{
    const StoreKind& kind = s.kind;
    n_tr* tr = &s.tr;
    u_dw* amounts = s.amounts;
    const qint32 flowId = s.flowId;
    const QString& emp = s.emp;
    const auto amount = [&s](const char* column) { return s.amount(column); };
    amounts->setItem(1, QStringLiteral("emp_no"), rt::Value(emp));
    amounts->setItem(1, QStringLiteral("dt_do"), rt::Value(of_get_dt()));
    QStringList sets;
    QStringList where{QStringLiteral("flow_id = ?")};
    rt::Args setArgs;
    rt::Args whereArgs{rt::Value(flowId)};
    for (const SaleTotal& t : kind.totals) {
        const rt::Value earlier = amounts->getItem(1, columnName(t.earlier));
        const rt::Value now = amounts->getItem(1, columnName(t.now));
        sets << columnName(t.column) + QStringLiteral(" = ?");
        setArgs.push_back(earlier.isNull() && now.isNull()
                              ? rt::Value::null(rt::Type::Decimal)
                              : rt::Value(fin_as_stored(fin_amount(earlier) + fin_amount(now))));
        where << QStringLiteral("COALESCE(%1, 0) = ?").arg(columnName(t.column));
        whereArgs.push_back(rt::Value(fin_amount(earlier)));
    }
    for (const SaleAsRead& a : kind.asRead) {
        where << QStringLiteral("COALESCE(%1, 0) = ?").arg(columnName(a.column));
        whereArgs.push_back(rt::Value(amount(a.row)));
    }
    where << QStringLiteral("COALESCE((SELECT SUM(COALESCE(o.refund_back, 0) + COALESCE(o.refund_back_w, 0)) "
                            "FROM tick_saled o WHERE o.conj_tkt_id = tick_saled.conj_tkt_id AND o.conj_tkt_id > 0 "
                            "AND o.flow_id <> tick_saled.flow_id), 0) = ?");
    whereArgs.push_back(rt::Value(amount("set_back")));
    if (kind.protect) {
        sets << columnName(kind.protect) + QStringLiteral(" = ?");
        setArgs.push_back(storedAmount(amounts, kind.protect));
    }
    // A ticket taken back now records what it was paid toward and its share
    // of the rewards paid, facts of this moment (sharedkit/salemoney.h).
    if (s.held.standsNow) {
        sets << QStringLiteral("paid_toward = ?") << QStringLiteral("bouns_share = ?");
        setArgs.push_back(rt::Value(s.held.toward));
        setArgs.push_back(rt::Value(s.held.ownRewards));
    }
    for (const char* column : {"live_cmt", "emp_no", "dt_do"}) {
        sets << columnName(column) + QStringLiteral(" = ?");
        setArgs.push_back(amounts->getItem(1, columnName(column)));
    }
    const QString saleSql = QStringLiteral("UPDATE tick_saled SET ") + sets.join(QStringLiteral(", "))
                            + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    setArgs.insert(setArgs.end(), whereArgs.begin(), whereArgs.end());
    if (tr->execute(saleSql, setArgs) == -1)
        return s.failure.statement(saleSql, 1);
    if (tr->sqlNRows() != 1)
        return s.failure.told(s.changed);
    return 0;
}

// 4. The operation's own row, numbered after the sale's highest.
qint32 writeOperation(TicketSave& s)
{
    const StoreKind& kind = s.kind;
    u_dw* amounts = s.amounts;
    const QString nextSql = QStringLiteral(
        "SELECT COALESCE(MAX(back_id), 0) + 1 FROM tick_saled_back WHERE flow_id = ?");
    std::vector<rt::Value> next;
    if (s.tr.selectInto(nextSql, {rt::Value(s.flowId)}, next) != 0)
        return s.failure.statement(nextSql, 1);
    const QString backSql = QStringLiteral(
        "INSERT INTO tick_saled_back (flow_id, back_id, back_kind, fee, charge, back, protect_fare, emp_no, dt_do, "
        "live_cmt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const rt::Value none = rt::Value::null(rt::Type::Decimal);
    s.written = {rt::Value(s.flowId), rt::Value(qint32(next.at(0).toLong())),
                 rt::Value(QString::fromLatin1(kind.backKind)), rt::Value(s.emp),
                 amounts->getItem(1, QStringLiteral("dt_do"))};
    const OperationKey& w = s.written;
    const rt::Args args{w.flowId,
                        w.backId,
                        w.kind,
                        storedAmount(amounts, kind.fee),
                        kind.charge ? storedAmount(amounts, kind.charge) : none,
                        storedAmount(amounts, kind.back),
                        kind.protect ? storedAmount(amounts, kind.protect) : none,
                        w.emp,
                        w.at,
                        amounts->getItem(1, QStringLiteral("live_cmt"))};
    if (s.tr.execute(backSql, args) == -1)
        return s.failure.statement(backSql, 1);
    return 0;
}

// 5. The segment flags of the ticked boxes, set only now (a refund).
qint32 writeSegmentFlags(TicketSave& s)
{
    u_dw* segments = s.segments;
    if (!segments)
        return 0;
    const QString flag = QStringLiteral("seg_if_refund");
    for (long n = 1; n <= std::min<long>(segments->rowCount(), 4); ++n) {
        if (!s.ticked[size_t(n - 1)])
            continue;
        s.kept.push_back({n, segments->getItem(n, flag),
                          segments->dataStore()->getItemStatus(n, flag) != rt::dw::RowStatus::NotModified});
        segments->setItem(n, flag, rt::Value(QStringLiteral("Y")));
    }
    if (segments->of_update(true, false, false, false) != 1)
        return s.failure.told({});  // the framework has reported
    return 0;
}

// 6. The sale's money columns (its margin follows the refund or void), then
// history.
qint32 writeMoneyAndHistory(TicketSave& s)
{
    if (sk_sale_money(s.tr, s.flowId, s.flowId) != 1)
        return s.failure.why(QStringLiteral("更新销售记录失败，本次%1未保存！！\r\n").arg(s.verb));
    if (pf_tkt_log(s.flowId, QString::fromLatin1(s.kind.saleLog), s.emp) != 1)
        return s.failure.why(QStringLiteral("写入机票历史失败，本次%1未保存！！\r\n").arg(s.verb));
    if (pf_tkt_status_log(s.tktId, QString::fromLatin1(s.kind.stockLog), s.emp, QString()) != 1)
        return s.failure.why(QStringLiteral("写入票证历史失败，本次%1未保存！！\r\n").arg(s.verb));
    return 0;
}

// 7. One commit; an answer lost on the way is looked up: the operation's own
// row.
qint32 commitSave(TicketSave& s, rt::TransactionScope& scope)
{
    const OperationKey& w = s.written;
    const SaveProbe probe{QStringLiteral("SELECT back_id FROM tick_saled_back WHERE flow_id = ? AND back_id = ? AND "
                                         "back_kind = ? AND emp_no = ? AND dt_do = ?"),
                          {w.flowId, w.backId, w.kind, w.emp, w.at},
                          QStringLiteral("《机票历史查询》查看流水号 %1 是否已%2").arg(s.flowId).arg(s.verb)};
    switch (shell_commit_save(scope, s.tr, probe)) {
    case SaveOutcome::Stored: return 0;
    case SaveOutcome::NotStored: return s.failure.why(QStringLiteral("提交%1失败，本次%1未保存！！\r\n").arg(s.verb));
    case SaveOutcome::Unknown: break;
    }
    return s.failure.told({});
}

// The one transaction of a refund or a void (see refundsave.h); `segments`
// may be null (a void writes no segment flags).
qint32 storeTicket(const StoreKind& kind, qint32 tktId, qint32 flowId, const rt::Value& statusRead, u_dw* amounts,
                   u_dw* segments, const std::array<bool, 4>& ticked)
{
    n_tr* tr = sqlca.data();
    if (!amounts || !rt::isValid(tr))
        return -1;
    const auto report = [](const QString& text) { rt::ui::messageBox(QStringLiteral("错误信息"), text); };
    // Only the sale record of the admitted ticket is ever written.
    if (flowId == 0 || amounts->rowCount() != 1 || amounts->getItem(1, QStringLiteral("flow_id")).toLong() != flowId) {
        report(QStringLiteral("该机票没有做过票面信息录入！"));
        return -1;
    }
    // What is still being typed counts (refused as the control refuses it).
    if (amounts->acceptText() != 1)
        return -1;
    const auto amount = [&](const char* column) { return fin_amount(amounts->getItem(1, columnName(column))); };

    // Never more paid back than received less the rewards paid (the money
    // paid back before counted, a fee recorded as owed as nothing).
    const PaybackBasis basis = fin_payback_basis(amounts);
    const rt::Decimal back = fin_as_stored(amount(kind.back));
    const rt::Decimal paidBack = basis.moneyBack + back;
    if (back.sign() > 0 && paidBack > fin_payback_limit(basis)) {
        report(basis.rewards.isZero() ? QStringLiteral("实退金额合计（%1）超过实收金额（%2），不能保存！！")
                                            .arg(fin_money_text(paidBack), fin_money_text(basis.received))
                                      : QStringLiteral("实退金额合计（%1）超过实收金额减已发奖励（%2），不能保存！！")
                                            .arg(fin_money_text(paidBack), fin_money_text(fin_payback_limit(basis))));
        return -1;
    }

    const QString verb = QString::fromUtf8(kind.verb);
    rt::TransactionScope scope(*tr);
    sk_save_failure failure(scope, *tr, QStringLiteral("本次%1未保存").arg(verb), amounts, report);
    TicketSave save{
        .kind = kind,
        .tktId = tktId,
        .flowId = flowId,
        .statusRead = statusRead,
        .amounts = amounts,
        .segments = segments,
        .ticked = ticked,
        .tr = *tr,
        .basis = basis,
        .held = {},
        .emp = fin_operator(),
        .verb = verb,
        .changed = sk_sale_changed_text(verb),
        .failure = failure,
        .kept = {},
        .written = {},
    };
    failure.setRestore([&save] { restoreFlags(save.segments, save.kept); });
    for (const auto step :
         {holdAndCheck, writeStock, writeSale, writeOperation, writeSegmentFlags, writeMoneyAndHistory})
        if (step(save) != 0)
            return -1;
    if (commitSave(save, scope) != 0)
        return -1;
    amounts->resetUpdate();
    if (segments)
        segments->resetUpdate();
    return 0;
}

}  // namespace

qint32 fin_store_refund(const RefundRequest& rq)
{
    if (!rq.segments)
        return -1;
    return storeTicket(refundKind(), rq.tktId, rq.flowId, rq.statusRead, rq.amounts, rq.segments, rq.ticked);
}

qint32 fin_store_waste(const WasteRequest& rq)
{
    return storeTicket(wasteKind(), rq.tktId, rq.flowId, rq.statusRead, rq.amounts, nullptr, {});
}

}  // namespace finance
