/*
 * Runs a report over a period. The constructor finds the controls, prepares dw_1, hands the
 * controls to iquery and binds the events; open() then lists the default period, and the button
 * lists the typed one, both through iquery. A null dw_1 marks a sheet whose controls are
 * incomplete, and open() and resize() test for it. The event handlers do not need the test, as
 * they are bound only once all four controls have been found.
 */
#include "finance/w_tkt_blank_waste_rp.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "sharedkit/queryperiod.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

#include <algorithm>

RT_REGISTER_CLASS(w_tkt_blank_waste_rp)

w_tkt_blank_waste_rp::w_tkt_blank_waste_rp(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_tkt_blank_waste_rp")) != 1)
        return;  // reported as a system error
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    em_s = control<u_em>(QStringLiteral("em_s"));
    em_e = control<u_em>(QStringLiteral("em_e"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    if (!dw_1 || !em_s || !em_e || !cb_ok) {
        // Needed when dw_1 itself was found but another control was not: open() and resize() look
        // at dw_1 alone.
        dw_1 = nullptr;
        return;
    }
    dw_1_constructor();
    iquery.bind(dw_1, em_s, em_e, cb_ok);
    cb_ok->setEnabled(false);
    rt::bindEvent(em_s, QStringLiteral("qarn_editchanged"), this, &w_tkt_blank_waste_rp::em_s_qarn_editchanged);
    rt::bindEvent(em_e, QStringLiteral("qarn_editchanged"), this, &w_tkt_blank_waste_rp::em_e_qarn_editchanged);
    rt::bindEvent(em_s, QStringLiteral("modified"), this, &w_tkt_blank_waste_rp::em_s_modified);
    rt::bindEvent(em_e, QStringLiteral("modified"), this, &w_tkt_blank_waste_rp::em_e_modified);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_tkt_blank_waste_rp::cb_ok_clicked);
}

// Switches on the list services and sets the transaction object, which has to be in place before
// open() makes the first listing.
void w_tkt_blank_waste_rp::dw_1_constructor()
{
    dw_1->of_set_allowdelete(true);
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_dropdownsearchsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->of_settransobject(sqlca.data());
}

qint32 w_tkt_blank_waste_rp::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    const QDate today = of_get_dt().date();
    const QDate start = sk_month_back_start(today);
    // A null date means no default start could be worked out, so the sheet closes before anything
    // is listed.
    if (start.isNull()) {
        close();
        return 0;
    }
    iquery.listOpening(sk_period{sk_day_start(start), sk_day_end(today)});
    return 0;
}

qint32 w_tkt_blank_waste_rp::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (dw_1) {
        // Leaves 160 units above the list and 10 on the other sides: a workspace of 800 by 600
        // gives a list of 780 by 430. A workspace too small for the margins gives size 0, not a
        // negative one.
        dw_1->move(10, 160);
        dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 170));
    }
    return 0;
}

qint32 w_tkt_blank_waste_rp::em_s_qarn_editchanged()
{
    cb_ok->setEnabled(true);
    return 0;
}

qint32 w_tkt_blank_waste_rp::em_e_qarn_editchanged()
{
    cb_ok->setEnabled(true);
    return 0;
}

qint32 w_tkt_blank_waste_rp::em_s_modified()
{
    cb_ok->setFocus();
    return 0;
}

qint32 w_tkt_blank_waste_rp::em_e_modified()
{
    cb_ok->setFocus();
    return 0;
}

qint32 w_tkt_blank_waste_rp::cb_ok_clicked()
{
    iquery.listPeriod();
    return 0;
}
