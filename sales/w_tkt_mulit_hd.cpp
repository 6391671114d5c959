// The conjunction allocation dialog: its controls, opening, filling and
// closing (see w_tkt_mulit_hd.h for the lists and the rule they keep).
#include "sales/w_tkt_mulit_hd.h"
#include "sales/w_tkt_mulit_hd_values.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"

// Builds the dialog and splits the caller's flat rows into three linked lists. The constructor
// fetches the controls, binds their events and then runs the controls' own constructor scripts;
// open takes the caller's datastore, has ue_fill load the lists and afterwards creates the lookup
// store, which closequery or the destructor disposes of. The lists refer to each other by key and
// not by row position: xh ties a ticket to its passenger, xh_tkt ties it to its number. A null
// dw_1 is the shared sign of a failed construction, tested by open and ue_fill.
RT_REGISTER_CLASS(w_tkt_mulit_hd)

w_tkt_mulit_hd::w_tkt_mulit_hd(QObject* parent) : qarn_w_response(parent)
{
    // The controls and their places: w_tkt_mulit_hd.yaml.
    if (createControls(QStringLiteral("w_tkt_mulit_hd")) != 1)
        return;  // reported as a system error; open() then answers "cancel"
// Type and layout name both come from the member, so MULIT_CONTROL(dw_1) becomes dw_1 =
// control<u_dw>("dw_1"); a member must be spelled exactly like its control in the layout.
#define MULIT_CONTROL(name) name = control<std::remove_pointer_t<decltype(name)>>(QStringLiteral(#name))
    MULIT_CONTROL(dw_1);
    MULIT_CONTROL(dw_2);
    MULIT_CONTROL(cb_ok);
    MULIT_CONTROL(cb_cancel);
    MULIT_CONTROL(cb_add);
    MULIT_CONTROL(cb_del);
    MULIT_CONTROL(st_1);
    MULIT_CONTROL(st_2);
    MULIT_CONTROL(gb_1);
    MULIT_CONTROL(dw_3);
    MULIT_CONTROL(st_3);
#undef MULIT_CONTROL
    // The bindings and constructor scripts below run without null checks at their calls, so one
    // missing control stops the setup here.
    if (!dw_1 || !dw_2 || !cb_ok || !cb_cancel || !cb_add || !cb_del || !st_1 || !st_2 || !gb_1 || !dw_3 || !st_3) {
        dw_1 = nullptr;  // open answers "cancel" on a damaged layout
        return;
    }

    // ue_fill depends on the add and insert events: it reads xh and xh_tkt back from new rows
    // without setting them itself, so both must be filled in by the time qarn_add returns.
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_insert"), this, &w_tkt_mulit_hd::dw_1_qarn_after_insert);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_add"), this, &w_tkt_mulit_hd::dw_1_qarn_after_add);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_itemchanged"), this, &w_tkt_mulit_hd::dw_1_qarn_after_itemchanged);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_delete"), this, &w_tkt_mulit_hd::dw_1_qarn_after_delete);

    rt::bindEvent(dw_2, QStringLiteral("qarn_after_insert"), this, &w_tkt_mulit_hd::dw_2_qarn_after_insert);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_add"), this, &w_tkt_mulit_hd::dw_2_qarn_after_add);
    rt::bindEvent(dw_2, QStringLiteral("clicked"), this, &w_tkt_mulit_hd::dw_2_clicked);
    rt::bindEvent(dw_2, QStringLiteral("doubleclicked"), this, &w_tkt_mulit_hd::dw_2_doubleclicked);
    rt::bindEvent(dw_2, QStringLiteral("mousemove"), this, &w_tkt_mulit_hd::dw_2_qarn_mousemove);

    rt::bindEvent(dw_3, QStringLiteral("qarn_after_insert"), this, &w_tkt_mulit_hd::dw_3_qarn_after_insert);
    rt::bindEvent(dw_3, QStringLiteral("qarn_after_add"), this, &w_tkt_mulit_hd::dw_3_qarn_after_add);
    rt::bindEvent(dw_3, QStringLiteral("qarn_after_itemchanged"), this, &w_tkt_mulit_hd::dw_3_qarn_after_itemchanged);
    rt::bindEvent(dw_3, QStringLiteral("mousemove"), this, &w_tkt_mulit_hd::dw_3_qarn_mousemove);
    rt::bindEvent(dw_3, QStringLiteral("ue_set_color"), this, &w_tkt_mulit_hd::dw_3_ue_set_color);
    rt::bindEvent(dw_3, QStringLiteral("clicked"), this, &w_tkt_mulit_hd::dw_3_clicked);
    rt::bindEvent(dw_3, QStringLiteral("doubleclicked"), this, &w_tkt_mulit_hd::dw_3_doubleclicked);
    rt::bindEvent(dw_3, QStringLiteral("qarn_before_delete"), this, &w_tkt_mulit_hd::dw_3_qarn_before_delete);
    rt::bindEvent(dw_3, QStringLiteral("editchanged"), this, &w_tkt_mulit_hd::dw_3_editchanged);

    rt::bindEvent(cb_add, QStringLiteral("clicked"), this, &w_tkt_mulit_hd::cb_add_clicked);
    rt::bindEvent(cb_del, QStringLiteral("clicked"), this, &w_tkt_mulit_hd::cb_del_clicked);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_tkt_mulit_hd::cb_ok_clicked);
    rt::bindEvent(cb_cancel, QStringLiteral("clicked"), this, &w_tkt_mulit_hd::cb_cancel_clicked);

    dw_1_constructor();
    dw_2_constructor();
    dw_3_constructor();
    cb_add_constructor();
    cb_del_constructor();
}

