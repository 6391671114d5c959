// The release settlement sheet: the retrieval by ticket code and range and
// the save with its history entries.
#include "finance/w_settle_fang.h"

#include "finance/settlesheet.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/dw/datastore.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "sharedkit/salemoney.h"
#include "sharedkit/savefailure.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <vector>

namespace {

const QString kSettleRangeError = QStringLiteral("错误信息");
const QString kSettleSaveNotice = QStringLiteral("提示信息");

// A changed row of the grid as the save writes it: its stock row and the
// flow number of its sale (null or 0: none).
struct SettleWritten {
    qint32 tktId = 0;
    rt::Value flowId;
};

}  // namespace

void w_settle_fang::cb_check_clicked()
{
    if (!dw_1)
        return;
    is_pzh = listValue(ddlb_1, QStringLiteral("air_code3")).toString();
    is_phmin = rt::trim(em_min->text());
    is_phmax = rt::trim(em_max->text());
    // No ticket code behind the list's text (none chosen, or typed text that
    // chose nothing): nothing is listed.
    if (const QString fault = finance::fin_settle_retrieval_fault(rt::trim(is_pzh), is_phmin, is_phmax);
        !fault.isEmpty()) {
        of_messagebox(kSettleRangeError, fault);
        return;
    }
    finance::fin_settle_use_data_object(dw_1, sqlca.data(), QStringLiteral("dw_settle_fang_tkt_no"));
    dw_1->of_retrieve(is_pzh, is_phmin, is_phmax);
    cb_check->setEnabled(false);
    cb_fill->setEnabled(true);
    cb_save->setEnabled(true);
}

qint32 w_settle_fang::dw_1_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                                   qint32 row)
{
    return finance::fin_settle_changed(dw_1, is_changed, sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
}

qint32 w_settle_fang::of_changes_pending()
{
    if (!dw_1 || !rt::isValid(sqlca.data()))
        return 0;
    if (dw_1->acceptText() != 1)
        return -1;  // the pending entry was refused and said so
    return dw_1->dataStore()->modifiedCount() > 0 ? 1 : 0;
}

void w_settle_fang::cb_save_clicked() { of_save_asked(); }

qint32 w_settle_fang::of_save_changes()
{
    n_tr* tr = sqlca.data();
    if (!dw_1 || !rt::isValid(tr))
        return -1;
    // The rows the save writes: every changed row, shown or filtered.
    rt::dw::DataStore* store = dw_1->dataStore();
    std::vector<SettleWritten> written;
    for (rt::dw::Buffer buffer : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long rows = store->rowCount(buffer);
        for (long r = 1; r <= rows; ++r) {
            if (store->getItemStatus(r, 0, buffer) == rt::dw::RowStatus::NotModified)
                continue;
            written.push_back({qint32(store->getItem(r, QStringLiteral("tkt_id"), buffer).toLong()),
                               store->getItem(r, QStringLiteral("flow_id"), buffer)});
        }
    }
    if (written.empty())
        return 1;  // nothing changed: nothing written, logged or said

    const QString emp = rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString();
    std::vector<qint32> tickets;
    for (const SettleWritten& row : written)
        tickets.push_back(row.tktId);
    rt::TransactionScope scope(*tr);
    sk_save_failure failure(scope, *tr, QStringLiteral("本次结算未保存"), dw_1,
                            [this](const QString& text) { of_messagebox(kSettleRangeError, text); });
    // A failure told with the server's reason (a busy database in its own
    // words), after the rollback.
    const auto fail = [&](const QString& text) { return failure.why(text); };
    // The stock rows, their sales and the rest of their sets held before
    // anything is written, so a refund or collection on one of them waits.
    QString held;
    if (sk_hold_sales(*tr, {}, tickets, &held) != 1)
        return failure.held(held);
    // The row checks, then the UPDATEs; a refusal has spoken and rolled back
    // (a row changed since the retrieval is told here).
    is_changed.clear();
    if (dw_1->of_update(false, false, false, false) != 1) {
        if (!is_changed.isEmpty())
            of_messagebox(kSettleRangeError, finance::fin_settle_changed_text(is_changed));
        return -1;
    }
    // The settled tickets' profit and their sales' margins follow the prices.
    if (sk_ticket_money(*tr, tickets) != 1)
        return fail(QStringLiteral("计算利润失败，本次结算未保存！！\r\n"));
    for (const SettleWritten& row : written) {
        if (pf_tkt_status_log(row.tktId, QStringLiteral("FSET"), emp, QString()) != 1)
            return fail(QStringLiteral("写入票证历史失败，本次结算未保存！！\r\n"));
        if (row.flowId.isNull() || row.flowId.toLong() == 0)
            continue;  // no sale: no sale history
        if (pf_tkt_log(qint32(row.flowId.toLong()), QStringLiteral("UPD"), emp) != 1)
            return fail(QStringLiteral("写入机票历史失败，本次结算未保存！！\r\n"));
    }
    // An answer lost on the way is looked up: the first ticket's line.
    const SaveProbe probe = shell_stock_log_probe(*tr, written.empty() ? 0 : written.front().tktId,
                                                  QStringLiteral("《票号历史查询》查看%1是否已有本次放票结算"));
    if (const SaveOutcome outcome = shell_commit_save(scope, *tr, probe); outcome != SaveOutcome::Stored) {
        if (outcome == SaveOutcome::NotStored)
            return fail(QStringLiteral("提交结算失败，本次结算未保存！！\r\n"));
        return failure.told({});
    }
    dw_1->resetUpdate();
    of_messagebox(kSettleSaveNotice, QStringLiteral("保存成功！"));
    cb_save->setEnabled(false);
    return 1;
}
