#include "profit/w_profit.h"

#include "profit/w_ml_rp.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "sharedkit/queryperiod.h"
#include "sharedkit/ticketcodes.h"
#include "sharedkit/ticketrange.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"

#include <limits>

RT_REGISTER_CLASS(w_profit)
RT_REGISTER_CLASS(w_ml_rp)

namespace {

const QString kPeriodFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

bool profitFilled(const u_em* field) { return field && !rt::trim(field->text()).isEmpty(); }

}  // namespace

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
    ids_pzh1 = sk_fill_ticket_codes(this, ddlb_1);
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
    const std::optional<sk_period> period = sk_default_period();
    if (!period) {
        close();
        return 0;
    }
    dw_1->of_retrieve(rt::Value(period->start), rt::Value(period->end));
    em_s->setText(period->start.toString(kPeriodFormat));
    em_e->setText(period->end.toString(kPeriodFormat));
    dw_1->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
    cb_time->setEnabled(false);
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

void w_profit::timeRule() { cb_time->setEnabled(profitFilled(em_s) && profitFilled(em_e)); }

void w_profit::numberRule()
{
    cb_tkt_no->setEnabled(profitFilled(em_min) && profitFilled(em_max) && ddlb_1->of_get_currentindex() > 0);
}

qint32 w_profit::em_s_qarn_editchanged()
{
    timeRule();
    return 0;
}

qint32 w_profit::em_e_qarn_editchanged()
{
    timeRule();
    return 0;
}

qint32 w_profit::em_s_modified()
{
    em_e->setFocus();
    return 0;
}

qint32 w_profit::em_e_modified()
{
    cb_time->setFocus();
    return 0;
}

qint32 w_profit::ddlb_1_selectionchanged(int index)
{
    ddlb_1->qarn_u_ddlb::selectionchanged(index);
    numberRule();
    return 0;
}

qint32 w_profit::em_min_qarn_editchanged()
{
    numberRule();
    return 0;
}

qint32 w_profit::em_max_qarn_editchanged()
{
    numberRule();
    return 0;
}

qint32 w_profit::em_min_modified()
{
    if (profitFilled(em_min))
        em_max->setFocus();
    return 0;
}

qint32 w_profit::em_max_modified()
{
    if (profitFilled(em_max))
        cb_tkt_no->setFocus();
    return 0;
}

// Loads `dataObject` unless it is loaded, bound to sqlca.
void w_profit::useObject(const QString& dataObject)
{
    if (dw_1->dataObject() == dataObject)
        return;
    dw_1->setDataObject(dataObject);
    dw_1->of_settransobject(sqlca.data());
}

qint32 w_profit::cb_time_clicked()
{
    if (!dw_1)
        return 0;
    const rt::Value s = em_s->data();
    const rt::Value e = em_e->data();
    if (s.isNull() || e.isNull())
        return 0;
    useObject(periodObject_);
    dw_1->of_retrieve(s, e);
    dw_1->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
    cb_time->setEnabled(false);
    return 0;
}

qint32 w_profit::cb_tkt_no_clicked()
{
    if (!dw_1)
        return 0;
    rt::Value code;
    if (ddlb_1->inv_datastoreinsert)
        code = ddlb_1->inv_datastoreinsert->of_get_dsanyvalue(QStringLiteral("air_code3"),
                                                              ddlb_1->of_get_currentindex());
    const QString start = rt::trim(em_min->text());
    const QString end = rt::trim(em_max->text());
    const TicketRangeFault fault = sk_check_ticket_range(start, end, nullptr, std::numeric_limits<qint64>::max());
    if (fault != TicketRangeFault::None) {
        cb_tkt_no->of_messagebox(QStringLiteral("错误信息"), sk_ticket_range_text(fault));
        return 0;
    }
    useObject(rangeObject_);
    dw_1->of_retrieve(code.isNull() ? code : rt::Value(code.toString()), rt::Value(start), rt::Value(end));
    dw_1->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
    cb_tkt_no->setEnabled(false);
    return 0;
}
