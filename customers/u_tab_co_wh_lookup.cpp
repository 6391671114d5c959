// The customer tab's lookup strip: the company number box sle_co_no (at
// most the 12 characters the form's co_no holds, a new company's number:
// framework/controls/qarn_editcolumn.h) and the buttons that open a company (cb_ok), pick one from the list of all
// (cb_brows), close it for the next one (cb_new) and delete it with all its
// rows (cb_del).
//
// Two states. No company open (after the tab's construction, cb_new and a
// delete): the box empty, enabled and focused, cb_ok enabled only while the
// box holds a number, cb_brows enabled, cb_new and cb_del disabled, the seven
// DataWindows disabled and empty but for one empty row in dw_1 and dw_3. A
// company open (cb_ok): the box, cb_ok and cb_brows disabled, cb_new
// enabled, cb_del enabled for a stored company (a new one once it is
// saved), the DataWindows enabled and filled.
//
// The delete is one transaction on sqlca, by the company's number in the
// database: the company's telephones, its cards' telephones (through the
// cards stored for it, whatever the card list shows), its cards, payment
// methods, settlement days and the company row, then a checked commit. A
// failed statement is logged (placeholders only), the whole delete rolled
// back and reported under "错误信息"; the company stays on screen as it
// was.
#include "customers/u_tab_co_wh.h"

#include "framework-ext/n_ds.h"
#include "framework/base/qarn_base.h"
#include "framework/controls/qarn_editcolumn.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/transaction.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"

#include <memory>

namespace {

struct LookupDestroy {
    void operator()(rt::Object* o) const { rt::destroy(o); }
};

}  // namespace

void u_tab_co_wh::bind_lookup()
{
    // The number a new company's record takes: no more than its column holds.
    if (sle_co_no && dw_1)
        qarn_fit_edit_to_column(*sle_co_no, *dw_1->dataStore(), QStringLiteral("co_no"),
                                st_1 ? st_1->text() : QString());
    rt::bindEvent(sle_co_no, QStringLiteral("qarn_editchanged"), this, &u_tab_co_wh::sle_co_no_qarn_editchanged);
    rt::bindEvent(sle_co_no, QStringLiteral("modified"), this, &u_tab_co_wh::sle_co_no_modified);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &u_tab_co_wh::cb_ok_clicked);
    rt::bindEvent(cb_brows, QStringLiteral("clicked"), this, &u_tab_co_wh::cb_brows_clicked);
    rt::bindEvent(cb_new, QStringLiteral("clicked"), this, &u_tab_co_wh::cb_new_clicked);
    rt::bindEvent(cb_del, QStringLiteral("clicked"), this, &u_tab_co_wh::cb_del_clicked);
}

QString u_tab_co_wh::typedCompany() const { return rt::trim(sle_co_no->text()); }

qint32 u_tab_co_wh::sle_co_no_qarn_editchanged()
{
    sle_co_no->qarn_editchanged();
    cb_ok->setEnabled(!typedCompany().isEmpty());
    return 0;
}

qint32 u_tab_co_wh::sle_co_no_modified()
{
    if (!typedCompany().isEmpty())
        cb_ok->setFocus();
    return 0;
}

void u_tab_co_wh::cb_ok_clicked()
{
    const QString company = typedCompany();
    if (company.isEmpty()) {
        cb_ok->setEnabled(false);
        return;
    }
    for (u_dw* dw : {dw_1, dw_2, dw_5, dw_6, dw_3, dw_4, dw_7})
        dw->setEnabled(true);
    cb_brows->setEnabled(false);
    cb_del->setEnabled(false);
    cb_new->setEnabled(true);
    dw_1->of_retrieve(company);
    dw_1->setFocus();
    sle_co_no->setEnabled(false);
    cb_ok->setEnabled(false);
}

