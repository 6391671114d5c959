// The fare policy tab's company page and the two grant runs: the selected
// policies to every company (cb_all) or to the selected companies (cb_dis).
#include "customers/u_khzc.h"

#include "framework-ext/n_ds.h"
#include "framework-ext/n_tr.h"
#include "framework/dw/qarn_dwds.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/rowstore.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/sql.h"
#include "shell/orvex_globals.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <set>

namespace {

constexpr int kGrantBand = 100;  // the band above the company list
constexpr int kGrantButtonMargin = 20;
constexpr size_t kGrantsPerInsert = 500;  // the rows of one INSERT of a run's set
const QString kGrantPolicy = QStringLiteral("zc_xh");
const QString kGrantCompany = QStringLiteral("co_no");

// The values of column `col` of the selected rows of `dw`, in row order.
template <class T> std::vector<T> grantSelected(u_dw* dw, const QString& col)
{
    std::vector<T> values;
    for (long row = dw->getSelectedRow(0); row > 0; row = dw->getSelectedRow(row)) {
        const rt::Value v = dw->getItem(row, col);
        if (v.isNull())
            continue;  // a policy without a number cannot be granted
        if constexpr (std::is_same_v<T, long>)
            values.push_back(v.toLong());
        else
            values.push_back(v.toString());
    }
    return values;
}

// The numbers of the stored policies of the policy list (shown or
// filtered): every numbered row that is not new.
std::set<long> grantStoredPolicies(rt::dw::DataStore* policies)
{
    std::set<long> stored;
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter})
        for (long r = 1; r <= policies->rowCount(b); ++r) {
            const rt::dw::RowStatus status = policies->getItemStatus(r, 0, b);
            const rt::Value number = policies->getItem(r, kGrantPolicy, b);
            if (!number.isNull() && status != rt::dw::RowStatus::New && status != rt::dw::RowStatus::NewModified)
                stored.insert(number.toLong());
        }
    return stored;
}

}  // namespace

void u_khzc::tabpage_2_constructor()
{
    cb_dis->setEnabled(false);
    ids_co_all = rt::create<n_ds>();
    if (!ids_co_all)
        return;
    ids_co_all->setDataObject(QStringLiteral("dw_co_all_for_ds"));
    ids_co_all->of_settransobject(sqlca.data());
    ids_co_all->of_retrieve();
}

qint32 u_khzc::tabpage_2_resize(quint32, int, int)
{
    tabpage_2->triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

void u_khzc::tabpage_2_ue_resize()
{
    if (!dw_3 || !cb_dis)
        return;
    const int w = tabpage_2->width();
    dw_3->move(0, kGrantBand);
    dw_3->setSize(w, std::max(0, tabpage_2->height() - kGrantBand));
    cb_dis->move(std::max(0, w - cb_dis->width() - kGrantButtonMargin), 10);
}

void u_khzc::dw_3_constructor()
{
    dw_3->of_set_rowselectsvr(true, 2);
    dw_3->of_set_colselectsvr(true);
    dw_3->of_set_filtersvr(true);
    dw_3->of_set_printpreviewsvr(true);
    dw_3->of_set_printsvr(true);
    dw_3->of_set_sortsvr(true);
}

qint32 u_khzc::dw_3_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_3->doubleclicked(xpos, ypos, row, dwo);
    const long selected = dw_3->getSelectedRow(0);
    cb_dis->setEnabled(selected > 0);
    const rt::Value company = selected > 0 ? dw_3->getItem(selected, QStringLiteral("co_no")) : rt::Value();
    showCompanyGrants(company.isNull() ? QString() : company.toString());
    sortByHeading(dw_3, row, dwo);
    return 0;
}

void u_khzc::cb_all_clicked()
{
    std::vector<QString> companies;
    if (ids_co_all) {
        companies.reserve(size_t(ids_co_all->rowCount()));
        for (long row = 1; row <= ids_co_all->rowCount(); ++row)
            if (const rt::Value v = ids_co_all->getItem(row, QStringLiteral("co_no")); !v.isNull())
                companies.push_back(v.toString());
    }
    appendGrants(grantSelected<long>(dw_1, QStringLiteral("zc_xh")), companies, true);
    finishGrantRun(cb_all);
}

void u_khzc::cb_dis_clicked()
{
    appendGrants(grantSelected<long>(dw_1, QStringLiteral("zc_xh")),
                 grantSelected<QString>(dw_3, QStringLiteral("co_no")), true);
    finishGrantRun(cb_dis);
}

long u_khzc::addGrants(const std::vector<long>& policies, const std::vector<QString>& companies)
{
    return appendGrants(policies, companies, false);
}

