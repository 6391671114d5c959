// The card page's card list (dw_7) and the card holder's telephones (dw_4).
//
// The chain of the page: the company form lists its cards in dw_7 by co_no;
// dw_7's current card is loaded into the card form dw_3 by card_no (dw_7's
// linkage, retrieve style); dw_3 loads the card's telephones into dw_4.
// dw_7 is in no update order: a save through dw_7 or dw_4 writes the six
// DataWindows of the tab (dw_1, dw_2, dw_5, dw_6, dw_3, dw_4) as one unit,
// the card list itself never.
//
// Moving the list's current row saves first, with the question; anything
// but a save that succeeded or "否" keeps the current card. The first row
// of an empty list, whose card number is still to be typed, takes the card
// typed into the empty card form the list offered, so nothing entered there
// is lost by giving it its number. A row change
// the list refused is not followed by the card form: a notice of a row
// that is no longer the current one (an insert posts one after the move
// it asked for) loads nothing, so the pending edits of the card stay.
//
// A card is deleted from the database at once, in a transaction of its
// own: its telephones, then the card, both by the list row's card and
// company numbers (a number typed into a new row that another company's
// card carries touches nothing of that company), then a checked commit.
// A failed statement or commit is logged (placeholders only), the whole
// delete rolled back and reported under "错误信息", and the list row stays.
// Deleted, the card's pending rows in the card form and its telephones are
// dropped with the list row; the other DataWindows keep theirs.
#include "customers/u_tab_co_wh.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework/base/qarn_base.h"
#include "runtime/dw/rowstore.h"
#include "runtime/events.h"
#include "runtime/transaction.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"

void u_tab_co_wh::bind_card_list()
{
    if (!dw_7 || !dw_4 || !dw_3)
        return;
    dw_7_constructor();
    rt::bindEvent(dw_7, QStringLiteral("losefocus"), this, &u_tab_co_wh::dw_7_losefocus);
    rt::bindEvent(dw_7, QStringLiteral("rowfocuschanging"), this, &u_tab_co_wh::dw_7_rowfocuschanging);
    rt::bindEvent(dw_7, QStringLiteral("rowfocuschanged"), this, &u_tab_co_wh::dw_7_rowfocuschanged);
    rt::bindEvent(dw_7, QStringLiteral("clicked"), this, &u_tab_co_wh::dw_7_clicked);
    rt::bindEvent(dw_7, QStringLiteral("qarn_after_insert"), this, &u_tab_co_wh::dw_7_qarn_after_insert);
    rt::bindEvent(dw_7, QStringLiteral("qarn_after_add"), this, &u_tab_co_wh::dw_7_qarn_after_add);
    rt::bindEvent(dw_7, QStringLiteral("qarn_after_itemchanged"), this, &u_tab_co_wh::dw_7_qarn_after_itemchanged);
    rt::bindEvent(dw_7, QStringLiteral("qarn_before_delete"), this, &u_tab_co_wh::dw_7_qarn_before_delete);
    rt::bindEvent(dw_7, QStringLiteral("qarn_after_delete"), this, &u_tab_co_wh::dw_7_qarn_after_delete);

    dw_4_constructor();
    rt::bindEvent(dw_4, QStringLiteral("qarn_before_insert"), this, &u_tab_co_wh::dw_4_qarn_before_insert);
    rt::bindEvent(dw_4, QStringLiteral("qarn_before_add"), this, &u_tab_co_wh::dw_4_qarn_before_add);
    rt::bindEvent(dw_4, QStringLiteral("qarn_after_insert"), this, &u_tab_co_wh::dw_4_qarn_after_insert);
    rt::bindEvent(dw_4, QStringLiteral("qarn_after_add"), this, &u_tab_co_wh::dw_4_qarn_after_add);
}

// The card list ---------------------------------------------------------------------------

