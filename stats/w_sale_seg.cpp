/*
 * Builds a query sheet in three stages: the constructor finds the controls, fills the lists and
 * binds the events, open shows the default period, and cb_ok_clicked turns edits, lists and boxes
 * into one retrieve into dw_1. dw_1 also serves as the sign of a complete layout: it is null when
 * the controls could not be created or one is missing, and open, ue_resize and cb_ok_clicked then
 * do nothing of their own. The edit and click handlers share the state of cb_ok, which they switch
 * on and a query switches off, and they pass the focus along from field to field.
 */
#include "stats/w_sale_seg.h"

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework/dw/qarn_dwds.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "sharedkit/queryperiod.h"
#include "sharedkit/reportquery.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"
#include "stats/saleperiods.h"
#include "stats/segquery.h"

#include <algorithm>

RT_REGISTER_CLASS(w_sale_seg)

namespace {

const QString kSegErrorTitle = QStringLiteral("错误信息");

// Null means that the store could not be created. Otherwise the sheet becomes its parent, so a
// store not deleted earlier goes with the sheet.
n_ds* segRetrievedStore(QObject* owner, const QString& object)
{
    n_ds* ds = rt::create<n_ds>();
    if (!ds)
        return nullptr;
    ds->setParent(owner);
    ds->setDataObject(object);
    ds->of_settransobject(sqlca.data());
    ds->of_retrieve();
    return ds;
}

// Both services are switched on before the store and its display column are handed over. listValue
// later reads the chosen item through the insert service set up here.
void segFillList(u_ddlb* list, n_ds* store)
{
    list->of_set_searchsvr(true);
    list->of_set_datastoreinsertsvr(true);
    list->of_init_datastoreinsertsvr(store, QStringLiteral("view"));
}

}  // namespace

w_sale_seg::w_sale_seg(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_sale_seg")) != 1)
        return;  // reported as a system error
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    em_curr_d_s = control<u_em>(QStringLiteral("em_curr_d_s"));
    em_curr_d_e = control<u_em>(QStringLiteral("em_curr_d_e"));
    ddlb_airlines = control<u_ddlb>(QStringLiteral("ddlb_airlines"));
    ddlb_pfrom = control<u_ddlb>(QStringLiteral("ddlb_pfrom"));
    ddlb_pto = control<u_ddlb>(QStringLiteral("ddlb_pto"));
    cbx_r = control<u_cbx>(QStringLiteral("cbx_r"));
    cbx_w = control<u_cbx>(QStringLiteral("cbx_w"));
    cbx_rtn = control<u_cbx>(QStringLiteral("cbx_rtn"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    // The handlers use these controls without testing them, so one missing control gives up the
    // whole setup before an event is bound.
    if (!dw_1 || !em_curr_d_s || !em_curr_d_e || !ddlb_airlines || !ddlb_pfrom || !ddlb_pto || !cbx_r || !cbx_w
        || !cbx_rtn || !cb_ok) {
        dw_1 = nullptr;
        return;
    }
    // These steps run after the check above because they use their controls untested.
    dw_1_constructor();
    ddlb_airlines_constructor();
    ddlb_pto_constructor();
    rt::bindEvent(em_curr_d_s, QStringLiteral("qarn_editchanged"), this, &w_sale_seg::em_curr_d_s_qarn_editchanged);
    rt::bindEvent(em_curr_d_s, QStringLiteral("modified"), this, &w_sale_seg::em_curr_d_s_modified);
    rt::bindEvent(em_curr_d_e, QStringLiteral("qarn_editchanged"), this, &w_sale_seg::em_curr_d_e_qarn_editchanged);
    rt::bindEvent(em_curr_d_e, QStringLiteral("modified"), this, &w_sale_seg::em_curr_d_e_modified);
    rt::bindEvent(ddlb_airlines, QStringLiteral("qarn_editchanged"), this, &w_sale_seg::ddlb_airlines_qarn_editchanged);
    rt::bindEvent(ddlb_airlines, QStringLiteral("modified"), this, &w_sale_seg::ddlb_airlines_modified);
    rt::bindEvent(ddlb_airlines, QStringLiteral("destructor"), this, &w_sale_seg::ddlb_airlines_destructor);
    rt::bindEvent(ddlb_pfrom, QStringLiteral("qarn_editchanged"), this, &w_sale_seg::ddlb_pfrom_qarn_editchanged);
    rt::bindEvent(ddlb_pfrom, QStringLiteral("modified"), this, &w_sale_seg::ddlb_pfrom_modified);
    rt::bindEvent(ddlb_pto, QStringLiteral("qarn_editchanged"), this, &w_sale_seg::ddlb_pto_qarn_editchanged);
    rt::bindEvent(ddlb_pto, QStringLiteral("modified"), this, &w_sale_seg::ddlb_pto_modified);
    rt::bindEvent(cbx_r, QStringLiteral("clicked"), this, &w_sale_seg::cbx_r_clicked);
    rt::bindEvent(cbx_w, QStringLiteral("clicked"), this, &w_sale_seg::cbx_w_clicked);
    rt::bindEvent(cbx_rtn, QStringLiteral("clicked"), this, &w_sale_seg::cbx_rtn_clicked);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_sale_seg::cb_ok_clicked);
}

void w_sale_seg::dw_1_constructor() { sk_set_grid_services(dw_1, true); }

void w_sale_seg::ddlb_airlines_constructor()
{
    ids_pzh1 = segRetrievedStore(this, QStringLiteral("dddw_airlines"));
    if (ids_pzh1)
        segFillList(ddlb_airlines, ids_pzh1);
}

// One store feeds both city lists, so ids_ct_code3 must live as long as either list still reads
// from it.
void w_sale_seg::ddlb_pto_constructor()
{
    ids_ct_code3 = segRetrievedStore(this, QStringLiteral("dw_for_ddlb_city_all"));
    if (!ids_ct_code3)
        return;
    segFillList(ddlb_pto, ids_ct_code3);
    segFillList(ddlb_pfrom, ids_ct_code3);
}

qint32 w_sale_seg::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    // Without a period the sheet closes itself, and the return keeps the empty optional from being
    // dereferenced below.
    const std::optional<sk_period> period = sk_default_period();
    if (!period) {
        close();
        return 0;
    }
    sk_show_period(em_curr_d_s, em_curr_d_e, *period);
    cb_ok->setEnabled(true);
    return 0;
}

