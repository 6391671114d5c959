// The fare policy tab: its pages and controls, the policy page (numbering,
// delete with the policy's grants, selection and header sort, layout and
// split) and the grant list page.
#include "customers/u_khzc.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/n_ds.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/literal.h"
#include "runtime/dw/rowstore.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "sharedkit/dbbusy.h"
#include "sharedkit/syscounter.h"
#include "shell/orvex_globals.h"

#include <algorithm>
#include <map>
#include <set>

RT_REGISTER_CLASS(u_khzc)

namespace {

const QString kPolicyNumber = QStringLiteral("zc_xh");
const QString kDeletePolicyGrants = QStringLiteral("DELETE FROM kuzc_co WHERE zc_xh = ?");
const QString kStoredPolicyFloor = QStringLiteral("SELECT MAX(zc_xh) FROM kuzczb");
constexpr int kPolicyBand = 100;  // the band above the lists of pages 1 to 3
constexpr int kPolicyButtonMargin = 20;

// Sets a cell of a row in the primary or the filter buffer; a filtered row
// is set in view and put back in its place.
void policyNumberSet(rt::dw::DataStore* ds, rt::dw::Buffer buffer, long row, int column, const rt::Value& value)
{
    if (buffer == rt::dw::Buffer::Primary) {
        ds->setItem(row, column, value);
        return;
    }
    const long at = ds->rowCount() + 1;
    ds->rowsMove(row, row, rt::dw::Buffer::Filter, ds, at, rt::dw::Buffer::Primary);
    ds->setItem(at, column, value);
    ds->rowsMove(at, at, rt::dw::Buffer::Primary, ds, row, rt::dw::Buffer::Filter);
}

bool policyIsDeleteStatement(const rt::Value& sqltype, const rt::Value& buffer)
{
    return !sqltype.isNull() && !buffer.isNull() && rt::dw::SqlType(sqltype.toLong()) == rt::dw::SqlType::Delete
           && rt::dw::Buffer(buffer.toLong()) == rt::dw::Buffer::Delete;
}

}  // namespace

