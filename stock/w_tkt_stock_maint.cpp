// Single-ticket maintenance (dw_3, 检索, 保存, 删除 of one ticket) and the
// range delete (删除 with an end number, dw_4) of w_tkt_stock.
#include "stock/w_tkt_stock.h"

#include "runtime/events.h"
#include "runtime/ui/datawindow.h"

void w_tkt_stock::bindMaintenance()
{
    rt::bindEvent(dw_3, QStringLiteral("qarn_after_itemchanged"), this, &w_tkt_stock::dw_3_qarn_after_itemchanged);
    rt::bindEvent(dw_4, QStringLiteral("sqlpreview"), this, &w_tkt_stock::dw_4_sqlpreview);
    rt::bindEvent(cb_check, QStringLiteral("clicked"), this, &w_tkt_stock::cb_check_clicked);
    rt::bindEvent(cb_save, QStringLiteral("clicked"), this, &w_tkt_stock::cb_save_clicked);
    rt::bindEvent(cb_del, QStringLiteral("clicked"), this, &w_tkt_stock::cb_del_clicked);
}

void w_tkt_stock::ue_reset_dw_3()
{
    dw_3->insertRow(0);
    dw_3->setItem(1, QStringLiteral("origin_type"), rt::Value(QStringLiteral("A")));
    dw_3->setItem(1, QStringLiteral("if_valid"), rt::Value(QStringLiteral("Y")));
    dw_3->setItem(1, QStringLiteral("tkt_type"), rt::Value(QStringLiteral("P")));
    dw_3->setItem(1, QStringLiteral("jpls"), rt::Value(qint32(2)));
    dw_3->setItem(1, QStringLiteral("tkt_i_d"), rt::Value(QStringLiteral("D")));
    dw_3->setItem(1, QStringLiteral("cplb"), rt::Value(QStringLiteral("S")));
    dw_3->modify(QStringLiteral("co_no.protect=1 "));
    dw_3->modify(QStringLiteral("find_cono.visible=0"));
}

qint32 w_tkt_stock::dw_3_qarn_after_itemchanged(qint32, rt::ui::DwObjectRef* dwo, const QString& data)
{
    if (dwo)
        applyFormRules(dw_3, dwo->name(), data);
    return 0;
}

qint32 w_tkt_stock::dw_4_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                                    const rt::Value& buffer, const rt::Value& row)
{
    return dw_4->qarn_u_dw::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
}

void w_tkt_stock::cb_check_clicked() {}

void w_tkt_stock::cb_save_clicked() {}

void w_tkt_stock::cb_del_clicked() {}

bool w_tkt_stock::of_delete() { return false; }
