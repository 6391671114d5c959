#include "finance/w_tkt_sk_ask.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "sharedkit/queryperiod.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"

#include <algorithm>

RT_REGISTER_CLASS(w_tkt_sk_ask)

w_tkt_sk_ask::w_tkt_sk_ask(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_tkt_sk_ask")) != 1)
        return;  // reported as a system error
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
    sk_set_query_services(dw_1);
    dw_1->of_settransobject(sqlca.data());
    iquery.bind(dw_1, em_s, em_e, cb_time);
    irg.bind(this, ids_pzh1, ddlb_1, em_min, em_max, cb_tkt_no);
    cb_tkt_no->setEnabled(false);
    rt::bindEvent(em_s, QStringLiteral("qarn_editchanged"), this, &w_tkt_sk_ask::em_s_qarn_editchanged);
    rt::bindEvent(em_e, QStringLiteral("qarn_editchanged"), this, &w_tkt_sk_ask::em_e_qarn_editchanged);
    rt::bindEvent(em_s, QStringLiteral("modified"), this, &w_tkt_sk_ask::em_s_modified);
    rt::bindEvent(em_e, QStringLiteral("modified"), this, &w_tkt_sk_ask::em_e_modified);
    rt::bindEvent(cb_time, QStringLiteral("clicked"), this, &w_tkt_sk_ask::cb_time_clicked);
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &w_tkt_sk_ask::ddlb_1_selectionchanged);
    rt::bindEvent(em_min, QStringLiteral("qarn_editchanged"), this, &w_tkt_sk_ask::em_min_qarn_editchanged);
    rt::bindEvent(em_max, QStringLiteral("qarn_editchanged"), this, &w_tkt_sk_ask::em_max_qarn_editchanged);
    rt::bindEvent(em_min, QStringLiteral("modified"), this, &w_tkt_sk_ask::em_min_modified);
    rt::bindEvent(em_max, QStringLiteral("modified"), this, &w_tkt_sk_ask::em_max_modified);
    rt::bindEvent(cb_tkt_no, QStringLiteral("clicked"), this, &w_tkt_sk_ask::cb_tkt_no_clicked);
}

qint32 w_tkt_sk_ask::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    const std::optional<sk_period> period = sk_default_period();
    if (!period) {
        close();
        return 0;
    }
    // To the minute: the end bound of the proposed period is 23:59:00.
    em_s->setText(period->start.date().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 00:00"));
    em_e->setText(period->end.date().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 23:59"));
    cb_time->setEnabled(true);
    cb_tkt_no->setEnabled(false);
    return 0;
}

qint32 w_tkt_sk_ask::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (dw_1) {
        dw_1->move(10, 230);
        dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 240));
    }
    return 0;
}

qint32 w_tkt_sk_ask::em_s_qarn_editchanged()
{
    iquery.applyRule();
    return 0;
}

qint32 w_tkt_sk_ask::em_e_qarn_editchanged()
{
    iquery.applyRule();
    return 0;
}

qint32 w_tkt_sk_ask::em_s_modified()
{
    iquery.startModified();
    return 0;
}

qint32 w_tkt_sk_ask::em_e_modified()
{
    iquery.endModified();
    return 0;
}

qint32 w_tkt_sk_ask::ddlb_1_selectionchanged(int index)
{
    irg.selectionChanged(index);
    return 0;
}

qint32 w_tkt_sk_ask::em_min_qarn_editchanged()
{
    irg.numberEdited();
    return 0;
}

qint32 w_tkt_sk_ask::em_max_qarn_editchanged()
{
    irg.numberEdited();
    return 0;
}

qint32 w_tkt_sk_ask::em_min_modified()
{
    irg.startModified();
    return 0;
}

qint32 w_tkt_sk_ask::em_max_modified()
{
    irg.endModified();
    return 0;
}

qint32 w_tkt_sk_ask::cb_time_clicked()
{
    iquery.listPeriod(QStringLiteral("dw_sk_ask_dt"));
    return 0;
}

qint32 w_tkt_sk_ask::cb_tkt_no_clicked()
{
    // The code as text, a null text when none is chosen.
    const rt::Value behind = irg.code();
    iquery.listRange(irg, QStringLiteral("dw_sk_ask_tkt_no"),
                     behind.isNull() ? rt::Value::null(rt::Type::String) : rt::Value(behind.toString()));
    return 0;
}
