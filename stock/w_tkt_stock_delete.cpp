// "删除" of w_tkt_stock: with an end number the range delete through the
// hidden dw_4 (dw_ticket_delete), else the ticket shown in dw_3
// (w_tkt_stock_maint.cpp).
//
// The range delete takes, of the rows of the stock code between the two
// numbers, only those in status "I", "N" or empty (either case) whose
// number has the typed length; when fewer than the range's numbers remain,
// "只能删除n张机票,剩于机票状态不对。" says how many will go. The "DEL"
// history lines, the DELETE statements and one commit form one
// rt::TransactionScope on sqlca: any failure rolls all of it back and is
// reported. dw_ticket_delete compares each row as it was read, so a ticket
// sold between the read and the delete fails the whole delete.
// Progress: the history lines, then the DELETE statements (dw_4's
// sqlpreview) against the range's size.
#include "stock/w_tkt_stock.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "runtime/ui/datawindow.h"
#include "sharedkit/dbbusy.h"
#include "sharedkit/ticketrange.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

namespace {

const QString kRangeDeleteError = QStringLiteral("错误信息");
const QString kRangeDeleteNotice = QStringLiteral("提示信息");

QString rangeDeleteUserId() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

}  // namespace

// May the range delete take this row of dw_4: a stock row the sheet may
// change, numbered with the typed length.
bool w_tkt_stock::rangeDeleteTakes(long row, qsizetype length) const
{
    return changeable(dw_4->getItemString(row, QStringLiteral("tkt_status")),
                      dw_4->getItemString(row, QStringLiteral("cplb")))
           && rt::trim(dw_4->getItemString(row, QStringLiteral("tkt_no"))).size() == length;
}

void w_tkt_stock::cb_del_clicked()
{
    const QString code = codeValue(ddlb_2, QStringLiteral("air_code3")).toString();
    if (rt::trim(em_tick_no_e->text()).isEmpty()) {
        deleteShownTicket();
        return;
    }
    if (ddlb_2->of_get_currentindex() == 0 || rt::trim(code).isEmpty()) {
        of_messagebox(kRangeDeleteError, QStringLiteral("请选择票证号"));
        return;
    }
    const TicketRangeFault fault = sk_check_ticket_range(em_tick_no->text(), em_tick_no_e->text());
    if (fault != TicketRangeFault::None) {
        of_messagebox(kRangeDeleteError, sk_ticket_range_text(fault));
        return;
    }
    if (!of_delete())
        return;
    emptyMaintenanceForm();
}

bool w_tkt_stock::of_delete()
{
    n_tr* tr = sqlca.data();
    const QString code = codeValue(ddlb_2, QStringLiteral("air_code3")).toString();
    TicketRange range;
    if (!rt::isValid(tr) || rt::trim(code).isEmpty()
        || sk_check_ticket_range(em_tick_no->text(), em_tick_no_e->text(), &range) != TicketRangeFault::None)
        return false;
    il_rows = range.count();
    il_row = 0;
    const QString question = QStringLiteral("机票张数：") + QString::number(il_rows) + QStringLiteral("\r\n")
                             + QStringLiteral("票号起止：\r\n") + code + QLatin1Char('-') + range.start
                             + QStringLiteral(" -- ") + code + QLatin1Char('-') + range.end + QStringLiteral("\r\n")
                             + QStringLiteral("是否确定删除？");
    if (of_messagebox(kRangeDeleteNotice, question, rt::Icon::Question, rt::Button::OKCancel, 2) == 2)
        return false;

    dw_4->setRedraw(false);
    if (dw_4->of_retrieve(code, range.start, range.end) < 0) {
        dw_4->setRedraw(true);
        return false;  // reported by the control
    }
    // Rows sold or gone further, and numbers of another length that sort
    // inside the range as text, stay out (runs discarded from the end).
    for (long row = dw_4->rowCount(); row >= 1;) {
        long first = row;
        while (first >= 1 && !rangeDeleteTakes(first, range.start.size()))
            --first;
        if (first < row)
            dw_4->rowsDiscard(first + 1, row, rt::dw::Buffer::Primary);
        row = first - 1;
    }
    const long count = dw_4->rowCount();
    dw_4->setRedraw(true);
    if (count < il_rows)
        of_messagebox(kRangeDeleteNotice, QStringLiteral("只能删除") + QString::number(count)
                                              + QStringLiteral("张机票,剩于机票状态不对。"));
    if (count == 0)
        return true;

    const QString user = rangeDeleteUserId();
    rt::TransactionScope scope(*tr);
    // The history lines first, while the rows still stand.
    for (long i = 1; i <= count; ++i) {
        const qint32 id = qint32(dw_4->getItem(i, QStringLiteral("tkt_id")).toLong());
        if (pf_tkt_status_log(id, deleteSubType(), user, QString()) != 1) {
            const QString why = sk_failure_text(*tr, QStringLiteral("写入票证历史失败，本次删除未执行！！\r\n"),
                                                QStringLiteral("本次删除未执行"));
            scope.rollback();
            of_run(0, count);
            of_messagebox(kRangeDeleteError, why);
            return false;
        }
        of_run(i, count);
    }
    of_run(0, count);
    dw_4->rowsMove(1, count, rt::dw::Buffer::Primary, dw_4->dataStore(), 0, rt::dw::Buffer::Delete);
    if (dw_4->of_update(true, false, false, false) != 1) {
        of_run(0, il_rows);
        return false;  // rolled back and reported by the control
    }
    // An answer lost on the way is looked up: the first row gone.
    const rt::Value firstId = dw_4->getItem(1, QStringLiteral("tkt_id"), rt::dw::Buffer::Delete);
    const SaveProbe probe{
        QStringLiteral("SELECT 1 WHERE NOT EXISTS (SELECT tkt_id FROM ticket WHERE tkt_id = ?)"),
        {firstId},
        QStringLiteral("《票号查询》查看票证号 %1 票号 %2 起的机票是否已删除")
            .arg(dw_4->getItemString(1, QStringLiteral("air_code3"), rt::dw::Buffer::Delete).trimmed(),
                 dw_4->getItemString(1, QStringLiteral("tkt_no"), rt::dw::Buffer::Delete).trimmed())};
    if (const SaveOutcome outcome = shell_commit_save(scope, *tr, probe); outcome != SaveOutcome::Stored) {
        of_run(0, il_rows);
        if (outcome == SaveOutcome::NotStored) {
            of_log_sqlca_error(QStringLiteral("commit using sqlca;"));
            of_messagebox(kRangeDeleteError,
                          sk_failure_text(*tr, QStringLiteral("提交删除失败，本次删除未执行！！\r\n"),
                                          QStringLiteral("本次删除未执行")));
        }
        return false;
    }
    dw_4->resetUpdate();
    of_run(0, il_rows);
    return true;
}

qint32 w_tkt_stock::dw_4_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                                    const rt::Value& buffer, const rt::Value& row)
{
    const qint32 pass = dw_4->qarn_u_dw::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    if (!sqltype.isNull() && rt::dw::SqlType(sqltype.toLong()) == rt::dw::SqlType::Delete) {
        ++il_row;
        of_run(il_row, il_rows);
    }
    return pass;
}
