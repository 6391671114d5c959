// The release settlement sheet: its controls, opening, layout, the ticket
// panel's rules, the take period's rules and the fill panel's inputs.
#include "finance/w_settle_fang.h"

#include "finance/settlesheet.h"
#include "sharedkit/queryperiod.h"
#include "sharedkit/ticketcodes.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework/controls/qarn_editcolumn.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

#include <algorithm>

// Builds the sheet from its layout and connects the controls' events to handlers that enable
// buttons and move the focus. The constructor creates the controls, looks them up by name, gives
// them their first states and only then binds events. dw_1 doubles as the mark of a complete
// setup: it is null after a failed one, and the constructor, open and ue_resize stop on it. The
// ticket range handlers pass their work to a panel struct made for the call, while the period and
// fill handlers judge their fields through filled(). Each rule is worked out from what the fields
// hold at that moment.
RT_REGISTER_CLASS(w_settle_fang)

w_settle_fang::w_settle_fang(QObject* parent) : w_main(parent)
{
    // On failure neither findControls nor bindEvents runs, so the control pointers stay null and
    // the later tests of dw_1 make open and ue_resize do nothing beyond the base class.
    if (createControls(QStringLiteral("w_settle_fang")) != 1)
        return;  // reported as a system error; the sheet opens empty
    findControls();
    if (!dw_1)
        return;
    // Binding comes last for two reasons: the handlers use the control pointers without testing
    // them, which findControls has just made possible, and the first texts and states it sets
    // cannot reach handlers that are not bound yet.
    bindEvents();
}

// The sheet releases both list stores itself. They are held by QPointer, which turns null when its
// object is deleted, so a store that is already gone is skipped.
w_settle_fang::~w_settle_fang()
{
    for (QPointer<n_ds>* store : {&ids_pzh1, &ids_co_no_th})
        if (*store)
            rt::destroy(store->data());
}

