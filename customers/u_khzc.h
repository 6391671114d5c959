// The fare policy tab (u_khzc): policies, their grants to companies and the
// list of grants, on three pages. Hosted by the policy sheet w_wh_khzc, which
// binds the four lists to sqlca and retrieves them.
//
// tabpage_1 "政策选择" (the tab base's own page; u_khzc_tabpage_1.yaml): the
// policy list dw_1 (dw_khzczb), the grants dw_2 (dw_khzc, a hidden working
// list) and cb_all "分配给所有客户". dw_1 is dw_2's master in filter style on
// zc_xh; a save through either writes dw_1 and dw_2 in one linkage save
// (deletions dw_2 then dw_1, inserts and updates dw_1 then dw_2, one commit;
// any failure rolls back whole, is reported, and every row stays as it was).
// - A new policy (inserted or appended) shows the number the policy counter
//   would give next (never at or below a stored zc_xh), or the next number
//   above it that no policy on screen carries (shown or filtered; deleted
//   ones do not count). The save numbers the new
//   policies for good before its writes: one block of the policy counter
//   (sk_counter::policy, sharedkit/syscounter.h, never at or below a stored
//   number), given in the order of the numbers shown, so that a policy
//   keeps its number unless another operator stored that number meanwhile;
//   the new grants of each policy follow it. Of two operators adding
//   policies at once the later save waits for the earlier's commit and both
//   are stored. A failed draw rolls back and shows "分配政策序号失败...".
//   A new policy keeps the number a save drew for it until it is stored
//   (a save not stored, or whose outcome is unknown, leaves it on the row;
//   the next save draws only for policies without one and lifts the
//   counter past the kept numbers), unless another operator stored that
//   number meanwhile: then it draws afresh. A COMMIT whose answer is lost is
//   settled by the framework (framework/dw/qarn_saveprobe.h): the lists'
//   rows, and a grant run's first grant, are looked for; where it cannot be
//   found out the operator is sent to "《客户政策维护》中查看政策 <numbers>
//   是否已保存".
// - Deleting a policy deletes its grants, told apart by zc_xh (grants of
//   other policies that a grant run left in dw_2 stay): with grants it asks
//   "删除该条政策将使所有客户不能再使用该条政策！\r\n是否确定删除？" (确定 /
//   取消), without them u_dw's own question. The save removes, before the
//   policy row, every stored grant of that number (also those another
//   operator stored meanwhile) by zc_xh in the database.
// - A double-click on dw_1 sets cb_all to whether a policy is selected,
//   filters page 3 to the first selected policy and, on a heading
//   "<column>_t" outside the rows, sorts dw_1 ascending by that column.
// - A new grant takes the current policy's number.
// tabpage_2 "客户选择" (u_khzc.yaml; u_khzc_grants.cpp): the company list dw_3
// with st_1 and cb_dis "将选中政策分配给选中客户". A double-click on dw_3 sets
// cb_dis to whether a company is selected, filters page 3 to the first
// selected company (its number quoted as a literal) and sorts by a heading.
// The grant runs (cb_all to every company of ids_co_all, cb_dis to the
// selected companies) add each missing (policy, company) pair once: pairs
// stored or on screen in dw_2 (shown or filtered) are found in one set built
// per run. Then the selections are cleared, policies and grants saved in one
// linkage save (a failure, a grant another operator stored meanwhile
// included, rolls back whole and is reported; the new grants stay pending),
// page 3 is read again and the button disables itself. The run's grants of
// stored policies are written as one set (multi-row INSERTs, values bound)
// in that save's transaction, after the lists' own statements (dw_2 leaves
// them out); a run with nothing else pending saves them alone, in a
// transaction of their own. After the save they stand in dw_2 as stored
// rows; a failure is reported as dw_2's database error.
// tabpage_3 "客户明细政策" (u_khzc.yaml): the read-only grant list dw_4
// (dw_khzc_detail) under the hint st_2.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_tab.h"
#include "runtime/ui/controls.h"

#include <QPointer>
#include <QString>
#include <set>
#include <utility>
#include <vector>

class n_ds;

class u_khzc : public u_tab {
    Q_OBJECT
public:
    explicit u_khzc(QObject* parent = nullptr);
    ~u_khzc() override;

    // The companies of "分配给所有客户", read once when the tab is built.
    QPointer<n_ds> ids_co_all;

