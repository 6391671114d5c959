#include "profit/w_profit.h"

#include "profit/w_ml_rp.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"

RT_REGISTER_CLASS(w_profit)
RT_REGISTER_CLASS(w_ml_rp)

w_profit::w_profit(QObject* parent)
    : w_profit(parent, QStringLiteral("机票利润"), QStringLiteral("dw_profit_dt"), QStringLiteral("dw_profit_tkt"), 424)
{
}

w_profit::w_profit(QObject* parent, const QString& title, const QString& periodObject, const QString& rangeObject,
                   int reportY)
    : w_main(parent), periodObject_(periodObject), rangeObject_(rangeObject)
{
    if (createControls(QStringLiteral("w_profit")) != 1)
        return;  // reported as a system error
    setText(title);
    em_s = control<u_em>(QStringLiteral("em_s"));
    em_e = control<u_em>(QStringLiteral("em_e"));
    cb_time = control<u_cb>(QStringLiteral("cb_time"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    em_min = control<u_em>(QStringLiteral("em_min"));
    em_max = control<u_em>(QStringLiteral("em_max"));
    cb_tkt_no = control<u_cb>(QStringLiteral("cb_tkt_no"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    if (!em_s || !em_e || !cb_time || !ddlb_1 || !em_min || !em_max || !cb_tkt_no || !dw_1) {
        dw_1 = nullptr;
        return;
    }
    dw_1->move(dw_1->x(), reportY);
    if (dw_1->dataObject() != periodObject_)
        dw_1->setDataObject(periodObject_);
    sk_set_query_services(dw_1);
    dw_1->of_settransobject(sqlca.data());
    iquery.bind(dw_1, em_s, em_e, cb_time);
    irg.bind(this, ids_pzh1, ddlb_1, em_min, em_max, cb_tkt_no);
    cb_time->setEnabled(false);
    cb_tkt_no->setEnabled(false);
    rt::bindEvent(em_s, QStringLiteral("qarn_editchanged"), this, &w_profit::em_s_qarn_editchanged);
    rt::bindEvent(em_e, QStringLiteral("qarn_editchanged"), this, &w_profit::em_e_qarn_editchanged);
    rt::bindEvent(em_s, QStringLiteral("modified"), this, &w_profit::em_s_modified);
    rt::bindEvent(em_e, QStringLiteral("modified"), this, &w_profit::em_e_modified);
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &w_profit::ddlb_1_selectionchanged);
    rt::bindEvent(em_min, QStringLiteral("qarn_editchanged"), this, &w_profit::em_min_qarn_editchanged);
    rt::bindEvent(em_max, QStringLiteral("qarn_editchanged"), this, &w_profit::em_max_qarn_editchanged);
    rt::bindEvent(em_min, QStringLiteral("modified"), this, &w_profit::em_min_modified);
    rt::bindEvent(em_max, QStringLiteral("modified"), this, &w_profit::em_max_modified);
    rt::bindEvent(cb_time, QStringLiteral("clicked"), this, &w_profit::cb_time_clicked);
    rt::bindEvent(cb_tkt_no, QStringLiteral("clicked"), this, &w_profit::cb_tkt_no_clicked);
}

qint32 w_profit::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    if (!iquery.listDefault())
        close();
    return 0;
}

qint32 w_profit::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (dw_1) {
        dw_1->move(10, 230);
        dw_1->setSize(qMax(0, workSpaceWidth() - 20), qMax(0, workSpaceHeight() - 240));
    }
    return 0;
}

qint32 w_profit::em_s_qarn_editchanged()
{
    iquery.applyRule();
    return 0;
}

qint32 w_profit::em_e_qarn_editchanged()
{
    iquery.applyRule();
    return 0;
}

qint32 w_profit::em_s_modified()
{
    iquery.startModified();
    return 0;
}

qint32 w_profit::em_e_modified()
{
    iquery.endModified();
    return 0;
}

qint32 w_profit::ddlb_1_selectionchanged(int index)
{
    irg.selectionChanged(index);
    return 0;
}

qint32 w_profit::em_min_qarn_editchanged()
{
    irg.numberEdited();
    return 0;
}

qint32 w_profit::em_max_qarn_editchanged()
{
    irg.numberEdited();
    return 0;
}

qint32 w_profit::em_min_modified()
{
    irg.startModified();
    return 0;
}

qint32 w_profit::em_max_modified()
{
    irg.endModified();
    return 0;
}

qint32 w_profit::cb_time_clicked()
{
    iquery.listPeriod(periodObject_);
    return 0;
}

qint32 w_profit::cb_tkt_no_clicked()
{
    // The code as text; none chosen: the null as the list gives it.
    const rt::Value code = irg.code();
    iquery.listRange(irg, rangeObject_, code.isNull() ? code : rt::Value(code.toString()));
    return 0;
}