qint32 w_sale_seg::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_sale_seg::ue_resize()
{
    if (!dw_1)
        return;
    dw_1->move(10, ld_dis);
    // In a work space of 1000 by 1000 the list gets 980 by 760; the lower bound of 0 keeps a very
    // small window from giving a negative size.
    dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - ld_dis - 10));
}

qint32 w_sale_seg::closequery()
{
    // A 1 from the base class keeps the sheet open, so the city store must not be deleted before
    // this answer is known.
    if (w_main::closequery() == 1)
        return 1;
    // The QPointer turns null with the delete, so a second pass here deletes nothing. The airline
    // store is freed in ddlb_airlines_destructor instead.
    delete ids_ct_code3.data();
    return 0;
}

// Fields and lists ---------------------------------------------------------------------

qint32 w_sale_seg::em_curr_d_s_qarn_editchanged()
{
    cb_ok->setEnabled(true);
    return 0;
}

qint32 w_sale_seg::em_curr_d_s_modified()
{
    // First step of the focus chain the handlers form: start, end, cbx_r, cbx_w, airline, from,
    // to, cbx_rtn, cb_ok.
    em_curr_d_e->setFocus();
    return 0;
}

qint32 w_sale_seg::em_curr_d_e_qarn_editchanged()
{
    cb_ok->setEnabled(true);
    return 0;
}

qint32 w_sale_seg::em_curr_d_e_modified()
{
    cbx_r->setFocus();
    return 0;
}

qint32 w_sale_seg::ddlb_airlines_qarn_editchanged()
{
    // The qualified call runs the list's own handling of the typed text without virtual dispatch;
    // the other list handlers do the same before adding their step.
    ddlb_airlines->qarn_u_ddlb::qarn_editchanged();
    cb_ok->setEnabled(true);
    return 0;
}

qint32 w_sale_seg::ddlb_airlines_modified()
{
    ddlb_airlines->qarn_u_ddlb::modified();
    ddlb_pfrom->setFocus();
    return 0;
}

qint32 w_sale_seg::ddlb_airlines_destructor()
{
    // The list's own clean-up comes first, while the store it was filled from still exists.
    ddlb_airlines->qarn_u_ddlb::destructor();
    delete ids_pzh1.data();
    return 0;
}

