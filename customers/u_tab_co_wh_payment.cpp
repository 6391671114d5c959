// The company page's payment methods (dw_5) and settlement days (dw_6): one
// line per code the company has, keyed by the company's number and the code
// picked from the list (no number is generated). A line is begun only while
// the company form's row 1 has a number, and takes that number; the lines
// are saved with the rest of the tab through the linkage save of whichever
// DataWindow of the tab is saved (the six of the update order in one
// transaction, one commit; a failure rolls the whole save back and leaves
// every row on screen, so a code given twice for one company is refused by
// the table's key and nothing of that save is kept).
#include "customers/u_tab_co_wh.h"
#include "sharedkit/w_wh_grid_1dw.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "runtime/events.h"

void u_tab_co_wh::bind_code_lists()
{
    if (!dw_5 || !dw_6)
        return;
    code_list_constructor(dw_5);
    code_list_constructor(dw_6);
    rt::bindEvent(dw_5, QStringLiteral("qarn_before_insert"), this, &u_tab_co_wh::dw_5_qarn_before_insert);
    rt::bindEvent(dw_5, QStringLiteral("qarn_before_add"), this, &u_tab_co_wh::dw_5_qarn_before_add);
    rt::bindEvent(dw_5, QStringLiteral("qarn_after_insert"), this, &u_tab_co_wh::dw_5_qarn_after_insert);
    rt::bindEvent(dw_5, QStringLiteral("qarn_after_add"), this, &u_tab_co_wh::dw_5_qarn_after_add);
    rt::bindEvent(dw_6, QStringLiteral("qarn_before_insert"), this, &u_tab_co_wh::dw_6_qarn_before_insert);
    rt::bindEvent(dw_6, QStringLiteral("qarn_before_add"), this, &u_tab_co_wh::dw_6_qarn_before_add);
    rt::bindEvent(dw_6, QStringLiteral("qarn_after_insert"), this, &u_tab_co_wh::dw_6_qarn_after_insert);
    rt::bindEvent(dw_6, QStringLiteral("qarn_after_add"), this, &u_tab_co_wh::dw_6_qarn_after_add);
    rt::bindEvent(dw_6, QStringLiteral("qarn_after_update"), this, &u_tab_co_wh::dw_6_qarn_after_update);
}

void u_tab_co_wh::code_list_constructor(u_dw* dw)
{
    sk_set_edit_services(dw, false);
    dw->of_set_insertscrollto(true);
    dw->of_set_linkagesvr(true);
    if (dw->inv_linkage) {
        dw->inv_linkage->of_set_updateorder(saveOrder());
        dw->inv_linkage->of_set_setrowfocusindicator(false);
    }
}

qint16 u_tab_co_wh::code_list_before_insert(u_dw* dw)
{
    const rt::Value coNo = dw_1 && dw_1->rowCount() >= 1 ? dw_1->getItem(1, QStringLiteral("co_no")) : rt::Value();
    if (coNo.isNull()) {
        dw->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("请先输入客户公司编号！！"));
        return -1;
    }
    return 1;
}

void u_tab_co_wh::code_list_after_insert(u_dw* dw, qint32 row)
{
    if (dw_1 && dw_1->rowCount() >= 1)
        dw->setItem(row, QStringLiteral("co_no"), dw_1->getItem(1, QStringLiteral("co_no")));
}

qint16 u_tab_co_wh::dw_5_qarn_before_insert()
{
    dw_5->qarn_before_insert();
    return code_list_before_insert(dw_5);
}

qint16 u_tab_co_wh::dw_5_qarn_before_add()
{
    dw_5->qarn_before_add();
    return dw_5_qarn_before_insert();
}

void u_tab_co_wh::dw_5_qarn_after_insert(qint32 row)
{
    dw_5->qarn_after_insert(row);
    code_list_after_insert(dw_5, row);
}

void u_tab_co_wh::dw_5_qarn_after_add(qint32 row)
{
    dw_5->qarn_after_add(row);
    dw_5_qarn_after_insert(row);
}

qint16 u_tab_co_wh::dw_6_qarn_before_insert()
{
    dw_6->qarn_before_insert();
    return code_list_before_insert(dw_6);
}

qint16 u_tab_co_wh::dw_6_qarn_before_add()
{
    dw_6->qarn_before_add();
    return dw_6_qarn_before_insert();
}

void u_tab_co_wh::dw_6_qarn_after_insert(qint32 row)
{
    dw_6->qarn_after_insert(row);
    code_list_after_insert(dw_6, row);
}

void u_tab_co_wh::dw_6_qarn_after_add(qint32 row)
{
    dw_6->qarn_after_add(row);
    dw_6_qarn_after_insert(row);
}

qint16 u_tab_co_wh::dw_6_qarn_after_update()
{
    dw_6->qarn_after_update();
    return 1;
}
