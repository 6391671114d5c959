// "&B 空白机票返回" of w_tkt_out: issued, unsold and unsettled blank tickets
// of the return list dw_3 go back into the store, all or nothing.
//
// Every row dw_3 shows (filtered or deleted rows stay out, in the order
// shown) must be status "N" (either case; a null or empty status is
// refused) with both settlement flags "N" (upper-cased; a null flag passes)
// and must have its twin in dw_take_back_update, found by code and number
// through one map; the first row failing either is named
// ("票号：code-number状态错！！") and nothing changes. An empty list
// says so ("列表中没有要返回的空白机票，请先检索！！" under "提示信息")
// and changes nothing. After the question ("机票张数：n\r\n票号起止：\r\n
// code-first -- code-last\r\n是否确定机票返回？", naming the listed rows by
// count, code and lowest and highest number; 取消 by default) each row and
// its twin go back to status "I", category "S", with the taker columns
// emptied; the twin also takes the remark of sle_1 as typed. The twin's
// UPDATE, the "NBACK" history line of each ticket and one commit form one
// rt::TransactionScope on sqlca.
// dw_tkt_take_back compares the status as read, so a ticket changed by
// someone else since the listing fails the whole run. Any failure rolls it
// all back, is reported through the framework's database-error handling, and
// both lists are read again; only a committed run shows "空票返回成功！".
#include "stock/w_tkt_out.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <QHash>

namespace {

const QString kBackError = QStringLiteral("错误信息");
const QString kBackNotice = QStringLiteral("提示信息");

QString backUserId() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

// The map key of a ticket: its code and number as stored, blanks trimmed.
QString backTicketKey(const QString& code, const QString& number)
{
    return rt::trim(code) + QChar(0x1f) + rt::trim(number);
}

// A flag or status that lets a ticket come back: "N" in either case, or null.
bool backFlagOpen(u_dw* dw, long row, const QString& column)
{
    const rt::Value value = dw->getItem(row, column);
    return value.isNull() || rt::upper(value.toString()) == QLatin1String("N");
}

bool backReturnable(u_dw* dw, long row)
{
    return backFlagOpen(dw, row, QStringLiteral("if_settle_air"))
           && rt::upper(dw->getItemString(row, QStringLiteral("tkt_status"))) == QLatin1String("N")
           && backFlagOpen(dw, row, QStringLiteral("if_settle_take"));
}

// The columns a return sets in the list row and in its twin.
void backClearTaker(u_dw* dw, long row)
{
    const rt::Value none = rt::Value::null(rt::Type::String);
    dw->setItem(row, QStringLiteral("tkt_status"), QStringLiteral("I"));
    dw->setItem(row, QStringLiteral("dept_code"), none);
    dw->setItem(row, QStringLiteral("emp_no_take"), none);
    dw->setItem(row, QStringLiteral("emp_no_fang"), none);
    dw->setItem(row, QStringLiteral("co_no_take"), none);
    dw->setItem(row, QStringLiteral("cplb"), QStringLiteral("S"));
}

}  // namespace

void w_tkt_out::cb_del_clicked()
{
    if (!ids_tkt_status_log)
        return;
    ids_tkt_status_log->reset();
    const long n = dw_3->rowCount();
    if (n < 1) {
        of_messagebox(kBackNotice, QStringLiteral("列表中没有要返回的空白机票，请先检索！！"));
        return;
    }

    // Each listed row against its twin, matched once by code and number.
    QHash<QString, long> twinRow;
    const long twins = dw_take_back_update->rowCount();
    twinRow.reserve(twins);
    for (long r = 1; r <= twins; ++r)
        twinRow.insert(backTicketKey(dw_take_back_update->getItemString(r, QStringLiteral("air_code3")),
                                     dw_take_back_update->getItemString(r, QStringLiteral("tkt_no"))),
                       r);
    std::vector<long> match(size_t(n) + 1, 0);
    for (long i = 1; i <= n; ++i) {
        const QString code = dw_3->getItemString(i, QStringLiteral("air_code3"));
        const QString number = dw_3->getItemString(i, QStringLiteral("tkt_no"));
        const long twin = twinRow.value(backTicketKey(code, number), 0);
        if (!backReturnable(dw_3, i) || twin < 1 || !backReturnable(dw_take_back_update, twin)) {
            of_messagebox(kBackError,
                          QStringLiteral("票号：") + code + QLatin1Char('-') + number + QStringLiteral("状态错！！"));
            return;
        }
        match[size_t(i)] = twin;
    }

    const QString code = irg_return.code().toString();
    const QString start = rt::trim(em_tick_no_s->text());
    const QString end = rt::trim(em_tick_no_e->text());
    const QString question = QStringLiteral("机票张数：") + QString::number(n) + QStringLiteral("\r\n")
                             + QStringLiteral("票号起止：\r\n") + listedRange(dw_3) + QStringLiteral("\r\n")
                             + QStringLiteral("是否确定机票返回？");
    if (of_messagebox(kBackNotice, question, rt::Icon::Question, rt::Button::OKCancel, 2) == 2)
        return;

    const QString remark = sle_1->text();
    for (long i = 1; i <= n; ++i) {
        const long r = match[size_t(i)];
        backClearTaker(dw_3, i);
        backClearTaker(dw_take_back_update, r);
        dw_take_back_update->setItem(r, QStringLiteral("tkt_live_cmt"), remark);
        const long logRow = ids_tkt_status_log->insertRow(0);
        ids_tkt_status_log->setItem(logRow, QStringLiteral("tkt_id"),
                                    dw_take_back_update->getItem(r, QStringLiteral("tkt_id")));
    }

    if (!of_save_back()) {
        // The stored state again, in both lists; the button stays enabled.
        dw_3->of_retrieve(code, start, end);
        dw_take_back_update->reset();
        dw_take_back_update->of_retrieve(code, start, end);
        return;
    }
    cb_del->setEnabled(false);
    dw_3->reset();
    of_messagebox(kBackNotice, QStringLiteral("空票返回成功！"));
}

bool w_tkt_out::of_save_back()
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return false;
    rt::TransactionScope scope(*tr);
    if (dw_take_back_update->of_update(true, false, false, false) != 1)
        return false;  // rolled back and reported by the control
    const QString user = backUserId();
    for (long r = 1; r <= ids_tkt_status_log->rowCount(); ++r) {
        const qint32 id = qint32(ids_tkt_status_log->getItem(r, QStringLiteral("tkt_id")).toLong());
        if (pf_tkt_status_log(id, QStringLiteral("NBACK"), user, QString()) != 1) {
            dw_take_back_update->dberror(qint32(tr->sqlDbCode()), tr->sqlErrText(),
                                         QStringLiteral("execute ap_tkt_status_log"), 0, 0);
            return false;
        }
    }
    // An answer lost on the way is looked up: the first ticket's line.
    const qint32 first = ids_tkt_status_log->rowCount() > 0
                             ? qint32(ids_tkt_status_log->getItem(1, QStringLiteral("tkt_id")).toLong())
                             : 0;
    const SaveProbe probe = shell_stock_log_probe(*tr, first, QStringLiteral("《票号查询》查看%1是否已返回"));
    if (const SaveOutcome outcome = shell_commit_save(scope, *tr, probe); outcome != SaveOutcome::Stored) {
        if (outcome == SaveOutcome::NotStored)
            dw_take_back_update->dberror(qint32(tr->sqlDbCode()), tr->sqlErrText(), QStringLiteral("commit"), 0, 0);
        return false;
    }
    dw_take_back_update->resetUpdate();
    return true;
}
