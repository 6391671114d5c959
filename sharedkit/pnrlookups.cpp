/*
 * Answers the parser's questions about airline and city codes from the database and hands them
 * over as the callbacks of a PnrEnv. The airline tests share one bound query on sqlca; the city
 * test goes through uf_check_code3. The four-argument uf_pnr_trans builds a new environment for
 * each display and passes it to the five-argument parser.
 */
#include "sharedkit/pnrlookups.h"

#include "runtime/object.h"
#include "runtime/strings.h"
#include "sharedkit/citycodes.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"
#include "shell/traveldates.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

// One code looked up with a bound value: true when a non-blank value came back.
bool pnrCodeFound(const QString& statement, const QString& code)
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return false;
    std::vector<rt::Value> row;
    const long sqlcode = tr->selectInto(statement, {rt::Value(code)}, row);
    if (sqlcode == -1) {
        of_log_sqlca_error(statement);
        // A rollback here would also discard uncommitted writes made earlier in the same
        // transaction, so ending it is then left to the caller.
        if (!tr->hasPendingWrites())
            tr->of_rollback();
        return false;
    }
    return sqlcode == 0 && !row.empty() && !row[0].isNull() && !rt::trim(row[0].toString()).isEmpty();
}

}  // namespace

bool uf_check_air_code2(const QString& as_air_code2)
{
    return !as_air_code2.isNull()
           && pnrCodeFound(QStringLiteral("SELECT air_code2 FROM airlines WHERE air_code2 = ?"), as_air_code2);
}

bool uf_check_air_code3(const QString& as_air_code3)
{
    // Matches on air_code3 but selects air_code2, so an airline whose two-letter code is null or
    // blank counts as not found.
    return !as_air_code3.isNull()
           && pnrCodeFound(QStringLiteral("SELECT air_code2 FROM airlines WHERE air_code3 = ?"), as_air_code3);
}

bool uf_check_ct_code3(const QString& as_ct_code3) { return uf_check_code3(as_ct_code3) == 1; }

bool uf_ch_fare_string_num(const QString&, QString&, rt::Decimal&) { return true; }

namespace pnr {

PnrEnv pnrDatabaseEnv()
{
    // The lambda outlives this function, so it owns the year through a shared_ptr; copies of it
    // share one value, read at the first segment date.
    auto year = std::make_shared<std::optional<int>>();
    PnrEnv env;
    env.isAirline = [](const QString& code) { return uf_check_air_code2(code); };
    env.isCity = [](const QString& code) { return uf_check_ct_code3(code); };
    env.travelDate = [year](const QString& wdmy, const QString& time) {
        if (!year->has_value())
            *year = of_get_dt().date().year();
        return travelDateTime(wdmy, time, **year);
    };
    return env;
}

}  // namespace pnr

int uf_pnr_trans(const QString& as_pnr_info, const QString& as_agent_rec, str_pnr& astr_pnr, str_pnr_fn& astr_pnr_fn)
{
    // The temporary environment lives until the parser returns.
    return uf_pnr_trans(as_pnr_info, as_agent_rec, astr_pnr, astr_pnr_fn, pnr::pnrDatabaseEnv());
}

RT_REGISTER_FUNCTION(uf_check_air_code2, [](const rt::Args& a) {
    return rt::Value(!a.empty() && !a[0].isNull() && uf_check_air_code2(a[0].toString()));
})
RT_REGISTER_FUNCTION(uf_check_air_code3, [](const rt::Args& a) {
    return rt::Value(!a.empty() && !a[0].isNull() && uf_check_air_code3(a[0].toString()));
})
RT_REGISTER_FUNCTION(uf_check_ct_code3, [](const rt::Args& a) {
    return rt::Value(!a.empty() && !a[0].isNull() && uf_check_ct_code3(a[0].toString()));
})