qint32 w_sale_seg::ddlb_pfrom_qarn_editchanged()
{
    ddlb_pfrom->qarn_u_ddlb::qarn_editchanged();
    cb_ok->setEnabled(true);
    return 0;
}

qint32 w_sale_seg::ddlb_pfrom_modified()
{
    ddlb_pfrom->qarn_u_ddlb::modified();
    ddlb_pto->setFocus();
    return 0;
}

qint32 w_sale_seg::ddlb_pto_qarn_editchanged()
{
    ddlb_pto->qarn_u_ddlb::qarn_editchanged();
    cb_ok->setEnabled(true);
    return 0;
}

qint32 w_sale_seg::ddlb_pto_modified()
{
    ddlb_pto->qarn_u_ddlb::modified();
    cbx_rtn->setFocus();
    return 0;
}

// The boxes and the query --------------------------------------------------------------

qint32 w_sale_seg::cbx_r_clicked()
{
    cb_ok->setEnabled(true);
    cbx_w->setFocus();
    return 0;
}

qint32 w_sale_seg::cbx_w_clicked()
{
    cb_ok->setEnabled(true);
    ddlb_airlines->setFocus();
    return 0;
}

qint32 w_sale_seg::cbx_rtn_clicked()
{
    cb_ok->setEnabled(true);
    cb_ok->setFocus();
    return 0;
}

// The list's current index goes to the insert service as it stands, so the value is looked up by
// position and not by the text shown. A list without that service gives a null string.
rt::Value w_sale_seg::listValue(u_ddlb* list, const QString& column)
{
    if (!list || !list->inv_datastoreinsert)
        return rt::Value::null(rt::Type::String);
    return list->inv_datastoreinsert->of_get_dsanyvalue(column, list->of_get_currentindex());
}

qint32 w_sale_seg::cb_ok_clicked()
{
    if (!dw_1)
        return 0;
    const QDateTime start = sk_minute_start(em_curr_d_s->data());
    const QDateTime end = sk_minute_end(em_curr_d_e->data());
    // An empty text means the period is fine. On a fault the return leaves dw_1 as it was and the
    // button enabled for another try.
    if (const QString fault = sale_period_fault(start, end); !fault.isEmpty()) {
        cb_ok->of_messagebox(kSegErrorTitle, fault, rt::Icon::Question);
        return 0;
    }
    // Turns the null of a list without a choice into an empty string, so that sale_seg_choose gets
    // three plain strings.
    auto text = [](const rt::Value& v) { return v.isNull() ? QString() : v.toString(); };
    const QString airline = text(listValue(ddlb_airlines, QStringLiteral("air_code2")));
    const QString from = text(listValue(ddlb_pfrom, QStringLiteral("ct_code3")));
    const QString to = text(listValue(ddlb_pto, QStringLiteral("ct_code3")));
    // The object and its pattern values come back together and must be used as a pair.
    const sale_seg_query q = sale_seg_choose(airline, from, to, cbx_rtn->isChecked());

    // The statuses form one argument holding several values: with both boxes clear it is just "S",
    // with cbx_r ticked it holds "S" and "R".
    rt::Args statuses;
    for (const QString& s : sale_seg_statuses(cbx_r->isChecked(), cbx_w->isChecked()))
        statuses.push_back(rt::Value(s));
    // The order is fixed: start, end, the status list, then one single-value list for each
    // pattern. Two patterns thus make five arguments in all.
    std::vector<rt::Args> args{{rt::Value(start)}, {rt::Value(end)}, statuses};
    for (const QString& a : q.args)
        args.push_back({rt::Value(a)});
    // The object can differ from one query to the next, so it is set first and the transaction
    // bound to it again before the retrieve.
    dw_1->setDataObject(q.object);
    dw_1->of_settransobject(sqlca.data());
    dw_1->retrieveLists(args);
    // Passes dw_1's own transaction and its auto-rollback setting, and comes after the retrieve
    // because a rollback ends the transaction the rows are read in.
    qarn_rollback_after_retrieve(dw_1->of_get_trans(), dw_1->of_is_autorollbackafterretrieve());
    // Read-only is a property of the loaded object, so it is set again after each setDataObject.
    dw_1->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
    cb_ok->setEnabled(false);
    return 0;
}
