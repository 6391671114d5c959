// The allocation dialog's list of all numbers (dw_3) and "--->>" (cb_del).
//
// - Every new row takes the lowest sequence number xh_tkt from 1 that no
//   other row holds (shown or filtered), "未分配" and place 0.
// - A double-click (Shift and Ctrl as the row selection takes them) on a
//   row, while a row is selected, enables "<<---" on a free number and
//   disables it on a held one.
#include "sales/w_tkt_mulit_hd.h"
#include "sales/w_tkt_mulit_hd_values.h"

#include "runtime/dw/rowstore.h"
#include "shell/orvex_globals.h"

void w_tkt_mulit_hd::dw_3_constructor()
{
    dw_3->of_settransobject(sqlca.data());
    dw_3->of_set_allowinsert(true);
    dw_3->of_set_allowupdate(false);
    dw_3->of_set_allowdelete(true);
    dw_3->of_set_colselectsvr(true);
    dw_3->of_set_dropdownsearchsvr(true);
    dw_3->of_set_filtersvr(true);
    dw_3->of_set_printpreviewsvr(true);
    dw_3->of_set_printsvr(true);
    dw_3->of_set_sortsvr(true);
    dw_3->of_set_insertscrollto(true);
    dw_3->of_set_rowselectsvr(true, 2);
}

void w_tkt_mulit_hd::dw_3_qarn_after_insert(qint32 row)
{
    dw_3->qarn_after_insert(row);
    const auto taken = [&](qint32 n) {
        for (long r = 1; r <= dw_3->rowCount(); ++r)
            if (r != row && mulit_hd::whole(dw_3->getItem(r, QStringLiteral("xh_tkt"))) == n)
                return true;
        for (long r = 1; r <= dw_3->filteredCount(); ++r)
            if (mulit_hd::whole(dw_3->getItem(r, QStringLiteral("xh_tkt"), rt::dw::Buffer::Filter)) == n)
                return true;
        return false;
    };
    qint32 n = 1;
    while (taken(n))
        ++n;
    dw_3->setItem(row, QStringLiteral("xh_tkt"), n);
    dw_3->setItem(row, QStringLiteral("if_fp"), QStringLiteral("N"));
    dw_3->setItem(row, QStringLiteral("conj_id_sub"), 0);
}

void w_tkt_mulit_hd::dw_3_qarn_after_add(qint32 row)
{
    dw_3->qarn_after_add(row);
    dw_3->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

qint32 w_tkt_mulit_hd::dw_3_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_3->u_dw::doubleclicked(xpos, ypos, row, dwo);
    if (dw_3->getSelectedRow(0) > 0 && row >= 1 && row <= dw_3->rowCount())
        cb_add->setEnabled(mulit_hd::text(dw_3->getItem(row, QStringLiteral("if_fp"))) == QLatin1String("N"));
    return 0;
}

// Still to be built: the test of a typed code or number and its stock
// lookup, the drag start, the colour event, the click, the delete guard, the
// check while typing and "--->>".
qint32 w_tkt_mulit_hd::dw_3_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    return dw_3->qarn_after_itemchanged(row, dwo, data);
}

qint32 w_tkt_mulit_hd::dw_3_qarn_mousemove(quint32, int, int) { return 0; }

void w_tkt_mulit_hd::dw_3_ue_set_color() {}

qint32 w_tkt_mulit_hd::dw_3_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    return dw_3->u_dw::clicked(xpos, ypos, row, dwo);
}

qint16 w_tkt_mulit_hd::dw_3_qarn_before_delete() { return dw_3->qarn_before_delete(); }

qint32 w_tkt_mulit_hd::dw_3_editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    return dw_3->u_dw::editchanged(row, dwo, data);
}

void w_tkt_mulit_hd::cb_del_constructor() { cb_del->setEnabled(false); }

void w_tkt_mulit_hd::cb_del_clicked() {}