u_khzc::u_khzc(QObject* parent) : u_tab(parent)
{
    // Page 1's controls come from u_khzc_tabpage_1.yaml (the tab base made
    // the page itself), pages 2 and 3 with theirs from u_khzc.yaml.
    if (!tabpage_1 || tabpage_1->createControls(QStringLiteral("u_khzc_tabpage_1")) != 1
        || createControls(QStringLiteral("u_khzc")) != 1)
        return;  // reported as a system error; the sheet shows empty pages
#define KHZC_CONTROL(name) name = control<std::remove_pointer_t<decltype(name)>>(QStringLiteral(#name))
    KHZC_CONTROL(tabpage_2);
    KHZC_CONTROL(tabpage_3);
    KHZC_CONTROL(dw_1);
    KHZC_CONTROL(dw_2);
    KHZC_CONTROL(cb_all);
    KHZC_CONTROL(dw_3);
    KHZC_CONTROL(st_1);
    KHZC_CONTROL(cb_dis);
    KHZC_CONTROL(dw_4);
    KHZC_CONTROL(st_2);
#undef KHZC_CONTROL
    if (!tabpage_2 || !tabpage_3 || !dw_1 || !dw_2 || !cb_all || !dw_3 || !cb_dis || !dw_4)
        return;

    rt::bindEvent(tabpage_1, QStringLiteral("qarn_resize"), this, &u_khzc::tabpage_1_qarn_resize);
    rt::bindEvent(tabpage_1, QStringLiteral("ue_resize"), this, &u_khzc::tabpage_1_ue_resize);
    rt::bindEvent(tabpage_1, QStringLiteral("ue_split_h"), this, &u_khzc::tabpage_1_ue_split_h);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_insert"), this, &u_khzc::dw_1_qarn_after_insert);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_add"), this, &u_khzc::dw_1_qarn_after_add);
    rt::bindEvent(dw_1, QStringLiteral("qarn_before_delete"), this, &u_khzc::dw_1_qarn_before_delete);
    rt::bindEvent(dw_1, QStringLiteral("qarn_before_update"), this, &u_khzc::dw_1_qarn_before_update);
    rt::bindEvent(dw_1, QStringLiteral("doubleclicked"), this, &u_khzc::dw_1_doubleclicked);
    rt::bindEvent(dw_1, QStringLiteral("sqlpreview"), this, &u_khzc::dw_1_sqlpreview);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_insert"), this, &u_khzc::dw_2_qarn_after_insert);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_add"), this, &u_khzc::dw_2_qarn_after_add);
    rt::bindEvent(dw_2, QStringLiteral("sqlpreview"), this, &u_khzc::dw_2_sqlpreview);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_update"), this, &u_khzc::dw_2_qarn_after_update);
    rt::bindEvent(tabpage_2, QStringLiteral("resize"), this, &u_khzc::tabpage_2_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("ue_resize"), this, &u_khzc::tabpage_2_ue_resize);
    rt::bindEvent(dw_3, QStringLiteral("doubleclicked"), this, &u_khzc::dw_3_doubleclicked);
    rt::bindEvent(cb_all, QStringLiteral("clicked"), this, &u_khzc::cb_all_clicked);
    rt::bindEvent(cb_dis, QStringLiteral("clicked"), this, &u_khzc::cb_dis_clicked);
    rt::bindEvent(tabpage_3, QStringLiteral("resize"), this, &u_khzc::tabpage_3_resize);
    rt::bindEvent(tabpage_3, QStringLiteral("ue_resize"), this, &u_khzc::tabpage_3_ue_resize);
    rt::bindEvent(tabpage_3, QStringLiteral("ue_split_h"), this, &u_khzc::tabpage_3_ue_split_h);

    // Both lists of page 1 exist before either is set up: dw_1 links dw_2.
    dw_2_constructor();
    dw_1_constructor();
    dw_1->of_set_saveprobe([this](qarn_saveprobe& probe) { policySaveProbe(probe); });
    cb_all->setEnabled(false);
    tabpage_2_constructor();
    dw_3_constructor();
    dw_4_constructor();
}

u_khzc::~u_khzc()
{
    if (ids_co_all)
        rt::destroy(ids_co_all.data());
}

// Page 1 ---------------------------------------------------------------------

qint32 u_khzc::tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight)
{
    tabpage_1->qarn_resize(sizetype, newwidth, newheight);
    tabpage_1->triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

void u_khzc::tabpage_1_ue_resize()
{
    if (!dw_1 || !cb_all)
        return;
    const int w = tabpage_1->width();
    const int h = tabpage_1->height();
    dw_1->move(0, kPolicyBand);
    dw_1->setSize(w, std::max(0, h - kPolicyBand));
    cb_all->move(std::max(0, w - cb_all->width() - kPolicyButtonMargin), 10);
}

void u_khzc::tabpage_1_ue_split_h()
{
    // The number, the airline and the route stay while the rest scrolls.
    if (dw_1)
        dw_1->modify(QStringLiteral("DataWindow.HorizontalScrollSplit=")
                     + dw_1->describe(QStringLiteral("zc_flight.x")));
}

void u_khzc::dw_1_constructor()
{
    dw_1->of_set_allowinsert(true);
    dw_1->of_set_allowupdate(true);
    dw_1->of_set_allowdelete(true);
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_rowselectsvr(true, 2);
    dw_1->of_set_dropdownsearchsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->of_set_linkagesvr(true);
    dw_1->of_set_insertscrollto(true);
    if (n_cst_dwsvr_linkage* link = dw_1->inv_linkage) {
        link->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);
        link->of_linkto(dw_2, {kPolicyNumber}, {kPolicyNumber});
        link->of_set_updateorder({dw_1, dw_2});
    }
}