void w_settle_fang::findControls()
{
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    gb_2 = control<u_gb>(QStringLiteral("gb_2"));
    gb_3 = control<u_gb>(QStringLiteral("gb_3"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    em_min = control<u_em>(QStringLiteral("em_min"));
    em_max = control<u_em>(QStringLiteral("em_max"));
    cb_check = control<u_cb>(QStringLiteral("cb_check"));
    cb_save = control<u_cb>(QStringLiteral("cb_save"));
    ddlb_2 = control<u_ddlb>(QStringLiteral("ddlb_2"));
    cb_cono = control<u_cb>(QStringLiteral("cb_cono"));
    em_ds = control<u_em>(QStringLiteral("em_ds"));
    em_de = control<u_em>(QStringLiteral("em_de"));
    cb_co_check = control<u_cb>(QStringLiteral("cb_co_check"));
    em_ts = control<u_em>(QStringLiteral("em_ts"));
    em_te = control<u_em>(QStringLiteral("em_te"));
    sle_cmt = control<u_sle>(QStringLiteral("sle_cmt"));
    cb_fill = control<u_cb>(QStringLiteral("cb_fill"));
    em_face_fare = control<u_em>(QStringLiteral("em_face_fare"));
    em_rate = control<u_em>(QStringLiteral("em_rate"));
    sle_carriers = control<u_sle>(QStringLiteral("sle_carriers"));
    sle_seg = control<u_sle>(QStringLiteral("sle_seg"));
    em_settle_fare = control<u_em>(QStringLiteral("em_settle_fare"));
    rb_y = control<u_rb>(QStringLiteral("rb_y"));
    rb_n = control<u_rb>(QStringLiteral("rb_n"));
    em_back = control<u_em>(QStringLiteral("em_back"));
    rb_bouns_y = control<u_rb>(QStringLiteral("rb_bouns_y"));
    rb_bouns_n = control<u_rb>(QStringLiteral("rb_bouns_n"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    // One missing control ends the whole setup, because the code below and the event handlers use
    // these pointers untested. A control added to the sheet belongs in this test as well.
    if (!gb_1 || !gb_2 || !gb_3 || !ddlb_1 || !em_min || !em_max || !cb_check || !cb_save || !ddlb_2 || !cb_cono
        || !em_ds || !em_de || !cb_co_check || !em_ts || !em_te || !sle_cmt || !cb_fill || !em_face_fare || !em_rate
        || !sle_carriers || !sle_seg || !em_settle_fare || !rb_y || !rb_n || !em_back || !rb_bouns_y || !rb_bouns_n
        || !dw_1) {
        dw_1 = nullptr;  // open and the layout do nothing on a damaged layout
        return;
    }

    // Initial states, as each control's constructor sets them.
    cb_check->setEnabled(false);
    cb_save->setEnabled(false);
    cb_co_check->setEnabled(false);
    cb_fill->setEnabled(false);
    // An empty price would keep 填入 disabled, since filled() rejects empty text; the "0" gives the
    // field a text from the start.
    em_settle_fare->setText(QStringLiteral("0"));
    em_back->setText(QStringLiteral("0"));
    rb_y->setChecked(true);
    rb_bouns_y->setChecked(true);

    // The lists: ticket codes in the store's order (code descending), the
    // peer agencies in the database's; nothing chosen.
    ids_pzh1 = sk_fill_ticket_codes(this, ddlb_1);
    // Without this store the sheet still opens: ddlb_2 is simply not filled here. The order
    // matters, as the store needs its data object and its connection before it can retrieve, and
    // the list is set up from it afterwards.
    ids_co_no_th = rt::create<n_ds>();
    if (ids_co_no_th) {
        ids_co_no_th->setDataObject(QStringLiteral("dw_co_no_th_for_ddlb"));
        ids_co_no_th->of_settransobject(sqlca.data());
        ids_co_no_th->of_retrieve();
        ddlb_2->of_set_searchsvr(true);
        // The service is switched on before it is initialised with the store. listValue later
        // reads the chosen row's columns through it.
        ddlb_2->of_set_datastoreinsertsvr(true);
        ddlb_2->of_init_datastoreinsertsvr(ids_co_no_th, QStringLiteral("view"));
    }
    dw_1_constructor();
    // The fill's texts take what the grid's columns hold (both objects of
    // the grid give them the same widths).
    const auto label = [this](const char* name) {
        // A caption that is not in the layout gives an empty string. The captions are not part of
        // the control test above, so a missing one does not stop the setup.
        const auto* st = control<rt::ui::StaticText>(QString::fromLatin1(name));
        return st ? st->text() : QString();
    };
    rt::dw::DataStore& grid = *dw_1->dataStore();
    qarn_fit_edit_to_column(*sle_cmt, grid, QStringLiteral("tkt_live_cmt"), label("st_7"));
    qarn_fit_edit_to_column(*sle_carriers, grid, QStringLiteral("tkt_carriers"), label("st_14"));
    qarn_fit_edit_to_column(*sle_seg, grid, QStringLiteral("hd_ct_code3"), label("st_13"));
}

void w_settle_fang::dw_1_constructor() { finance::fin_settle_grid_services(dw_1, sqlca.data()); }

// Events are matched by their names as text, so a misspelt name is not caught when compiling. Most
// input fields have two: qarn_editchanged judges a button again, modified moves the focus on.
// sle_cmt has modified alone, so editing the remark judges nothing.
void w_settle_fang::bindEvents()
{
    using W = w_settle_fang;
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &W::ddlb_1_selectionchanged);
    rt::bindEvent(ddlb_1, QStringLiteral("modified"), this, &W::ddlb_1_modified);
    rt::bindEvent(em_min, QStringLiteral("qarn_editchanged"), this, &W::em_min_qarn_editchanged);
    rt::bindEvent(em_max, QStringLiteral("qarn_editchanged"), this, &W::em_max_qarn_editchanged);
    rt::bindEvent(em_min, QStringLiteral("modified"), this, &W::em_min_modified);
    rt::bindEvent(em_max, QStringLiteral("modified"), this, &W::em_max_modified);

    rt::bindEvent(em_ds, QStringLiteral("qarn_editchanged"), this, &W::em_ds_qarn_editchanged);
    rt::bindEvent(em_de, QStringLiteral("qarn_editchanged"), this, &W::em_de_qarn_editchanged);
    rt::bindEvent(em_ds, QStringLiteral("modified"), this, &W::em_ds_modified);
    rt::bindEvent(em_de, QStringLiteral("modified"), this, &W::em_de_modified);

    rt::bindEvent(em_ts, QStringLiteral("qarn_editchanged"), this, &W::em_ts_qarn_editchanged);
    rt::bindEvent(em_te, QStringLiteral("qarn_editchanged"), this, &W::em_te_qarn_editchanged);
    rt::bindEvent(em_settle_fare, QStringLiteral("qarn_editchanged"), this, &W::em_settle_fare_qarn_editchanged);
    rt::bindEvent(em_back, QStringLiteral("qarn_editchanged"), this, &W::em_back_qarn_editchanged);
    rt::bindEvent(em_face_fare, QStringLiteral("qarn_editchanged"), this, &W::em_face_fare_qarn_editchanged);
    rt::bindEvent(em_rate, QStringLiteral("qarn_editchanged"), this, &W::em_rate_qarn_editchanged);
    rt::bindEvent(sle_carriers, QStringLiteral("qarn_editchanged"), this, &W::sle_carriers_qarn_editchanged);
    rt::bindEvent(sle_seg, QStringLiteral("qarn_editchanged"), this, &W::sle_seg_qarn_editchanged);
    rt::bindEvent(em_ts, QStringLiteral("modified"), this, &W::em_ts_modified);
    rt::bindEvent(em_te, QStringLiteral("modified"), this, &W::em_te_modified);
    rt::bindEvent(sle_cmt, QStringLiteral("modified"), this, &W::sle_cmt_modified);
    rt::bindEvent(em_face_fare, QStringLiteral("modified"), this, &W::em_face_fare_modified);
    rt::bindEvent(em_rate, QStringLiteral("modified"), this, &W::em_rate_modified);
    rt::bindEvent(sle_carriers, QStringLiteral("modified"), this, &W::sle_carriers_modified);
    rt::bindEvent(sle_seg, QStringLiteral("modified"), this, &W::sle_seg_modified);
    rt::bindEvent(em_settle_fare, QStringLiteral("modified"), this, &W::em_settle_fare_modified);
    rt::bindEvent(em_back, QStringLiteral("modified"), this, &W::em_back_modified);

    rt::bindEvent(cb_check, QStringLiteral("clicked"), this, &W::cb_check_clicked);
    rt::bindEvent(cb_save, QStringLiteral("clicked"), this, &W::cb_save_clicked);
    rt::bindEvent(cb_fill, QStringLiteral("clicked"), this, &W::cb_fill_clicked);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_itemchanged"), this, &W::dw_1_qarn_after_itemchanged);
    rt::bindEvent(dw_1, QStringLiteral("qarn_before_update"), this, &W::dw_1_qarn_before_update);
    rt::bindEvent(dw_1, QStringLiteral("dberror"), this, &W::dw_1_dberror);
    rt::bindEvent(ddlb_2, QStringLiteral("selectionchanged"), this, &W::ddlb_2_selectionchanged);
    rt::bindEvent(cb_cono, QStringLiteral("clicked"), this, &W::cb_cono_clicked);
    rt::bindEvent(cb_co_check, QStringLiteral("clicked"), this, &W::cb_co_check_clicked);
}

// Passes the list's current index on as the row of the store, so item i must stay row i:
// reordering one without the other would return another row's value. A list without the insert
// service gives a null value.
rt::Value w_settle_fang::listValue(u_ddlb* list, const QString& column)
{
    if (!list || !list->inv_datastoreinsert)
        return rt::Value();
    return list->inv_datastoreinsert->of_get_dsanyvalue(column, list->of_get_currentindex());
}

bool w_settle_fang::filled(const rt::ui::SingleLineEdit* field)
{
    // Blanks alone count as empty, and so does a null field pointer.
    if (!field || rt::trim(field->text()).isEmpty())
        return false;
    // A cleared amount or date field may still show its literals.
    const auto* masked = qobject_cast<const rt::ui::EditMask*>(field);
    // The cast gives null for a plain text field, where the text alone decides, as it does for a
    // string mask. With another mask the field must also hold a value: a date field showing only
    // its separators has text but null data, and is not filled.
    return !masked || masked->maskType() == rt::ui::EditMask::MaskType::String || !masked->data().isNull();
}

qint32 w_settle_fang::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    // From the same day a month back (a month's last day from the last day
    // of the month before).
    const QDate today = of_get_dt().date();
    // For example, 15 May gives 15 April, and 30 April, a month's last day, gives 31 March.
    const QDate start = sk_month_back(today);
    // A null start means there is no date to work from. The return must follow close(), or the
    // lines below would still write the dates into a closing sheet.
    if (start.isNull()) {
        close();
        return 0;
    }
    // The dates are set as values rather than text, which is what filled() asks of a date field.
    // 按公司检索 still waits for a company, since its rule also wants a current index above 0.
    em_ds->setData(rt::Value(start));
    em_de->setData(rt::Value(today));
    return 0;
}

qint32 w_settle_fang::resize(quint32 sizetype, int newwidth, int newheight)
{
    // The base class handles the resize first, then the grid is placed. The size type is not
    // looked at, so each kind of resize lays the grid out again.
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_settle_fang::ue_resize()
{
    if (!dw_1)
        return;
    const int top = int(id_dis.toLongLong());
    dw_1->move(10, top);
    // In a work space of 1000 by 700 with the top at 490, the grid is 1000 - 20 = 980 wide and 700
    // - 490 - 10 = 200 high. At a height of 480 the sum is -20, and max turns it into 0 so that no
    // negative size is set.
    dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - top - 10));
}

// Ticket panel --------------------------------------------------------------

finance::SettleRangePanel w_settle_fang::rangePanel() const { return {ddlb_1, em_min, em_max, cb_check, em_ts, em_te}; }

// rangePanel() fills a new struct by position at each call, so nothing can be kept in it between
// events. Several of its members are u_em pointers, and swapping two of them would still compile.
void w_settle_fang::applyCheckRule() { rangePanel().checkRule(); }

qint32 w_settle_fang::ddlb_1_selectionchanged(int index)
{
    rangePanel().codeChosen(index);
    return 0;
}

qint32 w_settle_fang::ddlb_1_modified()
{
    rangePanel().codeConfirmed();
    return 0;
}

qint32 w_settle_fang::em_min_qarn_editchanged()
{
    rangePanel().startEdited();
    return 0;
}

qint32 w_settle_fang::em_max_qarn_editchanged()
{
    rangePanel().endEdited();
    return 0;
}

qint32 w_settle_fang::em_min_modified()
{
    rangePanel().startConfirmed();
    return 0;
}

qint32 w_settle_fang::em_max_modified()
{
    rangePanel().endConfirmed();
    return 0;
}

// Take period ---------------------------------------------------------------

void w_settle_fang::applyCompanyRule()
{
    // An emptied or incomplete date counts as empty.
    cb_co_check->setEnabled(ddlb_2->of_get_currentindex() > 0 && filled(em_ds) && filled(em_de));
}

// Either date's edit judges the whole rule again. It asks only whether a company and both dates
// are present and does not compare the dates.
qint32 w_settle_fang::em_ds_qarn_editchanged()
{
    applyCompanyRule();
    return 0;
}

qint32 w_settle_fang::em_de_qarn_editchanged()
{
    applyCompanyRule();
    return 0;
}

qint32 w_settle_fang::em_ds_modified()
{
    em_de->setFocus();
    return 0;
}

qint32 w_settle_fang::em_de_modified()
{
    cb_co_check->setFocus();
    return 0;
}

// Fill panel ----------------------------------------------------------------

// One rule for every fill field's edit: 填入 is enabled exactly when the
// range and the settlement price are filled.
qint32 w_settle_fang::em_ts_qarn_editchanged()
{
    // This is the one place that holds the 填入 rule for edits. It looks at three fields and not at
    // the grid, so whether rows are listed plays no part: with both range ends filled, clearing
    // the price disables the button and typing one enables it again.
    cb_fill->setEnabled(filled(em_ts) && filled(em_te) && filled(em_settle_fare));
    return 0;
}

qint32 w_settle_fang::em_te_qarn_editchanged() { return em_ts_qarn_editchanged(); }
qint32 w_settle_fang::em_settle_fare_qarn_editchanged() { return em_ts_qarn_editchanged(); }
// The rebate, and the four fields below it, have no part in the rule, yet editing them applies it
// again. Such an edit can therefore enable 填入 after other code has disabled it, provided the range
// and price are filled.
qint32 w_settle_fang::em_back_qarn_editchanged() { return em_ts_qarn_editchanged(); }
qint32 w_settle_fang::em_face_fare_qarn_editchanged() { return em_ts_qarn_editchanged(); }
qint32 w_settle_fang::em_rate_qarn_editchanged() { return em_ts_qarn_editchanged(); }
qint32 w_settle_fang::sle_carriers_qarn_editchanged() { return em_ts_qarn_editchanged(); }
qint32 w_settle_fang::sle_seg_qarn_editchanged() { return em_ts_qarn_editchanged(); }

// The focus order is spread over nine handlers, each naming only its successor. A field put into
// the chain needs its predecessor changed, a handler of its own and a binding in bindEvents.
qint32 w_settle_fang::em_ts_modified()
{
    em_te->setFocus();
    return 0;
}

qint32 w_settle_fang::em_te_modified()
{
    sle_cmt->setFocus();
    return 0;
}

qint32 w_settle_fang::sle_cmt_modified()
{
    em_face_fare->setFocus();
    return 0;
}

qint32 w_settle_fang::em_face_fare_modified()
{
    em_rate->setFocus();
    return 0;
}

qint32 w_settle_fang::em_rate_modified()
{
    sle_carriers->setFocus();
    return 0;
}

qint32 w_settle_fang::sle_carriers_modified()
{
    sle_seg->setFocus();
    return 0;
}

qint32 w_settle_fang::sle_seg_modified()
{
    em_settle_fare->setFocus();
    return 0;
}

// Goes straight to the rebate; the settled marks rb_y and rb_n are not in the focus chain.
qint32 w_settle_fang::em_settle_fare_modified()
{
    em_back->setFocus();
    return 0;
}

// The chain ends on the button without pressing it, so the fill waits for the user's click.
qint32 w_settle_fang::em_back_modified()
{
    cb_fill->setFocus();
    return 0;
}
