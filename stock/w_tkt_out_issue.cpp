// The issue sheet's taker lists and the self-use issue.
#include "stock/w_tkt_out.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_tr.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "sharedkit/dbbusy.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <QHash>

namespace {

const QString kIssueError = QStringLiteral("错误信息");
const QString kIssueNotice = QStringLiteral("提示信息");

// The newline keeps the two parts apart, so code "99" with number "91" and code "999" with number
// "1" give different keys. Nothing is trimmed here: a ticket matches only if both lists hold its
// code and number character for character.
QString issueKey(const QString& code, const QString& number) { return code + QLatin1Char('\n') + number; }

}  // namespace

// Both sets the button and returns the rule's result, so the selection handlers can call it for
// its effect and cb_2_clicked can use the same test as its guard. The rule depends on the row
// count of dw_1, so it has to run again whenever that list or either choice changes.
bool w_tkt_out::applyIssueRule()
{
    const bool on = ddlb_3->of_get_currentindex() > 0 && ddlb_4->of_get_currentindex() > 0 && dw_1->rowCount() > 0;
    cb_2->setEnabled(on);
    return on;
}

// The release needs only a company and listed rows; the department and taker of the self-use issue
// play no part, so the two buttons can be enabled independently.
bool w_tkt_out::applyReleaseRule()
{
    const bool on = ddlb_5->of_get_currentindex() > 0 && dw_1->rowCount() > 0;
    cb_3->setEnabled(on);
    return on;
}

qint32 w_tkt_out::ddlb_3_selectionchanged(int index)
{
    ddlb_3->qarn_u_ddlb::selectionchanged(index);
    applyIssueRule();
    ddlb_4->setFocus();
    return 0;
}

qint32 w_tkt_out::ddlb_4_selectionchanged(int index)
{
    ddlb_4->qarn_u_ddlb::selectionchanged(index);
    applyIssueRule();
    // The focus moves only after the rule has run, because a button that is still disabled cannot
    // take it.
    cb_2->setFocus();
    return 0;
}

qint32 w_tkt_out::ddlb_5_selectionchanged(int index)
{
    ddlb_5->qarn_u_ddlb::selectionchanged(index);
    applyReleaseRule();
    cb_3->setFocus();
    return 0;
}

// Works in two passes, status first and twin second, so a wrong status anywhere in the list is
// named before a missing twin, even one further up. Both passes only read, which lets of_take stop
// on nullopt with nothing to undo. The result counts from 0 while rows count from 1: the twin of
// listed row r is at r - 1.
std::optional<std::vector<long>> w_tkt_out::of_match_take_twins()
{
    rt::dw::DataStore* listed = dw_1->dataStore();
    rt::dw::DataStore* twin = dw_take_update->dataStore();
    const long n = listed->rowCount();
    const int listCode = listed->columnIndex(QStringLiteral("air_code3"));
    const int listNo = listed->columnIndex(QStringLiteral("tkt_no"));
    const int listStatus = listed->columnIndex(QStringLiteral("tkt_status"));
    const auto refuse = [&](long r) {
        of_messagebox(kIssueError, QStringLiteral("票号：") + listed->getItemString(r, listCode) + QLatin1Char('-')
                                       + listed->getItemString(r, listNo) + QStringLiteral("状态错！！"));
    };

    // Every listed ticket in stock, in the order shown; then each one's twin.
    for (long r = 1; r <= n; ++r) {
        if (rt::upper(listed->getItemString(r, listStatus)) != QLatin1String("I")) {
            refuse(r);
            return std::nullopt;
        }
    }
    // Column positions are looked up separately for each store, since the list and its twin need
    // not have the same column order.
    const int twinCode = twin->columnIndex(QStringLiteral("air_code3"));
    const int twinNo = twin->columnIndex(QStringLiteral("tkt_no"));
    QHash<QString, long> twinRows;
    twinRows.reserve(int(twin->rowCount()));
    // Insert replaces the value of an existing key, so counting down leaves the lowest row: with
    // equal keys in rows 2 and 5, row 5 goes in first and row 2 then takes its place.
    for (long t = twin->rowCount(); t >= 1; --t)  // the first of equal keys wins
        twinRows.insert(issueKey(twin->getItemString(t, twinCode), twin->getItemString(t, twinNo)), t);
    std::vector<long> matched;
    matched.reserve(size_t(n));
    for (long r = 1; r <= n; ++r) {
        const auto found = twinRows.constFind(
            issueKey(listed->getItemString(r, listCode), listed->getItemString(r, listNo)));
        if (found == twinRows.constEnd()) {
            refuse(r);
            return std::nullopt;
        }
        matched.push_back(found.value());
    }
    return matched;
}

