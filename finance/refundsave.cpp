#include "finance/refundsave.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw.h"
#include "framework/app/qarn_globals.h"
#include "runtime/object.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

#include <vector>

namespace finance {

QString fin_operator() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

namespace {

// What differs between a refund and a void: the new stock status, the two
// history sub-types and the word of the failure messages.
struct StoreKind {
    const char* status;
    const char* saleLog;
    const char* stockLog;
    const char* verb;
};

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
    const QString emp = fin_operator();
    const QString verb = QString::fromUtf8(kind.verb);

    rt::TransactionScope scope(*tr);
    std::vector<KeptFlag> kept;
    const auto fail = [&](const QString& text) {
        scope.rollback();
        restoreFlags(segments, kept);
        if (!text.isEmpty())
            report(text);
        return -1;
    };

    // 1. The stock row, as read at the lookup.
    const QString sql = QStringLiteral("UPDATE ticket SET tkt_status = ? WHERE tkt_id = ? AND ")
                        + (statusRead.isNull() ? QStringLiteral("tkt_status IS NULL")
                                               : QStringLiteral("tkt_status = ?"));
    rt::Args args{rt::Value(QString::fromLatin1(kind.status)), rt::Value(tktId)};
    if (!statusRead.isNull())
        args.push_back(statusRead);
    if (tr->execute(sql, args) == -1) {
        of_log_sqlca_error(sql);
        return fail(QStringLiteral("更新票库表失败！！"));
    }
    if (tr->sqlNRows() != 1)
        return fail(QStringLiteral("更新票库表失败！！"));

    // 2. The sale record and the segment flags.
    amounts->setItem(1, QStringLiteral("emp_no"), rt::Value(emp));
    amounts->setItem(1, QStringLiteral("dt_do"), rt::Value(of_get_dt()));
    if (amounts->of_update(true, false, false, false) != 1)
        return fail({});  // the framework has reported
    if (segments) {
        const QString flag = QStringLiteral("seg_if_refund");
        for (long n = 1; n <= std::min<long>(segments->rowCount(), 4); ++n) {
            if (!ticked[size_t(n - 1)])
                continue;
            kept.push_back({n, segments->getItem(n, flag),
                            segments->dataStore()->getItemStatus(n, flag) != rt::dw::RowStatus::NotModified});
            segments->setItem(n, flag, rt::Value(QStringLiteral("Y")));
        }
        if (segments->of_update(true, false, false, false) != 1)
            return fail({});
    }

    // 3. History.
    if (pf_tkt_log(flowId, QString::fromLatin1(kind.saleLog), emp) != 1)
        return fail(QStringLiteral("写入机票历史失败，本次%1未保存！！\r\n").arg(verb) + tr->sqlErrText());
    if (pf_tkt_status_log(tktId, QString::fromLatin1(kind.stockLog), emp, QString()) != 1)
        return fail(QStringLiteral("写入票证历史失败，本次%1未保存！！\r\n").arg(verb) + tr->sqlErrText());

    // 4. One commit.
    if (scope.commit() != 0) {
        const QString why = tr->sqlErrText();
        return fail(QStringLiteral("提交%1失败，本次%1未保存！！\r\n").arg(verb) + why);
    }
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
    return storeTicket({"R", "RFD", "REFUND", "退票"}, rq.tktId, rq.flowId, rq.statusRead, rq.amounts, rq.segments,
                       rq.ticked);
}

qint32 fin_store_waste(const WasteRequest& rq)
{
    return storeTicket({"W", "WST", "FW", "作废"}, rq.tktId, rq.flowId, rq.statusRead, rq.amounts, nullptr, {});
}

}  // namespace finance
