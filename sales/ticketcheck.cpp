/*
 * Answers two yes-or-no questions from the database: whether a customer number is acceptable and
 * whether a ticket may be used. Both checks test the connection, run selectInto, pass a result of
 * -1 to checkStatementFailed, and only then look at the row. They part on a missing row, which
 * refuses a customer number but lets a ticket through.
 */
#include "sales/ticketcheck.h"

#include "runtime/object.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

#include <vector>

namespace {

// After a failed statement on sqlca: the log entry and the rollback (kept
// back while writes are pending, which a rollback would lose).
void checkStatementFailed(n_tr* tr, const QString& statement)
{
    of_log_sqlca_error(statement);
    if (!tr->hasPendingWrites())
        tr->of_rollback();
}

}  // namespace

QString sales_co_no_key(const rt::Value& typed)
{
    return typed.isNull() ? QString() : rt::upper(rt::trim(typed.toString()));
}

bool uf_check_co_no(const QString& as_co_no)
{
    if (as_co_no.isNull() || rt::trim(as_co_no).isEmpty())
        return true;
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return false;
    const QString statement = QStringLiteral("SELECT co_type FROM cust_co WHERE co_no = ?");
    std::vector<rt::Value> row;
    const long code = tr->selectInto(statement, {rt::Value(as_co_no)}, row);
    if (code == -1) {
        checkStatementFailed(tr, statement);
        return false;
    }
    // The tests run left to right, so row[0] is read only once a row is known to be there.
    return code == 0 && !row.empty() && !row[0].isNull() && !rt::trim(row[0].toString()).isEmpty();
}

// A call by name with no argument or a null one becomes a null string, which the check accepts
// without a lookup.
RT_REGISTER_FUNCTION(uf_check_co_no, [](const rt::Args& a) {
    return rt::Value(uf_check_co_no(a.empty() || a[0].isNull() ? QString() : a[0].toString()));
})

bool uf_check_valid_tkt_no(const QString& as_air_code3, const QString& as_tkt_no, std::optional<bool> ab_air_code3,
                           QString& os_error, QString& os_tkt_status, QString& os_tkt_type, QString& os_jpls,
                           QString& os_i_d)
{
    if (!ab_air_code3)
        return true;
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr)) {
        os_error = QStringLiteral("DBERR");
        return false;
    }
    const QString statement = QStringLiteral(
        "SELECT if_valid, tkt_status, tkt_i_d, tkt_type, jpls FROM ticket WHERE air_code3 = ? AND tkt_no = ?");
    const QString code = *ab_air_code3 ? as_air_code3 : QStringLiteral("000");
    std::vector<rt::Value> row;
    const long sqlcode = tr->selectInto(statement, {rt::Value(code), rt::Value(as_tkt_no)}, row);
    if (sqlcode == -1) {
        checkStatementFailed(tr, statement);
        os_error = QStringLiteral("DBERR");
        return false;
    }
    if (sqlcode != 0)
        return true;
    auto text = [](const rt::Value& v) { return v.isNull() ? QString() : v.toString(); };
    // Columns are read by position and must follow the SELECT list: 0 if_valid, 1 tkt_status, 2
    // tkt_i_d, 3 tkt_type, 4 jpls. The results are filled in even when the ticket is then refused.
    os_tkt_status = text(row[1]);
    os_i_d = text(row[2]);
    os_tkt_type = text(row[3]);
    os_jpls = row[4].isNull() ? QString() : QString::number(row[4].toLong());
    // A null if_valid counts as valid.
    return row[0].isNull() || rt::upper(row[0].toString()) != QLatin1String("N");
}