bool w_tkt_out::of_save_take(const QString& subType, const QString& first, const QString& second, const QString& code,
                             const QString& start, const QString& end)
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return false;
    // The rollback comes first so that the twin is read back as stored, not with this run's own
    // uncommitted changes. dw_2 can be rebuilt from dw_1 because of_take never writes the new
    // values into dw_1.
    const auto restore = [&] {
        tr->rollback();
        dw_take_update->reset();
        dw_take_update->of_retrieve(code, start, end);
        of_show_listed();
    };

    // The twin's rows, their history lines and one commit.
    rt::TransactionScope scope(*tr);
    // The UPDATEs run before the history lines, so a ticket changed by someone else ends the run
    // before any line is written.
    if (dw_take_update->of_update(true, true, false, false) != 1) {
        restore();  // reported by the control
        return false;
    }
    const long logged = ids_tkt_status_log->rowCount();
    for (long k = 1; k <= logged; ++k) {
        const qint32 id = qint32(ids_tkt_status_log->getItem(k, QStringLiteral("tkt_id")).toLong());
        if (pf_tkt_status_log(id, subType, first, second) != 1) {
            // The text is built before restore(), whose rollback and retrieve use the same
            // transaction object and could replace the error it holds.
            const QString why = sk_failure_text(*tr, QStringLiteral("写入票证历史失败，本次领票未保存！！\r\n"),
                                                QStringLiteral("本次领票未保存"));
            restore();
            of_messagebox(kIssueError, why);
            return false;
        }
    }
    // An answer lost on the way is looked up: the first ticket's line.
    const qint32 firstId = ids_tkt_status_log->rowCount() > 0
                               ? qint32(ids_tkt_status_log->getItem(1, QStringLiteral("tkt_id")).toLong())
                               : 0;
    const SaveProbe probe = shell_stock_log_probe(*tr, firstId, QStringLiteral("《票号查询》查看%1是否已领出"));
    if (const SaveOutcome outcome = shell_commit_save(scope, *tr, probe); outcome != SaveOutcome::Stored) {
        const QString why = sk_failure_text(*tr, QStringLiteral("提交领票失败，本次领票未保存！！\r\n"),
                                            QStringLiteral("本次领票未保存"));
        restore();
        // Only NotStored shows this box. Other outcomes that are not Stored still restore the
        // lists and answer false, but add no message here.
        if (outcome == SaveOutcome::NotStored)
            of_messagebox(kIssueError, why);
        return false;
    }
    return true;
}

void w_tkt_out::of_show_listed()
{
    // dw_2 is emptied and refilled in the order of dw_1, so row r is the same ticket in both;
    // of_take relies on that when it writes by row number.
    dw_2->reset();
    rt::dw::DataStore* listed = dw_1->dataStore();
    rt::dw::DataStore* shown = dw_2->dataStore();
    const long n = listed->rowCount();
    if (n > 0)
        listed->rowsCopy(1, n, rt::dw::Buffer::Primary, shown, 9999, rt::dw::Buffer::Primary);
    // dw_2 is never retrieved, so its drop-downs (the taker's, the
    // releasing operator's and the department's names) hold no rows of
    // their own: they take those the waiting list was retrieved with.
    for (int c = 1; c <= shown->columnCount(); ++c) {
        const rt::dw::Column* column = shown->column(c);
        if (!column || column->editStyle() != QLatin1String("dddw"))
            continue;
        rt::dw::DataStore* names = shown->getChild(column->name);
        rt::dw::DataStore* from = listed->getChild(column->name);
        // Names already present are left alone, so a second call, such as the one after a failed
        // save, does not add them twice.
        if (!names || !from || names->rowCount() > 0 || from->rowCount() == 0)
            continue;
        from->rowsCopy(1, from->rowCount(), rt::dw::Buffer::Primary, names, 0, rt::dw::Buffer::Primary);
    }
}

