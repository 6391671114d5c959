#include "finance/refundsave.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw.h"
#include "framework/app/qarn_globals.h"
#include "runtime/object.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

namespace finance {

QString fin_operator() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

qint32 fin_store_refund(const RefundRequest& rq)
{
    n_tr* tr = sqlca.data();
    if (!rq.amounts || !rq.segments || !rt::isValid(tr))
        return -1;
    const auto report = [](const QString& text) { rt::ui::messageBox(QStringLiteral("错误信息"), text); };
    // Only the sale record of the admitted ticket is ever written.
    if (rq.flowId == 0 || rq.amounts->rowCount() != 1
        || rq.amounts->getItem(1, QStringLiteral("flow_id")).toLong() != rq.flowId) {
        report(QStringLiteral("该机票没有做过票面信息录入！"));
        return -1;
    }
    const QString emp = fin_operator();
    const long segRows = rq.segments->rowCount();
    for (long n = 1; n <= std::min<long>(segRows, 4); ++n)
        if (rq.ticked[size_t(n - 1)])
            rq.segments->setItem(n, QStringLiteral("seg_if_refund"), rt::Value(QStringLiteral("Y")));

    rt::TransactionScope scope(*tr);
    const auto fail = [&](const QString& text) {
        scope.rollback();
        if (!text.isEmpty())
            report(text);
        return -1;
    };

    // 1. The stock row, as read at the lookup.
    const QString sql = rq.statusRead.isNull()
                            ? QStringLiteral(
                                "UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = ? AND tkt_status IS NULL")
                            : QStringLiteral("UPDATE ticket SET tkt_status = 'R' WHERE tkt_id = ? AND tkt_status = ?");
    rt::Args args{rt::Value(rq.tktId)};
    if (!rq.statusRead.isNull())
        args.push_back(rq.statusRead);
    if (tr->execute(sql, args) == -1) {
        of_log_sqlca_error(sql);
        return fail(QStringLiteral("更新票库表失败！！"));
    }
    if (tr->sqlNRows() != 1)
        return fail(QStringLiteral("更新票库表失败！！"));

    // 2. The refund row and the segment flags.
    rq.amounts->setItem(1, QStringLiteral("emp_no"), rt::Value(emp));
    rq.amounts->setItem(1, QStringLiteral("dt_do"), rt::Value(of_get_dt()));
    if (rq.amounts->of_update(true, false, false, false) != 1)
        return fail({});  // the framework has reported
    if (rq.segments->of_update(true, false, false, false) != 1)
        return fail({});

    // 3. History.
    if (pf_tkt_log(rq.flowId, QStringLiteral("RFD"), emp) != 1)
        return fail(QStringLiteral("写入机票历史失败，本次退票未保存！！\r\n") + tr->sqlErrText());
    if (pf_tkt_status_log(rq.tktId, QStringLiteral("REFUND"), emp, QString()) != 1)
        return fail(QStringLiteral("写入票证历史失败，本次退票未保存！！\r\n") + tr->sqlErrText());

    // 4. One commit.
    if (scope.commit() != 0) {
        const QString why = tr->sqlErrText();
        return fail(QStringLiteral("提交退票失败，本次退票未保存！！\r\n") + why);
    }
    rq.amounts->resetUpdate();
    rq.segments->resetUpdate();
    return 0;
}

}  // namespace finance
