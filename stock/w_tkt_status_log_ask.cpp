/*
 * Looks up the history of a ticket number range and shows it in a grid. The constructor creates
 * the controls, ties them to the range input irg and the query iquery, and binds the events. Code
 * and number events are passed on to irg, and the click hands irg to iquery, which does the
 * listing. A null dw_1 marks a sheet whose controls could not be set up, so open and ue_resize
 * test it before touching the grid.
 */
#include "stock/w_tkt_status_log_ask.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"

RT_REGISTER_CLASS(w_tkt_status_log_ask)

w_tkt_status_log_ask::w_tkt_status_log_ask(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_tkt_status_log_ask")) != 1)
        return;
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    em_min = control<u_em>(QStringLiteral("em_min"));
    em_max = control<u_em>(QStringLiteral("em_max"));
    cb_check = control<u_cb>(QStringLiteral("cb_check"));
    // One missing control is enough to clear dw_1, even when the grid itself was found; no event
    // is bound then, so the handlers need no full set of checks.
    if (!dw_1 || !ddlb_1 || !em_min || !em_max || !cb_check) {
        dw_1 = nullptr;
        return;
    }
    sk_set_query_services(dw_1);
    dw_1->of_settransobject(sqlca.data());
    iquery.bind(dw_1, nullptr, nullptr, nullptr);
    irg.bind(this, ids_pzh1, ddlb_1, em_min, em_max, cb_check);
    cb_check->setEnabled(false);
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &w_tkt_status_log_ask::ddlb_1_selectionchanged);
    rt::bindEvent(ddlb_1, QStringLiteral("modified"), this, &w_tkt_status_log_ask::ddlb_1_modified);
    rt::bindEvent(em_min, QStringLiteral("qarn_editchanged"), this, &w_tkt_status_log_ask::em_min_qarn_editchanged);
    rt::bindEvent(em_max, QStringLiteral("qarn_editchanged"), this, &w_tkt_status_log_ask::em_max_qarn_editchanged);
    rt::bindEvent(em_min, QStringLiteral("modified"), this, &w_tkt_status_log_ask::em_min_modified);
    rt::bindEvent(em_max, QStringLiteral("modified"), this, &w_tkt_status_log_ask::em_max_modified);
    rt::bindEvent(cb_check, QStringLiteral("clicked"), this, &w_tkt_status_log_ask::cb_check_clicked);
}

qint32 w_tkt_status_log_ask::open()
{
    w_main::open();
    if (dw_1)
        dw_1->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
    return 0;
}

qint32 w_tkt_status_log_ask::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_tkt_status_log_ask::ue_resize()
{
    if (!dw_1)
        return;
    dw_1->move(10, 130);
    // The grid keeps 10 units free at the left, right and bottom: a work space of 1000 by 700
    // gives 980 by 560, as 130 + 560 + 10 = 700. A smaller work space than the margins gives size
    // 0, not a negative one.
    dw_1->setSize(qMax(0, workSpaceWidth() - 20), qMax(0, workSpaceHeight() - 140));
}

qint32 w_tkt_status_log_ask::ddlb_1_selectionchanged(int index)
{
    irg.selectionChanged(index);
    return 0;
}

qint32 w_tkt_status_log_ask::ddlb_1_modified()
{
    irg.listModified();
    if (em_min)
        em_min->setFocus();
    return 0;
}

qint32 w_tkt_status_log_ask::em_min_qarn_editchanged()
{
    irg.numberEdited();
    return 0;
}

qint32 w_tkt_status_log_ask::em_max_qarn_editchanged()
{
    irg.numberEdited();
    return 0;
}

qint32 w_tkt_status_log_ask::em_min_modified()
{
    irg.startModified();
    return 0;
}

qint32 w_tkt_status_log_ask::em_max_modified()
{
    irg.endModified();
    return 0;
}

qint32 w_tkt_status_log_ask::cb_check_clicked()
{
    // The code is read from irg at the click, so the listing uses the choice as it stands then.
    iquery.listRange(irg, QString(), irg.code());
    return 0;
}