QString w_tkt_out::of_take_userid()
{
    return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString();
}

bool w_tkt_out::of_take(const QString& subType, const std::vector<std::pair<QString, rt::Value>>& values,
                        const QString& first, const QString& second)
{
    // Rows left by an earlier failed run would otherwise get history lines again, as of_save_take
    // writes one for each row of this store.
    ids_tkt_status_log->reset();
    rt::dw::DataStore* listed = dw_1->dataStore();
    rt::dw::DataStore* twin = dw_take_update->dataStore();
    const long n = listed->rowCount();
    const std::optional<std::vector<long>> matched = of_match_take_twins();
    if (!matched)
        return false;

    // The question names the tickets listed, which are those the run changes.
    const QString question = QStringLiteral("机票张数：") + QString::number(n) + QStringLiteral("\r\n票号起止：\r\n")
                             + listedRange(dw_1) + QStringLiteral("\r\n是否确定领票？");
    // Answer 2 is the cancel button, which is also the default. Up to here no list row has been
    // changed.
    if (of_messagebox(kIssueNotice, question, rt::Icon::Question, rt::Button::OKCancel, 2) == 2)
        return false;

    // The run's own columns, then the releasing operator and one server
    // time for the whole run.
    std::vector<std::pair<QString, rt::Value>> all = values;
    all.emplace_back(QStringLiteral("emp_no_fang"), rt::Value(of_take_userid()));
    all.emplace_back(QStringLiteral("dt_take"), rt::Value(of_get_dt()));

    dw_2->setRedraw(false);
    of_show_listed();
    rt::dw::DataStore* shown = dw_2->dataStore();
    // Entry c belongs to all[c], so the loop below writes by index instead of looking up each name
    // for every row.
    std::vector<std::pair<int, int>> columns;  // (in dw_2, in the twin)
    for (const auto& [name, value] : all)
        columns.emplace_back(shown->columnIndex(name), twin->columnIndex(name));
    const int twinRemark = twin->columnIndex(QStringLiteral("tkt_live_cmt"));
    const int twinId = twin->columnIndex(QStringLiteral("tkt_id"));
    const rt::Value remark(mle_cmt_f->text());
    for (long r = 1; r <= n; ++r) {
        // The match holds row numbers, not keys, so neither list may be sorted, filtered or read
        // again between the match and this loop. For example, if matched[2] is 7, the third listed
        // ticket is written to row 3 of dw_2 and row 7 of the twin.
        const long t = (*matched)[size_t(r - 1)];
        for (size_t c = 0; c < all.size(); ++c) {
            shown->setItem(r, columns[c].first, all[c].second);
            twin->setItem(t, columns[c].second, all[c].second);
        }
        twin->setItem(t, twinRemark, remark);
        // Log rows are added in the listed order, so the first one, which of_save_take looks up
        // when the commit's answer is lost, is the first ticket shown.
        const long logRow = ids_tkt_status_log->insertRow(0);
        ids_tkt_status_log->setItem(logRow, QStringLiteral("tkt_id"), twin->getItem(t, twinId));
    }
    dw_2->setRedraw(true);

    if (!of_save_take(subType, first, second, is_take_code, is_take_start, is_take_end))
        return false;
    // Emptied only after the commit; after a failure the rows stay listed for another try.
    dw_1->reset();
    return true;
}

void w_tkt_out::cb_2_clicked()
{
    // The rule that enabled the button must still hold: no ticket goes to
    // nobody, and an empty list issues nothing.
    if (!applyIssueRule() || !rt::isValid(sqlca.data()) || !ids_tkt_status_log)
        return;
    // Used twice: as the column value stored with the ticket and, as text, as the first operator
    // of its history line.
    const rt::Value taker = listValue(ddlb_4, QStringLiteral("emp_no"));
    const std::vector<std::pair<QString, rt::Value>> values = {
        {QStringLiteral("tkt_status"), rt::Value(QStringLiteral("N"))},
        {QStringLiteral("dept_code"), listValue(ddlb_3, QStringLiteral("dept_code"))},
        {QStringLiteral("emp_no_take"), taker},
    };
    if (of_take(QStringLiteral("NSELF"), values, taker.toString(), of_take_userid()))
        of_messagebox(kIssueNotice, QStringLiteral("自用发放成功！"));
}
