// The grant run of the policy sheet: 200 policies granted to 500 companies
// (100,000 grants) by "分配给所有客户" on w_wh_khzc (the pairs held found in
// one set, the grants added to the hidden grant list, policies and grants
// saved in one linkage save with its commit, the grant list read again)
// against a raw loop on the database's own C API (bench/benchkit.h): one
// prepared INSERT per grant in one transaction. On the backends of
// bench/benchkit.h. Before each iteration (not timed) the grants are
// removed and the sheet's grant lists read again, and every policy is
// selected. Prints the ratio sheet / raw per backend; the target is <= 2.
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "customers/w_wh_khzc.h"

namespace {

constexpr int kPolicies = 200;
constexpr int kCompanies = 500;

bool fillPoliciesAndCompanies(rt::Transaction& tr)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    auto series = [&tr](int n) { return benchkit::series(tr.backend(), 1, n); };
    const QString number = pg ? QStringLiteral("'C' || lpad(i::text, 5, '0')")
                              : QStringLiteral("'C' || substr('0000' || i, -5, 5)");
    const bool ok =
        tr.execute(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, if_competition) SELECT %1, '公司' || i, 'N' "
                                  "FROM %2")
                       .arg(number, series(kCompanies)))
            == 0
        && tr.execute(QStringLiteral("INSERT INTO kuzczb (zc_xh, zc_router, air_code2) SELECT i, 'SHA-PEK', 'CA' "
                                     "FROM %1")
                          .arg(series(kPolicies)))
               == 0
        && tr.commit() == 0;
    return ok && (!pg || tr.executeImmediate(QStringLiteral("ANALYZE")) == 0);
}

long grants(rt::Transaction& tr)
{
    std::vector<rt::Value> row;
    tr.selectInto(QStringLiteral("SELECT count(*) FROM kuzc_co"), {}, row);
    tr.rollback();
    return row.empty() ? -1 : long(row[0].toLong());
}

// The raw loop: every (policy, company) pair inserted in one transaction.
bool rawGrants(rt::Transaction& tr, const std::vector<QByteArray>& companies)
{
    if (!benchkit::rawExec(tr, "BEGIN"))
        return false;
    {
        benchkit::RawStatement insert(tr, QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (?, ?)"));
        for (int policy = 1; policy <= kPolicies; ++policy)
            for (const QByteArray& company : companies)
                if (insert.exec({policy, company.constData()}) != 1) {
                    benchkit::rawExec(tr, "ROLLBACK");
                    return false;
                }
    }
    return benchkit::rawExec(tr, "COMMIT");
}

std::optional<double> grantRun(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                               bool bySheet)
{
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend, fillPoliciesAndCompanies);
    if (!tr)
        return std::nullopt;
    std::vector<QByteArray> companies;
    for (int i = 1; i <= kCompanies; ++i)
        companies.push_back(QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8());
    using Sheet = stockbench::OpenSheet<w_wh_khzc>;
    const std::optional<double> seconds = stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) -> std::optional<double> {
            u_khzc* tab = w.sheet().tab_1;
            benchkit::Stopwatch watch;
            bool ok = true;
            for (auto _ : state) {
                if (tr->execute(QStringLiteral("DELETE FROM kuzc_co")) != 0 || tr->commit() != 0) {
                    ok = false;
                    break;
                }
                tab->dw_2->retrieve();
                tab->dw_4->retrieve();
                for (long r = 1; r <= tab->dw_1->rowCount(); ++r)
                    tab->dw_1->selectRow(r, true);
                watch.start();
                if (bySheet)
                    tab->cb_all->triggerEvent(QStringLiteral("clicked"));
                else
                    ok = rawGrants(*tr, companies);
                watch.stop();
                if (!ok || grants(*tr) != long(kPolicies) * kCompanies
                    || (bySheet
                        && tab->dw_4->rowCount() + tab->dw_4->filteredCount() != long(kPolicies) * kCompanies)) {
                    ok = false;
                    break;
                }
            }
            return stockbench::outcome(state, ok, watch, QStringLiteral("the grants are not all there: "), *tr);
        },
        QStringLiteral("w_wh_khzc"));
    stockbench::setRate(state, "grants/s", double(kPolicies) * kCompanies);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) { return stockbench::runSheetPair(argc, argv, "grant_run", 2.0, grantRun); }
