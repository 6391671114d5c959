// The sale entry's segment grid dw_seg (dw_tkt_seg on sqlca): one row per
// flight segment. A new row, inserted or appended, takes the lowest
// positive seg_id no row carries (rows hidden by a filter count, rows
// waiting for deletion do not) and seg_if_refund "N"; while a saved sale is
// modified it also takes the flow number of row 1. A deletion renumbers the
// shown rows 1..n in grid order; hidden rows keep their numbers.
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"

#include "runtime/dw/rowstore.h"
#include "runtime/events.h"
#include "shell/orvex_globals.h"

#include <set>

void w_tkt_input::dw_seg_constructor()
{
    dw_seg->of_settransobject(sqlca.data());
    dw_seg->of_set_allowinsert(true);
    dw_seg->of_set_allowupdate(true);
    dw_seg->of_set_allowdelete(true);
    dw_seg->of_set_insertscrollto(true);
    dw_seg->of_set_rowselectsvr(true, 1);
    dw_seg->of_set_dropdownsearchsvr(true);
    dw_seg->of_set_printpreviewsvr(true);
    dw_seg->of_set_printsvr(true);
    dw_seg->of_set_sortsvr(true);
    dw_seg->of_set_colselectsvr(false);
    dw_seg->of_set_filtersvr(false);
    dw_seg->of_set_allowsaveas(true);
    dw_seg->of_set_allowproperties(false);
}

void w_tkt_input::dw_seg_qarn_after_insert(qint32 row)
{
    dw_seg->qarn_after_insert(row);
    std::set<qint32> taken;
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long rows = b == rt::dw::Buffer::Primary ? dw_seg->rowCount() : dw_seg->filteredCount();
        for (long r = 1; r <= rows; ++r) {
            const rt::Value n = dw_seg->getItem(r, QStringLiteral("seg_id"), b);
            if (!n.isNull() && !(b == rt::dw::Buffer::Primary && r == row))
                taken.insert(n.toLong());
        }
    }
    qint32 n = 1;
    while (taken.count(n))
        ++n;
    dw_seg->setItem(row, QStringLiteral("seg_id"), n);
    dw_seg->setItem(row, QStringLiteral("seg_if_refund"), QStringLiteral("N"));
    if (ib_bro_save)
        dw_seg->setItem(row, QStringLiteral("flow_id"), dw_seg->getItem(1, QStringLiteral("flow_id")));
}

void w_tkt_input::dw_seg_qarn_after_add(qint32 row)
{
    dw_seg->qarn_after_add(row);
    dw_seg->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

void w_tkt_input::dw_seg_qarn_after_delete(qint32 deletedrow)
{
    dw_seg->qarn_after_delete(deletedrow);
    for (long r = 1; r <= dw_seg->rowCount(); ++r)
        dw_seg->setItem(r, QStringLiteral("seg_id"), qint32(r));
}

qint32 w_tkt_input::dw_seg_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                                   qint32 row)
{
    return sales_changed_elsewhere(dw_seg, sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
}

void w_tkt_input::cb_seg_i_clicked() { dw_seg->triggerEvent(QStringLiteral("qarn_add")); }

void w_tkt_input::cb_seg_d_clicked() { dw_seg->triggerEvent(QStringLiteral("qarn_delete")); }