long u_khzc::policyNumber(long row) const
{
    if (row < 1 || row > dw_1->rowCount())
        return 0;
    const rt::Value number = dw_1->getItem(row, kPolicyNumber);
    return number.isNull() ? 0 : number.toLong();
}

void u_khzc::dw_1_qarn_after_insert(qint32 row)
{
    dw_1->qarn_after_insert(row);
    // What the policy counter would give next (never at or below a stored
    // number), read without drawing: the save draws for good.
    const CounterDraw next = sk_peek_counter(*sqlca, sk_counter::policy, kStoredPolicyFloor);
    if (!next.ok()) {
        of_log_sqlca_error(next.statement);
        sqlca->of_rollback();
        dw_1->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("读取客户政策主表失败！！"));
        return;  // the row stays without a number
    }
    // The read ends the shared transaction, unless it holds writes of its own.
    if (!sqlca->hasPendingWrites())
        sqlca->of_rollback();
    long candidate = next.first - 1;
    // Above the stored maximum, the first number no policy on screen carries
    // (shown or filtered; deleted ones are not consulted).
    const int filterBuffer = int(rt::dw::Buffer::Filter);
    for (;;) {
        ++candidate;
        const QString numbered = kPolicyNumber + QLatin1Char('=') + QString::number(candidate);
        if (dw_1->of_find(numbered, 1, qint32(dw_1->rowCount())) > 0)
            continue;
        if (dw_1->filteredCount() > 0 && dw_1->of_find(numbered, 1, qint32(dw_1->filteredCount()), filterBuffer) > 0)
            continue;
        break;
    }
    dw_1->setItem(row, kPolicyNumber, candidate);
}

