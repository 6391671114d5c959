/*
 * Runs one report from two search rows, a period and a ticket-number range. The constructor keeps
 * the two report object names; buildSheet then collects the controls, hands them to iquery and irg
 * and binds the events, whose handlers just forward to these two helpers. Both searches list into
 * the same dw_1, each with its own object. dw_1 also serves as the sign of a complete build, which
 * open and resize test before doing their own work.
 */
#include "sharedkit/w_report_query_sheet.h"

#include "runtime/events.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"

#include <algorithm>

w_report_query_sheet::w_report_query_sheet(QObject* parent, const QString& periodObject, const QString& rangeObject)
    : w_main(parent), periodObject_(periodObject), rangeObject_(rangeObject)
{
}

bool w_report_query_sheet::buildSheet(const QString& layout)
{
    if (createControls(layout) != 1)
        return false;  // reported as a system error
    em_s = control<u_em>(QStringLiteral("em_s"));
    em_e = control<u_em>(QStringLiteral("em_e"));
    cb_time = control<u_cb>(QStringLiteral("cb_time"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    em_min = control<u_em>(QStringLiteral("em_min"));
    em_max = control<u_em>(QStringLiteral("em_max"));
    cb_tkt_no = control<u_cb>(QStringLiteral("cb_tkt_no"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    if (!em_s || !em_e || !cb_time || !ddlb_1 || !em_min || !em_max || !cb_tkt_no || !dw_1) {
        // dw_1 is cleared even if it was found, because open and resize test nothing else. The
        // result is still true, since the layout itself did load.
        dw_1 = nullptr;
        return true;
    }
    if (dw_1->dataObject() != periodObject_)
        dw_1->setDataObject(periodObject_);
    sk_set_query_services(dw_1);
    dw_1->of_settransobject(sqlca.data());
    // Both helpers receive their controls before the events are bound, so no handler can reach a
    // helper that has none.
    iquery.bind(dw_1, em_s, em_e, cb_time);
    irg.bind(this, ids_pzh1, ddlb_1, em_min, em_max, cb_tkt_no);
    cb_tkt_no->setEnabled(false);
    using S = w_report_query_sheet;
    rt::bindEvent(em_s, QStringLiteral("qarn_editchanged"), this, &S::em_s_qarn_editchanged);
    rt::bindEvent(em_e, QStringLiteral("qarn_editchanged"), this, &S::em_e_qarn_editchanged);
    rt::bindEvent(em_s, QStringLiteral("modified"), this, &S::em_s_modified);
    rt::bindEvent(em_e, QStringLiteral("modified"), this, &S::em_e_modified);
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &S::ddlb_1_selectionchanged);
    rt::bindEvent(em_min, QStringLiteral("qarn_editchanged"), this, &S::em_min_qarn_editchanged);
    rt::bindEvent(em_max, QStringLiteral("qarn_editchanged"), this, &S::em_max_qarn_editchanged);
    rt::bindEvent(em_min, QStringLiteral("modified"), this, &S::em_min_modified);
    rt::bindEvent(em_max, QStringLiteral("modified"), this, &S::em_max_modified);
    rt::bindEvent(cb_time, QStringLiteral("clicked"), this, &S::cb_time_clicked);
    rt::bindEvent(cb_tkt_no, QStringLiteral("clicked"), this, &S::cb_tkt_no_clicked);
    return true;
}

qint32 w_report_query_sheet::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    if (!iquery.listDefault())
        close();
    return 0;
}

qint32 w_report_query_sheet::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (dw_1) {
        dw_1->move(10, 230);
        // The height loses the 230 above the grid and 10 below it: a work area of 1000 by 800
        // gives 980 by 560. A smaller one, such as 200 high, gives 0 instead of a negative size.
        dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 240));
    }
    return 0;
}

qint32 w_report_query_sheet::em_s_qarn_editchanged()
{
    // The rule is not told which end changed, so both period fields make the same call.
    iquery.applyRule();
    return 0;
}

qint32 w_report_query_sheet::em_e_qarn_editchanged()
{
    iquery.applyRule();
    return 0;
}

qint32 w_report_query_sheet::em_s_modified()
{
    iquery.startModified();
    return 0;
}

qint32 w_report_query_sheet::em_e_modified()
{
    iquery.endModified();
    return 0;
}

qint32 w_report_query_sheet::ddlb_1_selectionchanged(int index)
{
    irg.selectionChanged(index);
    return 0;
}

qint32 w_report_query_sheet::em_min_qarn_editchanged()
{
    // As with the period, either number field triggers the same check without naming itself.
    irg.numberEdited();
    return 0;
}

qint32 w_report_query_sheet::em_max_qarn_editchanged()
{
    irg.numberEdited();
    return 0;
}

qint32 w_report_query_sheet::em_min_modified()
{
    irg.startModified();
    return 0;
}

qint32 w_report_query_sheet::em_max_modified()
{
    irg.endModified();
    return 0;
}

qint32 w_report_query_sheet::cb_time_clicked()
{
    // The object is passed on every click, because a range search in between lists with the other
    // object in the same dw_1.
    iquery.listPeriod(periodObject_);
    return 0;
}

qint32 w_report_query_sheet::cb_tkt_no_clicked()
{
    // rangeCode is virtual, so a descendant can change the code searched for without replacing
    // this handler.
    iquery.listRange(irg, rangeObject_, rangeCode());
    return 0;
}

rt::Value w_report_query_sheet::rangeCode() const { return irg.code(); }