void u_tab_co_wh::cb_brows_clicked()
{
    const std::unique_ptr<n_ds, LookupDestroy> companies(rt::create<n_ds>());
    if (!companies || companies->setDataObject(QStringLiteral("dw_grid_cust_co_ask_for_ds")) != 1)
        return;
    companies->of_settransobject(sqlca.data());
    companies->of_retrieve();
    rt::ui::openWithParm(QStringLiteral("w_browseget"), rt::Value(static_cast<rt::Object*>(companies.get())));
    if (rt::trim(rt::message()->stringParm()) != qarn_ok)
        return;
    const long row = companies->getSelectedRow(0);
    if (row < 1)
        return;
    sle_co_no->setText(companies->getItemString(row, QStringLiteral("co_no")));
    sle_co_no->postEvent(QStringLiteral("modified"));
    cb_ok->postEvent(QStringLiteral("clicked"));
}

void u_tab_co_wh::cb_new_clicked()
{
    if (dw_1->of_update(true, true, true, true) != 1)
        return;  // cancelled or failed (the framework has reported it): the company stays
    sle_co_no->setEnabled(true);
    cb_ok->setEnabled(false);
    cb_brows->setEnabled(true);
    cb_del->setEnabled(false);
    for (u_dw* dw : {dw_1, dw_2, dw_5, dw_6, dw_3, dw_4, dw_7})
        dw->reset();
    // The forms keep their place with a row that is no company and no card.
    dw_1->of_append_norecord();
    dw_3->of_append_norecord();
    for (u_dw* dw : {dw_1, dw_2, dw_5, dw_6, dw_3, dw_4, dw_7})
        dw->setEnabled(false);
    sle_co_no->setText(QString(QLatin1String("")));
    sle_co_no->setFocus();
    cb_new->setEnabled(false);
}

void u_tab_co_wh::cb_del_clicked()
{
    if (of_messagebox(QStringLiteral("提示信息"),
                      QStringLiteral("删除公司资料将同时删除该公司所有联系人资料！！\r\n是否确定删除？"),
                      rt::Icon::Question, rt::Button::OKCancel, 2)
        != 1)
        return;
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return;
    const rt::Value company = dw_1->getItem(1, QStringLiteral("co_no"));
    if (!company.isNull()) {
        // Children before their parents, all in one transaction.
        const struct {
            const char* statement;
            const char* failure;
        } steps[] = {
            {"DELETE FROM cust_co_ph_fax WHERE co_no = ?", "删除公司电话信息失败！！"},
            {"DELETE FROM cust_cnt_ph_fax WHERE card_no IN (SELECT card_no FROM cust_contacter WHERE co_no = ?)",
             "删除公司客户电话信息失败！！"},
            {"DELETE FROM cust_contacter WHERE co_no = ?", "删除公司客户信息失败！！"},
            {"DELETE FROM cust_co_payment WHERE co_no = ?", "删除公司客户支付方式信息失败！！"},
            {"DELETE FROM cust_co_settle_day WHERE co_no = ?", "删除公司客户支付日期信息失败！！"},
            {"DELETE FROM cust_co WHERE co_no = ?", "删除公司信息失败！！"},
        };
        rt::TransactionScope scope(*tr);
        for (const auto& step : steps) {
            const QString statement = QString::fromLatin1(step.statement);
            if (tr->execute(statement, {company}) == -1) {
                of_log_sqlca_error(statement);
                scope.rollback();
                of_messagebox(QStringLiteral("错误信息"), QString::fromUtf8(step.failure));
                return;
            }
        }
        // An answer lost on the way is looked up: the company gone.
        const SaveProbe probe{
            QStringLiteral("SELECT 1 WHERE NOT EXISTS (SELECT co_no FROM cust_co WHERE co_no = ?)"),
            {company},
            QStringLiteral("《客户公司查询》查看公司 %1 是否已删除").arg(company.toString().trimmed())};
        if (const SaveOutcome outcome = shell_commit_save(scope, *tr, probe); outcome != SaveOutcome::Stored) {
            scope.rollback();
            if (outcome == SaveOutcome::NotStored) {
                of_log_sqlca_error(QStringLiteral("commit using this;"));
                of_messagebox(QStringLiteral("错误信息"), QStringLiteral("删除公司信息失败！！"));
            }
            return;
        }
    }
    for (qarn_u_dw* dw : saveOrder())
        dw->resetUpdate();
    cb_new->postEvent(QStringLiteral("clicked"));
}