    rt::ui::TabPage* tabpage_2 = nullptr;
    rt::ui::TabPage* tabpage_3 = nullptr;
    // tabpage_1
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;
    u_cb* cb_all = nullptr;
    // tabpage_2
    u_dw* dw_3 = nullptr;
    rt::ui::StaticText* st_1 = nullptr;
    u_cb* cb_dis = nullptr;
    // tabpage_3
    u_dw* dw_4 = nullptr;
    rt::ui::StaticText* st_2 = nullptr;

    // Page 1 (u_khzc.cpp) ---------------------------------------------------
    qint32 tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight);
    void tabpage_1_ue_resize();
    void tabpage_1_ue_split_h();
    void dw_1_constructor();
    void dw_1_qarn_after_insert(qint32 row);
    void dw_1_qarn_after_add(qint32 row);
    qint16 dw_1_qarn_before_delete();
    qint16 dw_1_qarn_before_update();
    qint32 dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_1_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                           const rt::Value& buffer, const rt::Value& row);
    void dw_2_constructor();
    void dw_2_qarn_after_insert(qint32 row);
    void dw_2_qarn_after_add(qint32 row);
    qint32 dw_2_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                           const rt::Value& buffer, const rt::Value& row);

    // Page 2 and the grant runs (u_khzc_grants.cpp) -----------------------------
    void tabpage_2_constructor();
    qint32 tabpage_2_resize(quint32 sizetype, int newwidth, int newheight);
    void tabpage_2_ue_resize();
    void dw_3_constructor();
    qint32 dw_3_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    void cb_all_clicked();
    void cb_dis_clicked();
    // Adds the missing grants of every policy to every company, in that
    // order, as new rows that the lists' next save stores; the number of
    // grants added.
    long addGrants(const std::vector<long>& policies, const std::vector<QString>& companies);
    // dw_2's hook after the lists' statements of a save: a grant run's set.
    qint16 dw_2_qarn_after_update();

    // Page 3 (u_khzc.cpp) ---------------------------------------------------
    qint32 tabpage_3_resize(quint32 sizetype, int newwidth, int newheight);
    void tabpage_3_ue_resize();
    void tabpage_3_ue_split_h();
    void dw_4_constructor();
    // Page 3 shows the grants of one policy (0: none) or one company.
    void showPolicyGrants(long policy);
    void showCompanyGrants(const QString& company);

private:
    // The policy numbers of the policies deleted on screen and not yet saved.
    std::vector<long> deletedPolicies() const;
    // The number of policy `row` of dw_1 (0 when it has none).
    long policyNumber(long row) const;
    // At a save, before its writes: the new policies take their numbers
    // from the policy counter and their new grants follow them; false after
    // a failed draw (rolled back and reported). A policy keeps the number
    // an earlier save drew for it until it is stored (drawn_), unless
    // another operator stored that number meanwhile.
    bool numberNewPolicies();
    // The marks and check of a save's probe beyond the lists' rows
    // (framework/dw/qarn_saveprobe.h): a grant run's first grant, the new
    // policies' numbers.
    void policySaveProbe(qarn_saveprobe& probe);
    // The numbers drawn for new policies whose save is not known stored.
    std::set<long> drawn_;
    // addGrants, for a grant run when `run` is set: the grants of stored
    // policies are added New! (left out of the lists' own statements) and
    // kept in runGrants_, to be written as one set by the run's save.
    long appendGrants(const std::vector<long>& policies, const std::vector<QString>& companies, bool run);
    // Runs the closing steps of a grant run clicked on `button`, whose
    // grants appendGrants added.
    void finishGrantRun(u_cb* button);
    // The grants of the run being saved (written by dw_2_qarn_after_update)
    // as one set; false after a failure, reported as dw_2's database error.
    bool writeRunGrants();
    // The run's grants of stored policies, as (number, place of the company
    // in runCompanies_), in the order they were added, while
    // finishGrantRun saves them.
    std::vector<std::pair<qint32, qint32>> runGrants_;
    std::vector<QString> runCompanies_;
    bool savingRun_ = false;
    // A heading "<column>_t" double-clicked outside the rows of `dw` sorts
    // it ascending by that column.
    static void sortByHeading(u_dw* dw, qint32 row, rt::ui::DwObjectRef* dwo);
};