void u_tab_co_wh::dw_7_constructor()
{
    dw_7->of_settransobject(sqlca.data());
    dw_7->of_set_allowinsert(true);
    dw_7->of_set_allowupdate(true);
    dw_7->of_set_allowdelete(true);
    dw_7->of_set_dropdownsearchsvr(true);
    dw_7->of_set_printpreviewsvr(true);
    dw_7->of_set_printsvr(true);
    dw_7->of_set_sortsvr(true);
    dw_7->of_set_insertscrollto(true);
    dw_7->of_set_linkagesvr(true);
    if (!dw_7->inv_linkage)
        return;
    dw_7->inv_linkage->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);
    dw_7->inv_linkage->of_linkto(dw_3, {QStringLiteral("card_no")}, {QStringLiteral("card_no")});
    dw_7->inv_linkage->of_set_updateorder(saveOrder());
}

qint32 u_tab_co_wh::dw_7_losefocus()
{
    dw_7->acceptText();
    return 0;
}

qint32 u_tab_co_wh::dw_7_rowfocuschanging(qint32, qint32)
{
    if (dw_7->of_update(true, true, true, true) == 1)
        return 0;
    dw_3->insertRow(0);
    return 1;  // the current card stays
}

qint32 u_tab_co_wh::dw_7_rowfocuschanged(qint32 currentrow)
{
    if (currentrow > 0 && currentrow != dw_7->getRow())
        return 0;  // a move that did not happen: the card form keeps its card
    if (dw_3_take_offered_card(currentrow))
        return 0;  // the card typed into the form offered empty is this row's
    dw_7->rowfocuschanged(currentrow);
    if (currentrow == 0)
        dw_3->insertRow(0);  // a company without cards offers an empty card form
    return 0;
}

qint32 u_tab_co_wh::dw_7_clicked(int, int, qint32, rt::ui::DwObjectRef*)
{
    return 0;  // the control's own click moves the row, through rowfocuschanging
}

void u_tab_co_wh::dw_7_qarn_after_insert(qint32 row)
{
    dw_7->qarn_after_insert(row);
    const long company = dw_1->getRow();
    dw_7->setItem(row, QStringLiteral("co_no"),
                  company > 0 ? dw_1->getItem(company, QStringLiteral("co_no")) : rt::Value::null(rt::Type::String));
}

void u_tab_co_wh::dw_7_qarn_after_add(qint32 row)
{
    dw_7->qarn_after_add(row);
    dw_7->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

qint32 u_tab_co_wh::dw_7_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_7->qarn_after_itemchanged(row, dwo, data);
    if (dwo && dwo->name() == QLatin1String("card_no") && dw_3->rowCount() >= 1)
        dw_3->setItem(1, QStringLiteral("card_no"), data);
    return 0;
}

qint16 u_tab_co_wh::dw_7_qarn_before_delete()
{
    dw_7->qarn_before_delete();
    const long row = dw_7->getRow();
    if (row < 1)
        return -1;
    if (dw_7->of_messagebox(
            QStringLiteral("提示信息"),
            QStringLiteral("删除本条数据将同时删除相应的客户信息以及该客户的所有相关信息！！\r\n是否确定？"),
            rt::Icon::Question, rt::Button::OKCancel, 2)
        != 1)
        return -1;
    const rt::Value card = dw_7->getItem(row, QStringLiteral("card_no"));
    if (!card.isNull()) {
        n_tr* tr = sqlca.data();
        if (!rt::isValid(tr))
            return -1;
        const rt::Value company = dw_7->getItem(row, QStringLiteral("co_no"));
        const struct {
            const char* statement;
            const char* failure;
        } steps[] = {
            {"DELETE FROM cust_cnt_ph_fax WHERE card_no IN "
             "(SELECT card_no FROM cust_contacter WHERE card_no = ? AND co_no = ?)",
             "删除公司客户电话信息失败！！"},
            {"DELETE FROM cust_contacter WHERE card_no = ? AND co_no = ?", "删除公司客户信息失败！！"},
        };
        rt::TransactionScope scope(*tr);
        for (const auto& step : steps) {
            const QString statement = QString::fromLatin1(step.statement);
            if (tr->execute(statement, {card, company}) == -1) {
                of_log_sqlca_error(statement);
                scope.rollback();
                dw_7->of_messagebox(QStringLiteral("错误信息"), QString::fromUtf8(step.failure));
                return -1;
            }
        }
        // An answer lost on the way is looked up: the card gone.
        const SaveProbe probe{
            QStringLiteral(
                "SELECT 1 WHERE NOT EXISTS (SELECT card_no FROM cust_contacter WHERE card_no = ? AND co_no = ?)"),
            {card, company},
            QStringLiteral("《客户卡号查询》查看卡号 %1 是否已删除").arg(card.toString().trimmed())};
        if (const SaveOutcome outcome = shell_commit_save(scope, *tr, probe); outcome != SaveOutcome::Stored) {
            scope.rollback();
            if (outcome == SaveOutcome::NotStored) {
                of_log_sqlca_error(QStringLiteral("commit using this;"));
                dw_7->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("删除公司客户信息失败！！"));
            }
            return -1;
        }
    }
    // The card form and the telephones hold the card that goes: their
    // pending rows go with it, before the list moves to the next card.
    dw_3->resetUpdate();
    dw_4->resetUpdate();
    return 2;
}