long u_khzc::appendGrants(const std::vector<long>& policies, const std::vector<QString>& companies, bool run)
{
    if (run) {
        runGrants_.clear();
        runCompanies_.clear();
    }
    if (policies.empty() || companies.empty())
        return 0;
    rt::dw::DataStore* grants = dw_2->dataStore();
    const int policyCol = grants->columnIndex(kGrantPolicy);
    const int companyCol = grants->columnIndex(kGrantCompany);
    // The run's companies by number (a company listed twice keeps its first
    // place), so a pair is two numbers.
    QHash<QString, qint64> place;
    place.reserve(qsizetype(companies.size()));
    std::vector<qint64> places;
    places.reserve(companies.size());
    for (size_t i = 0; i < companies.size(); ++i)
        places.push_back(*place.emplace(companies[i], place.value(companies[i], qint64(i))));
    // Per policy of the run, the places of the run it holds already: every
    // grant on screen, shown or filtered (deleted ones are not consulted:
    // the save sends their deletes first); a grant of another policy or
    // company cannot meet a pair of the run.
    QHash<qint64, std::vector<char>> held;
    for (long policy : policies)
        held.insert(qint64(policy), std::vector<char>(companies.size(), 0));
    for (rt::dw::Buffer buffer : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long rows = buffer == rt::dw::Buffer::Primary ? grants->rowCount() : grants->filteredCount();
        for (long row = 1; row <= rows; ++row) {
            const rt::Value policy = grants->getItem(row, policyCol, buffer);
            const rt::Value company = grants->getItem(row, companyCol, buffer);
            if (policy.isNull() || company.isNull())
                continue;
            const auto marks = held.find(qint64(policy.toLong()));
            const auto at = marks != held.end() ? place.constFind(company.toString()) : place.constEnd();
            if (at != place.constEnd())
                (*marks)[size_t(*at)] = 1;
        }
    }
    // A run's grants of stored policies are written as one set by its save;
    // a new policy's grants follow its number through the lists' save.
    const std::set<long> stored = run ? grantStoredPolicies(dw_1->dataStore()) : std::set<long>();
    if (run)
        runCompanies_ = companies;
    // The missing pairs in the order they are added: the policy, the place
    // of the company in `companies`, whether the run's set takes it.
    struct Missing {
        long policy;
        qint32 company;
        bool inRunSet;
    };
    std::vector<Missing> missing;
    missing.reserve(policies.size() * companies.size());
    for (long policy : policies) {
        const bool inRunSet = stored.count(policy) > 0;
        std::vector<char>& marks = held[qint64(policy)];
        for (size_t i = 0; i < companies.size(); ++i) {
            // A pair held already (on screen or added by this run) is skipped.
            char& mark = marks[size_t(places[i])];
            if (mark)
                continue;
            mark = 1;
            missing.push_back({policy, qint32(i), inRunSet});
        }
    }
    // Appended at the end of the primary buffer in that order, each stretch
    // of the run's set or of the lists' own grants in one go.
    const std::vector<rt::Value> companyValues(companies.begin(), companies.end());
    const std::vector<int> columns{policyCol, companyCol};
    if (run)
        runGrants_.reserve(missing.size());
    long added = 0;
    for (size_t from = 0; from < missing.size();) {
        const bool inRunSet = missing[from].inRunSet;
        size_t to = from + 1;
        while (to < missing.size() && missing[to].inRunSet == inRunSet)
            ++to;
        const long rows = grants->appendRows(
            columns, long(to - from),
            [&](long r, size_t k) {
                const Missing& m = missing[from + size_t(r)];
                return k == 0 ? rt::Value(m.policy) : companyValues[size_t(m.company)];
            },
            inRunSet ? rt::dw::RowStatus::New : rt::dw::RowStatus::NewModified);
        if (rows < 0)
            return added;
        if (inRunSet)
            for (size_t i = from; i < to; ++i)
                runGrants_.emplace_back(qint32(missing[i].policy), missing[i].company);
        added += rows;
        from = to;
    }
    return added;
}