void u_khzc::dw_1_qarn_after_add(qint32 row)
{
    dw_1->qarn_after_add(row);
    dw_1->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

qint16 u_khzc::dw_1_qarn_before_delete()
{
    if (dw_1->qarn_before_delete() != 1)
        return -1;
    const long number = policyNumber(dw_1->getRow());
    // The policy's grants, told apart by number: a grant run may have left
    // other policies' grants beside them in the shown rows.
    rt::dw::DataStore* grants = dw_2->dataStore();
    std::vector<long> shown, filtered;
    if (number > 0) {
        for (long r = 1; r <= grants->rowCount(); ++r)
            if (const rt::Value v = grants->getItem(r, kPolicyNumber); !v.isNull() && v.toLong() == number)
                shown.push_back(r);
        for (long r = 1; r <= grants->filteredCount(); ++r)
            if (const rt::Value v = grants->getItem(r, kPolicyNumber, rt::dw::Buffer::Filter);
                !v.isNull() && v.toLong() == number)
                filtered.push_back(r);
    }
    if (shown.empty() && filtered.empty())
        return 1;  // u_dw asks its own question
    if (dw_1->of_messagebox(QStringLiteral("提示信息"),
                            QStringLiteral("删除该条政策将使所有客户不能再使用该条政策！\r\n是否确定删除？"),
                            rt::Icon::Question, rt::Button::OKCancel, 2)
        == 2)
        return -1;
    for (auto r = shown.rbegin(); r != shown.rend(); ++r)
        dw_2->deleteRow(*r);
    for (auto r = filtered.rbegin(); r != filtered.rend(); ++r)
        grants->rowsMove(*r, *r, rt::dw::Buffer::Filter, grants, 1, rt::dw::Buffer::Delete);
    return 2;
}

qint16 u_khzc::dw_1_qarn_before_update()
{
    if (dw_1->qarn_before_update() != 1)
        return -1;
    return numberNewPolicies() ? 1 : -1;
}

bool u_khzc::numberNewPolicies()
{
    rt::dw::DataStore* policies = dw_1->dataStore();
    const int numberColumn = policies->columnIndex(kPolicyNumber);
    struct Fresh {
        rt::dw::Buffer buffer;
        long row;
        rt::Value shown;
    };
    std::vector<Fresh> fresh;  // the new policies, shown or filtered
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter})
        for (long r = 1; r <= policies->rowCount(b); ++r)
            if (policies->getItemStatus(r, 0, b) == rt::dw::RowStatus::NewModified)
                fresh.push_back({b, r, policies->getItem(r, numberColumn, b)});
    // Numbers drawn by an earlier save of these policies that was not
    // stored stay theirs; the others are forgotten.
    std::set<long> kept;
    for (const Fresh& f : fresh)
        if (!f.shown.isNull() && drawn_.count(f.shown.toLong()))
            kept.insert(f.shown.toLong());
    drawn_ = kept;
    if (fresh.empty())
        return true;
    // Drawn on the transaction the lists save on.
    n_tr* trans = dw_1->of_get_trans();
    if (!rt::isValid(trans))
        return false;
    const auto failed = [&](const QString& statement) {
        const QString why = sk_failure_text(*trans, QStringLiteral("分配政策序号失败，本次未保存！！\r\n"),
                                            QStringLiteral("本次未保存"));
        of_log_sqlca_error(statement);
        trans->of_rollback();
        dw_1->of_messagebox(QStringLiteral("错误信息"), why);
        return false;
    };
    // A kept number that another operator stored meanwhile (ours is not
    // stored: a save of these policies whose outcome was unknown has been
    // settled before this one) is drawn afresh.
    if (!kept.empty()) {
        QStringList marks;
        rt::Args args;
        for (long number : kept) {
            marks << QStringLiteral("?");
            args.emplace_back(qint32(number));
        }
        const QString taken =
            QStringLiteral("SELECT zc_xh FROM kuzczb WHERE zc_xh IN (%1)").arg(marks.join(QStringLiteral(", ")));
        struct Taken : rt::Transaction::RowReader {
            std::set<long>* kept = nullptr;
            bool row(const rt::sql::ResultRow& r) override
            {
                if (const rt::Value v = r.value(0); !v.isNull())
                    kept->erase(long(v.toLong()));
                return true;
            }
        } reader;
        reader.kept = &kept;
        if (trans->readRows(taken, args, reader) != 0)
            return failed(taken);
    }
    std::vector<Fresh> numbering;  // the policies that draw, the others keep theirs
    for (const Fresh& f : fresh)
        if (f.shown.isNull() || !kept.count(f.shown.toLong()))
            numbering.push_back(f);
    // The counter goes past the kept numbers, so that they are never handed
    // out to another policy.
    const QString floor = kept.empty()
                              ? kStoredPolicyFloor
                              : QStringLiteral(
                                    "SELECT MAX(v) FROM (SELECT MAX(zc_xh) AS v FROM kuzczb UNION ALL SELECT %1) AS f")
                                    .arg(*kept.rbegin());
    if (numbering.empty()) {
        const CounterDraw lifted = sk_lift_counter(*trans, sk_counter::policy, floor);
        return lifted.ok() ? true : failed(lifted.statement);
    }
    // In the order of the numbers they show, so that without a policy
    // stored meanwhile each keeps its own.
    std::stable_sort(numbering.begin(), numbering.end(), [](const Fresh& a, const Fresh& b) {
        return !a.shown.isNull() && (b.shown.isNull() || a.shown.toLong() < b.shown.toLong());
    });
    const CounterDraw draw = sk_draw_counter(*trans, sk_counter::policy, qint32(numbering.size()), floor);
    if (!draw.ok())
        return failed(draw.statement);
    drawn_ = kept;
    std::map<long, qint32> renumbered;  // shown number -> drawn number
    for (size_t i = 0; i < numbering.size(); ++i) {
        const qint32 number = draw.first + qint32(i);
        if (!numbering[i].shown.isNull())
            renumbered[numbering[i].shown.toLong()] = number;
        policyNumberSet(policies, numbering[i].buffer, numbering[i].row, numberColumn, rt::Value(number));
        drawn_.insert(number);
    }
    // The new grants of those policies follow them, each moved once.
    rt::dw::DataStore* grants = dw_2->dataStore();
    const int grantNumberColumn = grants->columnIndex(kPolicyNumber);
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        for (long r = 1; r <= grants->rowCount(b); ++r) {
            const rt::Value shown = grants->getItem(r, grantNumberColumn, b);
            const rt::dw::RowStatus status = grants->getItemStatus(r, 0, b);
            if (shown.isNull() || (status != rt::dw::RowStatus::New && status != rt::dw::RowStatus::NewModified))
                continue;
            if (const auto to = renumbered.find(shown.toLong()); to != renumbered.end())
                policyNumberSet(grants, b, r, grantNumberColumn, rt::Value(to->second));
        }
    }
    // The grant list shows the current policy's grants again.
    rt::trigger<qint32>(dw_1, QStringLiteral("rowfocuschanged"), qint32(dw_1->getRow()));
    return true;
}

