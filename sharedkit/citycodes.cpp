/*
 * Looks a code up with one query and answers 1 or -1, never 0, so a caller must compare with 1
 * rather than test for truth.
 */
#include "sharedkit/citycodes.h"

#include "runtime/object.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

#include <vector>

qint32 uf_check_code3(const QString& pfrom)
{
    if (pfrom.isNull())
        return -1;
    const QString code = rt::upper(pfrom);
    // Trimming serves only this blank test: "pek " is looked up as "PEK ", its space kept.
    if (rt::trim(code).isEmpty())
        return -1;
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return -1;
    const QString statement = QStringLiteral("SELECT ct_code3 FROM city_code3 WHERE ct_code3 = ?");
    std::vector<rt::Value> row;
    const long sqlcode = tr->selectInto(statement, {rt::Value(code)}, row);
    if (sqlcode == -1) {
        of_log_sqlca_error(statement);
        if (!tr->hasPendingWrites())
            tr->of_rollback();
        return -1;
    }
    const bool found = sqlcode == 0 && !row.empty() && !row[0].isNull() && !rt::trim(row[0].toString()).isEmpty();
    return found ? 1 : -1;
}

RT_REGISTER_FUNCTION(uf_check_code3, [](const rt::Args& a) {
    // A missing or null argument becomes a null QString, which the function answers with -1.
    return rt::Value(uf_check_code3(a.empty() || a[0].isNull() ? QString() : a[0].toString()));
})
