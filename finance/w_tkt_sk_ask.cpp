#include "finance/w_tkt_sk_ask.h"

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "sharedkit/queryperiod.h"
#include "sharedkit/ticketcodes.h"
#include "sharedkit/ticketrange.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"

#include <algorithm>
#include <limits>

RT_REGISTER_CLASS(w_tkt_sk_ask)

namespace {

bool skAskFilled(const u_em* field) { return field && !rt::trim(field->text()).isEmpty(); }

}  // namespace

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
    ids_pzh1 = sk_fill_ticket_codes(this, ddlb_1);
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

void w_tkt_sk_ask::periodRule() { cb_time->setEnabled(skAskFilled(em_s) && skAskFilled(em_e)); }

void w_tkt_sk_ask::numberRule()
{
    cb_tkt_no->setEnabled(skAskFilled(em_min) && skAskFilled(em_max) && ddlb_1->of_get_currentindex() > 0);
}

qint32 w_tkt_sk_ask::em_s_qarn_editchanged()
{
    periodRule();
    return 0;
}

qint32 w_tkt_sk_ask::em_e_qarn_editchanged()
{
    periodRule();
    return 0;
}

qint32 w_tkt_sk_ask::em_s_modified()
{
    em_e->setFocus();
    return 0;
}

qint32 w_tkt_sk_ask::em_e_modified()
{
    cb_time->setFocus();
    return 0;
}

qint32 w_tkt_sk_ask::ddlb_1_selectionchanged(int index)
{
    ddlb_1->qarn_u_ddlb::selectionchanged(index);
    numberRule();
    return 0;
}

qint32 w_tkt_sk_ask::em_min_qarn_editchanged()
{
    numberRule();
    return 0;
}

qint32 w_tkt_sk_ask::em_max_qarn_editchanged()
{
    numberRule();
    return 0;
}

qint32 w_tkt_sk_ask::em_min_modified()
{
    if (skAskFilled(em_min))
        em_max->setFocus();
    return 0;
}

qint32 w_tkt_sk_ask::em_max_modified()
{
    if (skAskFilled(em_max))
        cb_tkt_no->setFocus();
    return 0;
}

void w_tkt_sk_ask::useObject(const QString& dataObject)
{
    if (dw_1->dataObject() == dataObject)
        return;
    dw_1->setDataObject(dataObject);
    dw_1->of_settransobject(sqlca.data());
}

qint32 w_tkt_sk_ask::cb_time_clicked()
{
    if (!dw_1)
        return 0;
    const rt::Value s = em_s->data();
    const rt::Value e = em_e->data();
    if (s.isNull() || e.isNull())
        return 0;
    useObject(QStringLiteral("dw_sk_ask_dt"));
    dw_1->of_retrieve(s, e);
    cb_time->setEnabled(false);
    return 0;
}

qint32 w_tkt_sk_ask::cb_tkt_no_clicked()
{
    if (!dw_1)
        return 0;
    rt::Value code = rt::Value::null(rt::Type::String);
    if (ddlb_1->inv_datastoreinsert) {
        const rt::Value behind = ddlb_1->inv_datastoreinsert->of_get_dsanyvalue(QStringLiteral("air_code3"),
                                                                                ddlb_1->of_get_currentindex());
        if (!behind.isNull())
            code = rt::Value(behind.toString());
    }
    const QString start = rt::trim(em_min->text());
    const QString end = rt::trim(em_max->text());
    const TicketRangeFault fault = sk_check_ticket_range(start, end, nullptr, std::numeric_limits<qint64>::max());
    if (fault != TicketRangeFault::None) {
        cb_tkt_no->of_messagebox(QStringLiteral("错误信息"), sk_ticket_range_text(fault));
        return 0;
    }
    useObject(QStringLiteral("dw_sk_ask_tkt_no"));
    dw_1->of_retrieve(code, rt::Value(start), rt::Value(end));
    cb_tkt_no->setEnabled(false);
    return 0;
}
