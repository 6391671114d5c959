#include "shell/savecommit.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/object.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "shell/orvex_globals.h"

namespace {

// Written to the database-error log when tr is sqlca (the log reads sqlca).
void logFailure(rt::Transaction& tr, const QString& statement)
{
    if (&tr == sqlca.data())
        of_log_sqlca_error(statement);
}

// Told under "错误信息": why, then where to look (`when`: "请在连接恢复后到"
// or "请稍后到").
SaveOutcome unknown(const QString& why, const QString& when, const SaveProbe& probe)
{
    const QString title = QStringLiteral("错误信息");
    const QString text = why + QStringLiteral("\r\n") + when + probe.check
                         + QStringLiteral("，确认后再操作，切勿重复录入！！");
    if (rt::isValid(gnv_app.data()))
        gnv_app->of_messagebox(title, text, rt::Icon::StopSign);
    else
        rt::ui::messageBox(title, text);
    return SaveOutcome::Unknown;
}

}  // namespace

SaveOutcome shell_commit_save(rt::TransactionScope& scope, rt::Transaction& tr, const SaveProbe& probe)
{
    if (scope.commit() == 0)
        return SaveOutcome::Stored;
    if (!tr.commitInDoubt())
        return SaveOutcome::NotStored;
    logFailure(tr, QStringLiteral("commit using this;"));
    const SaveOutcome outcome = shell_settle_commit(tr, probe);
    if (outcome == SaveOutcome::Stored)
        scope.rollback();  // closed: what follows is the caller's, as after a commit
    return outcome;
}

SaveOutcome shell_settle_commit(rt::Transaction& tr, const SaveProbe& probe)
{
    // The old connection goes with its open transaction; the caller's own
    // rollback later finds nothing open on the new one.
    if (tr.reconnect() != 0) {
        logFailure(tr, QStringLiteral("connect using this;"));
        return unknown(
            QStringLiteral("提交时与数据库服务器 %1 的连接断开，重新连接没有成功，不能确定本次是否已保存！！")
                .arg(tr.serverName().trimmed()),
            QStringLiteral("请在连接恢复后到"), probe);
    }
    const QString unsettled = QStringLiteral("提交时与数据库服务器的连接断开，本次是否已保存暂时不能确定！！");
    const QString later = QStringLiteral("请稍后到");
    if (tr.endLostSession() != 0) {
        logFailure(tr, QStringLiteral("end the lost session using this;"));
        return unknown(unsettled, later, probe);
    }
    if (probe.sql.isEmpty())
        return unknown(unsettled, later, probe);
    // The first row answers.
    struct FirstRow : rt::Transaction::RowReader {
        bool found = false;
        bool row(const rt::sql::ResultRow&) override { return !(found = true); }
    } reader;
    if (tr.readRows(probe.sql, probe.args, reader) != 0) {
        logFailure(tr, probe.sql);
        tr.rollback();
        return unknown(unsettled, later, probe);
    }
    tr.rollback();
    if (reader.found)
        return SaveOutcome::Stored;
    tr.reportFailure(rt::DbCode::NetworkError,
                     QStringLiteral("提交时与数据库服务器的连接断开，重新连接后查明本次没有保存。"));
    return SaveOutcome::NotStored;
}

namespace {

// The last entry of a history (table; key column, entry number, kind,
// operator and time columns) of one key, as its probe; "%1" in the check
// names the entry's ticket.
SaveProbe logProbe(rt::Transaction& tr, const QString& table, const QStringList& columns, const rt::Value& key,
                   const QString& check)
{
    const QString read = QStringLiteral("SELECT %1, air_code3, tkt_no FROM %2 WHERE %3 = ? ORDER BY %4 DESC LIMIT 1")
                             .arg(columns.mid(1).join(QStringLiteral(", ")), table, columns.at(0), columns.at(1));
    std::vector<rt::Value> row;
    if (tr.selectInto(read, {key}, row) != 0)
        return {QString(), {}, check.contains(QLatin1String("%1")) ? check.arg(QString()) : check};
    QStringList where{columns.at(0) + QStringLiteral(" = ?")};
    rt::Args args{key};
    for (qsizetype i = 1; i < columns.size(); ++i) {
        const rt::Value& v = row.at(size_t(i - 1));
        where << columns.at(i) + (v.isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
        if (!v.isNull())
            args.push_back(v);
    }
    const auto text = [](const rt::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); };
    const QString ticket = QStringLiteral("票证号 %1 票号 %2")
                               .arg(text(row.at(size_t(columns.size() - 1))), text(row.at(size_t(columns.size()))));
    return {QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))), args,
            check.contains(QLatin1String("%1")) ? check.arg(ticket) : check};
}

}  // namespace

SaveProbe shell_sale_log_probe(rt::Transaction& tr, qint32 flowId, const QString& check)
{
    static const QStringList columns{QStringLiteral("flow_id"), QStringLiteral("sub_id"), QStringLiteral("sub_type"),
                                     QStringLiteral("emp_no"), QStringLiteral("dt_do")};
    return logProbe(tr, QStringLiteral("ticket_log"), columns, rt::Value(flowId), check);
}

SaveProbe shell_stock_log_probe(rt::Transaction& tr, qint32 tktId, const QString& check)
{
    static const QStringList columns{QStringLiteral("tkt_id"), QStringLiteral("tkt_sub_id"),
                                     QStringLiteral("tkt_sub_type"), QStringLiteral("emp_no"),
                                     QStringLiteral("dt_log")};
    return logProbe(tr, QStringLiteral("tkt_status_log"), columns, rt::Value(tktId), check);
}

namespace {

// The framework's saves (framework/dw/qarn_saveprobe.h) reach the settling
// by name: the transaction, the probe's SELECT, where to look, then the
// probe's values; 0 stored, 1 not stored, 2 not to be found out (told).
rt::Value settleByName(const rt::Args& a)
{
    auto* tr = qobject_cast<rt::Transaction*>(a.empty() ? nullptr : a[0].toObject());
    if (!tr || a.size() < 3)
        return rt::Value();
    SaveProbe probe;
    probe.sql = a[1].isNull() ? QString() : a[1].toString();
    probe.args.assign(a.begin() + 3, a.end());
    probe.check = a[2].isNull() ? QString() : a[2].toString();
    switch (shell_settle_commit(*tr, probe)) {
    case SaveOutcome::Stored: return rt::Value(qint32(0));
    case SaveOutcome::NotStored: return rt::Value(qint32(1));
    case SaveOutcome::Unknown: break;
    }
    return rt::Value(qint32(2));
}

}  // namespace

RT_REGISTER_FUNCTION(shell_settle_commit, settleByName)