void u_tab_co_wh::dw_7_qarn_after_delete(qint32 deletedrow)
{
    dw_7->qarn_after_delete(deletedrow);
    dw_7->resetUpdate();
}

// The card holder's telephones -----------------------------------------------------------------

void u_tab_co_wh::dw_4_constructor()
{
    dw_4->of_settransobject(sqlca.data());
    dw_4->of_set_allowinsert(true);
    dw_4->of_set_allowupdate(true);
    dw_4->of_set_allowdelete(true);
    dw_4->of_set_colselectsvr(true);
    dw_4->of_set_dropdownsearchsvr(true);
    dw_4->of_set_printpreviewsvr(true);
    dw_4->of_set_printsvr(true);
    dw_4->of_set_sortsvr(true);
    dw_4->of_set_insertscrollto(true);
    dw_4->of_set_linkagesvr(true);
    if (!dw_4->inv_linkage)
        return;
    dw_4->inv_linkage->of_set_updateorder(saveOrder());
    dw_4->inv_linkage->of_set_setrowfocusindicator(false);
}

qint16 u_tab_co_wh::dw_4_qarn_before_insert()
{
    dw_4->qarn_before_insert();
    if (dw_3->rowCount() < 1 || dw_3->getItem(1, QStringLiteral("card_no")).isNull()) {
        dw_4->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("请先输入客户联系人的卡号！！"));
        return -1;
    }
    return 1;
}

qint16 u_tab_co_wh::dw_4_qarn_before_add()
{
    dw_4->qarn_before_add();
    return dw_4_qarn_before_insert();
}

void u_tab_co_wh::dw_4_qarn_after_insert(qint32 row)
{
    dw_4->qarn_after_insert(row);
    if (dw_3->rowCount() >= 1)
        dw_4->setItem(row, QStringLiteral("card_no"), dw_3->getItem(1, QStringLiteral("card_no")));
    const int filterBuffer = int(rt::dw::Buffer::Filter);
    for (qint32 n = 1;; ++n) {
        const QString numbered = QStringLiteral("cust_cnt_ph_fax_id=") + QString::number(n);
        if (dw_4->of_find(numbered, 1, qint32(dw_4->rowCount())) > 0)
            continue;
        if (dw_4->filteredCount() > 0 && dw_4->of_find(numbered, 1, qint32(dw_4->filteredCount()), filterBuffer) > 0)
            continue;
        dw_4->setItem(row, QStringLiteral("cust_cnt_ph_fax_id"), n);
        return;
    }
}

void u_tab_co_wh::dw_4_qarn_after_add(qint32 row)
{
    dw_4->qarn_after_add(row);
    dw_4->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}