void u_khzc::policySaveProbe(qarn_saveprobe& probe)
{
    // A grant run's set is written beside the lists' rows: its first grant.
    if (savingRun_ && !runGrants_.empty()) {
        const auto& [number, company] = runGrants_.front();
        probe.add(QStringLiteral("EXISTS (SELECT 1 FROM kuzc_co WHERE zc_xh = ? AND co_no = ?)"),
                  {rt::Value(number), rt::Value(runCompanies_[size_t(company)])});
    }
    // The new policies by their numbers.
    rt::dw::DataStore* policies = dw_1->dataStore();
    QStringList numbers;
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter})
        for (long r = 1; r <= policies->rowCount(b); ++r)
            if (policies->getItemStatus(r, 0, b) == rt::dw::RowStatus::NewModified)
                if (const rt::Value v = policies->getItem(r, kPolicyNumber, b); !v.isNull())
                    numbers << v.toString();
    if (!numbers.isEmpty())
        probe.check = qarn_saveprobe_check(
            dw_1, QStringLiteral("政策 %1 是否已保存").arg(numbers.join(QStringLiteral("、"))));
}

qint32 u_khzc::dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_1->doubleclicked(xpos, ypos, row, dwo);
    const long selected = dw_1->getSelectedRow(0);
    cb_all->setEnabled(selected > 0);
    showPolicyGrants(policyNumber(selected));
    sortByHeading(dw_1, row, dwo);
    return 0;
}

std::vector<long> u_khzc::deletedPolicies() const
{
    std::vector<long> numbers;
    rt::dw::DataStore* policies = dw_1->dataStore();
    for (long r = 1; r <= policies->deletedCount(); ++r)
        if (const rt::Value v = policies->getItem(r, kPolicyNumber, rt::dw::Buffer::Delete, true); !v.isNull())
            numbers.push_back(v.toLong());
    return numbers;
}

qint32 u_khzc::dw_1_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                               const rt::Value& buffer, const rt::Value& row)
{
    const qint32 pass = dw_1->qarn_u_dw::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    if (pass != 0 || !policyIsDeleteStatement(sqltype, buffer) || row.isNull())
        return pass;
    // Before a stored policy goes, every stored grant of its number goes,
    // those another operator stored meanwhile too.
    const rt::Value number = dw_1->getItem(row.toLong(), kPolicyNumber, rt::dw::Buffer::Delete, true);
    if (number.isNull())
        return pass;
    if (sqlca->execute(kDeletePolicyGrants, {number}) == -1) {
        dw_1->dberror(qint32(sqlca->sqlDbCode()), sqlca->sqlErrText(), kDeletePolicyGrants, int(buffer.toLong()),
                      qint32(row.toLong()));
        return 1;  // stops the save, which rolls back whole
    }
    return pass;
}

