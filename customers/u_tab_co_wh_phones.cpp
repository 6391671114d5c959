// The customer tab's company telephones (dw_2): a detail of the company form
// whose own linkage service saves the whole tab, and the numbering of its
// lines.
//
// A new line, inserted or appended, takes the company's number (row 1 of
// dw_1) and the lowest positive sequence number that no line of the list
// carries, counting lines hidden by a filter and not lines deleted but not
// yet saved (the save sends deletions first). Numbers come from the screen:
// of two operators adding lines to one company at once, the later save
// meets the table's key, is rolled back whole and reported, and keeps its
// rows on screen.
#include "customers/u_tab_co_wh.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "runtime/dw/rowstore.h"
#include "runtime/events.h"
#include "shell/orvex_globals.h"

void u_tab_co_wh::bind_phones()
{
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_insert"), this, &u_tab_co_wh::dw_2_qarn_after_insert);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_add"), this, &u_tab_co_wh::dw_2_qarn_after_add);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_update"), this, &u_tab_co_wh::dw_2_qarn_after_update);
    dw_2_constructor();
}

void u_tab_co_wh::dw_2_constructor()
{
    dw_2->of_settransobject(sqlca.data());
    sk_set_edit_services(dw_2, false);
    dw_2->of_set_insertscrollto(true);
    dw_2->of_set_linkagesvr(true);
    if (!dw_2->inv_linkage)
        return;
    dw_2->inv_linkage->of_set_updateorder(saveOrder());
    dw_2->inv_linkage->of_set_setrowfocusindicator(false);
}

void u_tab_co_wh::dw_2_qarn_after_insert(qint32 row)
{
    dw_2->qarn_after_insert(row);
    dw_2->setItem(row, QStringLiteral("co_no"), dw_1->getItem(1, QStringLiteral("co_no")));
    const int filterBuffer = int(rt::dw::Buffer::Filter);
    for (qint32 n = 1;; ++n) {
        const QString numbered = QStringLiteral("cust_ph_fax_id=") + QString::number(n);
        if (dw_2->of_find(numbered, 1, qint32(dw_2->rowCount())) > 0)
            continue;
        if (dw_2->filteredCount() > 0 && dw_2->of_find(numbered, 1, qint32(dw_2->filteredCount()), filterBuffer) > 0)
            continue;
        dw_2->setItem(row, QStringLiteral("cust_ph_fax_id"), n);
        return;
    }
}

void u_tab_co_wh::dw_2_qarn_after_add(qint32 row)
{
    dw_2->qarn_after_add(row);
    dw_2->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

qint16 u_tab_co_wh::dw_2_qarn_after_update()
{
    dw_2->qarn_after_update();
    if (dw_2->of_get_updatearg() == QLatin1String("IUD"))
        cb_del->setEnabled(true);
    return 1;
}