w_tkt_mulit_hd::~w_tkt_mulit_hd()
{
    // After closequery the pointer is null, so the store is not destroyed a second time.
    if (ids_get_tkt_id)
        rt::destroy(ids_get_tkt_id.data());
}

qint32 w_tkt_mulit_hd::open()
{
    qarn_w_response::open();
    rt::Message* message = rt::message();
    // The cast gives null for an object of another class too, so a wrong parameter ends in the
    // same "cancel" as a missing one.
    ids_parent = qobject_cast<n_ds*>(message ? message->powerObjectParm() : nullptr);
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    if (!ids_parent || !dw_1) {
        rt::ui::closeWithReturn(this, QStringLiteral("cancel"));
        return 0;
    }
    // Runs before the lookup store exists: handlers triggered by the filling find ids_get_tkt_id
    // still null.
    triggerEvent(QStringLiteral("ue_fill"));
    ids_get_tkt_id = rt::create<n_ds>();
    if (ids_get_tkt_id) {
        ids_get_tkt_id->setDataObject(QStringLiteral("dw_get_tkt_id"));
        ids_get_tkt_id->of_settransobject(sqlca.data());
    }
    return 0;
}

qint32 w_tkt_mulit_hd::closequery()
{
    if (ids_get_tkt_id)
        rt::destroy(ids_get_tkt_id.data());
    ids_get_tkt_id = nullptr;
    return 0;
}

void w_tkt_mulit_hd::ue_fill()
{
    using namespace mulit_hd;
    n_ds* parent = ids_parent.data();
    if (!parent || !dw_1)
        return;
    // The loop below recognises a new passenger by comparing neighbouring rows, so equal names
    // must lie together. This reorders the caller's own datastore, and cancelling does not restore
    // the earlier order.
    parent->setSort(QStringLiteral("pass , conj_id_sub A "));
    parent->sort();

    // Redrawing must be switched on again at the end; an early return added in between would leave
    // the lists frozen.
    dw_1->setRedraw(false);
    dw_2->setRedraw(false);
    dw_3->setRedraw(false);
    QString previous;       // the previous row's passenger, exactly as it stands
    long passengerRow = 0;  // the passenger row last added to dw_1
    const long rows = parent->rowCount();
    for (long i = 1; i <= rows; ++i) {
        const QString pass = mulit_hd::text(parent->getItem(i, QStringLiteral("pass")));
        const rt::Value code = parent->getItem(i, QStringLiteral("air_code3"));
        const rt::Value number = parent->getItem(i, QStringLiteral("tkt_no"));
        // The two conditions are independent. Rows LI with number 11, LI with 12 and a blank name
        // with 13 give one row in dw_1, two in dw_2 and three in dw_3, where 11 and 12 are marked
        // "Y" and 13 "N".
        const bool ticket = !blank(code) && !blank(number);
        const bool passenger = !blank(pass);

        rt::Value xhTkt;
        if (ticket) {
            dw_3->qarn_add();
            const long r = dw_3->getRow();
            dw_3->setItem(r, QStringLiteral("air_code3"), code);
            dw_3->setItem(r, QStringLiteral("tkt_no"), number);
            for (const char* column : {"tkt_id", "jpls", "tkt_type", "tkt_i_d", "tkt_status", "cplb", "co_no"})
                dw_3->setItem(r, QString::fromLatin1(column), parent->getItem(i, QString::fromLatin1(column)));
            dw_3->setItem(r, QStringLiteral("if_fp"), passenger ? QStringLiteral("Y") : QStringLiteral("N"));
            // Kept for the dw_2 row added further down, which needs this key to point back to its
            // number.
            xhTkt = dw_3->getItem(r, QStringLiteral("xh_tkt"));
        }
        if (passenger) {
            // A named row without a ticket still creates its passenger, who then starts with no
            // rows in dw_2.
            if (pass != previous) {
                // A new passenger: its customer number is that of its own
                // first row (the rows of one name lie together).
                dw_1->qarn_add();
                passengerRow = dw_1->getRow();
                dw_1->setItem(passengerRow, QStringLiteral("pass"), pass);
                dw_1->setItem(passengerRow, QStringLiteral("co_no"), parent->getItem(i, QStringLiteral("co_no")));
            }
            // The row number outlives the iteration because later rows of the same name add no
            // passenger; the test skips the ticket if no passenger row was obtained.
            if (ticket && passengerRow > 0) {
                const rt::Value xh = dw_1->getItem(passengerRow, QStringLiteral("xh"));
                dw_2->qarn_add();
                const long r = dw_2->getRow();
                // The datastore's conj_id_sub is not copied to the ticket; here it matters only
                // through the sort, which decides the order in which a passenger's tickets are
                // added.
                dw_2->setItem(r, QStringLiteral("xh"), xh);
                dw_2->setItem(r, QStringLiteral("air_code3"), code);
                dw_2->setItem(r, QStringLiteral("tkt_no"), number);
                dw_2->setItem(r, QStringLiteral("if_fp"), QStringLiteral("Y"));
                dw_2->setItem(r, QStringLiteral("xh_tkt"), xhTkt);
            }
        }
        previous = pass;
    }
    if (dw_1->rowCount() == 0)
        dw_1->qarn_add();
    dw_1->setRedraw(true);
    dw_2->setRedraw(true);
    dw_3->setRedraw(true);
}