void u_khzc::finishGrantRun(u_cb* button)
{
    dw_1->selectRow(0, false);
    if (button == cb_dis)
        dw_3->selectRow(0, false);
    // Policies and grants in one save; a failure is rolled back whole and
    // reported by the save, and the new grants stay for the next one.
    const bool othersPending = dw_1->modifiedCount() > 0 || dw_1->deletedCount() > 0 || dw_2->modifiedCount() > 0
                               || dw_2->deletedCount() > 0;
    bool saved = false;
    savingRun_ = true;
    if (othersPending || runGrants_.empty()) {
        saved = dw_1->of_update(true, true, true, false) == 1;
    } else {
        // The set alone: its commit as the lists' own would be, the probe
        // made of the run's first grant (policySaveProbe).
        n_tr* trans = dw_2->of_get_trans();
        saved = writeRunGrants()
                && qarn_commit_save(trans, *dw_1, {dw_1->of_saved(), dw_2->of_saved()}) == qarn_commit_outcome::Stored;
        if (saved)
            dw_2->resetUpdate();
        else
            qarn_rollback_bound(trans, dw_2->transObject());
    }
    savingRun_ = false;
    if (!saved && !runGrants_.empty()) {
        // Pending again, where they stand.
        rt::dw::DataStore* grants = dw_2->dataStore();
        const int policyCol = grants->columnIndex(kGrantPolicy);
        const int companyCol = grants->columnIndex(kGrantCompany);
        QHash<qint32, QSet<QString>> run;
        for (const auto& [number, company] : runGrants_)
            run[number].insert(runCompanies_[size_t(company)]);
        for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter})
            for (long r = 1; r <= grants->rowCount(b); ++r) {
                if (grants->getItemStatus(r, 0, b) != rt::dw::RowStatus::New)
                    continue;
                const rt::Value number = grants->getItem(r, policyCol, b);
                const auto at = number.isNull() ? run.constEnd() : run.constFind(number.toLong());
                if (at != run.constEnd() && at->contains(grants->getItemString(r, companyCol, b)))
                    grants->setItemStatus(r, 0, b, rt::dw::RowStatus::NewModified);
            }
    }
    runGrants_.clear();
    runCompanies_.clear();
    dw_4->of_retrieve();
    button->setEnabled(false);
}

qint16 u_khzc::dw_2_qarn_after_update()
{
    if (dw_2->qarn_after_update() != 1)
        return -1;
    return !savingRun_ || writeRunGrants() ? 1 : -1;
}

bool u_khzc::writeRunGrants()
{
    n_tr* trans = dw_2->of_get_trans();
    if (!rt::isValid(trans))
        return false;
    static const QString shown = QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (?, ?)");
    // Each company's number as the database binds it, made once per run; a
    // set holding one that cannot be bound goes through execute, which
    // refuses it.
    const rt::Backend backend = trans->backend();
    std::vector<rt::sql::Parameter> companyParams(runCompanies_.size());
    std::vector<char> bindable(runCompanies_.size(), 0);
    QString why;
    for (size_t i = 0; i < runCompanies_.size(); ++i)
        bindable[i] = rt::sql::parameterFor(rt::Value(runCompanies_[i]), backend, &companyParams[i], &why);
    rt::sql::Parameter policyParam;
    qint32 paramPolicy = 0;
    std::vector<rt::sql::Parameter> params;
    params.reserve(2 * std::min(runGrants_.size(), kGrantsPerInsert));
    QString sql;
    size_t sqlRows = 0;
    for (size_t from = 0; from < runGrants_.size(); from += kGrantsPerInsert) {
        const size_t to = std::min(runGrants_.size(), from + kGrantsPerInsert);
        if (to - from != sqlRows) {
            sqlRows = to - from;
            sql = shown;
            sql.reserve(shown.size() + qsizetype(8 * sqlRows));
            for (size_t i = 1; i < sqlRows; ++i)
                sql += QStringLiteral(", (?, ?)");
        }
        params.clear();
        bool allBindable = true;
        for (size_t i = from; i < to; ++i) {
            const auto& [policy, company] = runGrants_[i];
            if (params.empty() || policy != paramPolicy) {
                paramPolicy = policy;
                rt::sql::parameterFor(rt::Value(policy), backend, &policyParam, &why);
            }
            params.push_back(policyParam);
            params.push_back(companyParams[size_t(company)]);
            allBindable = allBindable && bindable[size_t(company)];
        }
        long rc = 0;
        if (allBindable) {
            rc = trans->executeBound(sql, params);
        } else {
            rt::Args args;
            for (size_t i = from; i < to; ++i) {
                args.emplace_back(runGrants_[i].first);
                args.emplace_back(runCompanies_[size_t(runGrants_[i].second)]);
            }
            rc = trans->execute(sql, args);
        }
        if (rc != 0) {
            // Reported at the first grant of the refused set.
            rt::dw::DataStore* grants = dw_2->dataStore();
            const int policyCol = grants->columnIndex(kGrantPolicy);
            const int companyCol = grants->columnIndex(kGrantCompany);
            const QString number = QString::number(runGrants_[from].first);
            const QString& company = runCompanies_[size_t(runGrants_[from].second)];
            long row = 0;
            for (long r = 1; r <= grants->rowCount() && row == 0; ++r)
                if (grants->itemEquals(r, policyCol, number) && grants->itemEquals(r, companyCol, company))
                    row = r;
            dw_2->dberror(qint32(trans->sqlDbCode()), trans->sqlErrText(), shown, int(rt::dw::Buffer::Primary),
                          qint32(row));
            return false;
        }
    }
    return true;
}
