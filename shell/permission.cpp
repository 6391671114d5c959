/*
 * Answers permission questions from the grant tables: whether the logged-in operator holds a
 * function, and how many employees hold the permission-setting item. The operator check reads on
 * sqlca and may end its own read, while the holder counts run in the caller's transaction and
 * leave its end to the caller.
 */
#include "shell/permission.h"

#include "framework-ext/n_cst_appmanager.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

#include <vector>

// Folds -1 into false: an unreadable grant counts as not held.
bool of_super_permission(qint32 al_id) { return shell_super_permission(al_id) == 1; }

qint32 shell_super_permission(qint32 al_id)
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(gnv_app) || !rt::isValid(tr))
        return 0;
    const QString statement =
        QStringLiteral("SELECT count(*) FROM czyqxb WHERE emp_no = ? AND yyid = 1 AND xh = ?");
    std::vector<rt::Value> row;
    const long code = tr->selectInto(statement, {rt::Value(gnv_app->of_get_userid()), rt::Value(al_id)}, row);
    // Logged before the rollback, because the log takes the error from sqlca itself.
    if (code == -1)
        of_log_sqlca_error(statement);
    // The read ends here unless it ran inside the caller's unfinished work.
    if (!tr->hasPendingWrites())
        tr->of_rollback();
    if (code == -1)
        return -1;
    // Duplicate grant rows still give 1: a count of 2 is simply not 0.
    return code == 0 && !row.empty() && row[0].toLong() != 0 ? 1 : 0;
}

RT_REGISTER_FUNCTION(of_super_permission, [](const rt::Args& a) {
    return rt::Value(of_super_permission(a.empty() ? 0 : a[0].toLong()));
})

namespace {

const QString kPowerItem = QStringLiteral("m_base.m_emp_power");

}  // namespace

qint32 shell_power_holders(rt::Transaction& tr)
{
    // DISTINCT counts an employee with two grant rows once. The IS NULL test is needed because
    // NULL NOT IN (...) is not true in SQL.
    const QString statement = QStringLiteral(
        "SELECT count(DISTINCT e.emp_no) FROM employee e, czyqxb c, qxb q "
        "WHERE c.emp_no = e.emp_no AND q.yyid = c.yyid AND q.xh = c.xh AND q.yyid = 1 AND q.m_name = ? "
        "AND (e.if_login IS NULL OR e.if_login NOT IN ('N', 'n'))");
    std::vector<rt::Value> row;
    const long code = tr.selectInto(statement, {rt::Value(kPowerItem)}, row);
    if (code == -1) {
        if (&tr == sqlca.data())
            of_log_sqlca_error(statement);
        return -1;
    }
    return row.empty() ? 0 : qint32(row[0].toLong());
}

qint32 shell_power_holders_for_save(rt::Transaction& tr)
{
    // Needs an open transaction: with an immediate commit the row would be released before the
    // count.
    const QString statement = QStringLiteral("UPDATE qxb SET m_name = m_name WHERE yyid = 1 AND m_name = ?");
    if (tr.execute(statement, {rt::Value(kPowerItem)}) == -1) {
        if (&tr == sqlca.data())
            of_log_sqlca_error(statement);
        return -1;
    }
    return shell_power_holders(tr);
}

QString shell_last_holder_text()
{
    return QStringLiteral("至少要有一位用户具有《设置操作员权限》权限！！！");
}