void u_khzc::dw_2_constructor()
{
    dw_2->of_set_allowinsert(true);
    dw_2->of_set_allowupdate(true);
    dw_2->of_set_allowdelete(true);
    dw_2->of_set_colselectsvr(true);
    dw_2->of_set_dropdownsearchsvr(true);
    dw_2->of_set_printpreviewsvr(true);
    dw_2->of_set_printsvr(true);
    dw_2->of_set_sortsvr(true);
    dw_2->of_set_linkagesvr(true);
    dw_2->of_set_insertscrollto(true);
    if (n_cst_dwsvr_linkage* link = dw_2->inv_linkage) {
        link->of_set_setrowfocusindicator(false);
        link->of_set_updateorder({dw_1, dw_2});
    }
    dw_2->modify(QStringLiteral("zc_xh.protect=1"));
}

void u_khzc::dw_2_qarn_after_insert(qint32 row)
{
    dw_2->qarn_after_insert(row);
    const long current = dw_1->getRow();
    if (current >= 1)
        dw_2->setItem(row, kPolicyNumber, dw_1->getItem(current, kPolicyNumber));
}

void u_khzc::dw_2_qarn_after_add(qint32 row)
{
    dw_2->qarn_after_add(row);
    dw_2->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

qint32 u_khzc::dw_2_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                               const rt::Value& buffer, const rt::Value& row)
{
    const qint32 pass = dw_2->qarn_u_dw::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    if (pass != 0 || !policyIsDeleteStatement(sqltype, buffer) || row.isNull())
        return pass;
    // A grant of a policy being deleted goes with the policy's own delete
    // (all its grants by number), so one another operator removed meanwhile
    // does not fail the save.
    const rt::Value number = dw_2->getItem(row.toLong(), kPolicyNumber, rt::dw::Buffer::Delete, true);
    if (number.isNull())
        return pass;
    const std::vector<long> deleted = deletedPolicies();
    return std::find(deleted.begin(), deleted.end(), number.toLong()) != deleted.end() ? 2 : pass;
}

void u_khzc::sortByHeading(u_dw* dw, qint32 row, rt::ui::DwObjectRef* dwo)
{
    if (row >= 1 && row <= dw->rowCount())
        return;
    const QString name = dwo ? dwo->name() : QString();
    if (rt::left(name, 3) == QLatin1String("obj") || rt::right(name, 2) != QLatin1String("_t"))
        return;
    dw->setSort(rt::left(name, rt::len(name) - 2) + QStringLiteral(" A"));
    dw->sort();
}

// Page 3 ---------------------------------------------------------------------

qint32 u_khzc::tabpage_3_resize(quint32, int, int)
{
    tabpage_3->triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

void u_khzc::tabpage_3_ue_resize()
{
    if (!dw_4)
        return;
    dw_4->move(0, kPolicyBand);
    dw_4->setSize(tabpage_3->width(), std::max(0, tabpage_3->height() - kPolicyBand));
}

void u_khzc::tabpage_3_ue_split_h()
{
    if (dw_4)
        dw_4->modify(QStringLiteral("DataWindow.HorizontalScrollSplit=")
                     + dw_4->describe(QStringLiteral("zc_router.x")));
}

void u_khzc::dw_4_constructor()
{
    dw_4->of_set_rowselectsvr(true, 1);
    dw_4->of_set_colselectsvr(true);
    dw_4->of_set_filtersvr(true);
    dw_4->of_set_printpreviewsvr(true);
    dw_4->of_set_printsvr(true);
    dw_4->of_set_sortsvr(true);
}

void u_khzc::showPolicyGrants(long policy)
{
    dw_4->setFilter(QStringLiteral("zc_xh = ") + QString::number(policy));
    dw_4->filter();
}

void u_khzc::showCompanyGrants(const QString& company)
{
    // The number goes in as a literal: a quote in it stays part of the value.
    dw_4->setFilter(QStringLiteral("co_no = ") + rt::dw::quotedLiteral(company));
    dw_4->filter();
}
