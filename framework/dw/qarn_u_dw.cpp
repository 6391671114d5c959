/*
 * Ties a DataWindow control to its optional services, its row-selection mode and its transaction.
 * Each service is held as a flag plus a QPointer: turning a switch on creates the object and hands
 * it this control, and the predicates consult both. A change of DataWindow object makes the live
 * column-based services bind again. The constructor event clears the retrieve arguments and may
 * load a stored layout; the destructor event turns the switches off.
 */
#include "framework/dw/qarn_u_dw.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwprivate.h"
#include "framework-ext/n_cst_dwsvr_colselect.h"
#include "framework-ext/n_cst_dwsvr_dropdownsearch.h"
#include "framework-ext/n_cst_dwsvr_filter.h"
#include "framework-ext/n_cst_dwsvr_findreplace.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/n_cst_dwsvr_multitableupdate.h"
#include "framework-ext/n_cst_dwsvr_printpreview.h"
#include "framework-ext/n_cst_dwsvr_rowselect.h"
#include "framework-ext/n_cst_dwsvr_sort.h"
#include "framework-ext/n_tr.h"
#include "framework/app/qarn_service_switch.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/appearance.h"

qarn_u_dw::qarn_u_dw(QObject* parent) : rt::ui::DataWindow(parent)
{
    setSize(494, 360);
    setTabOrder(10);
    setBorderStyle(int(rt::ui::BorderStyle::Lowered));
    setLiveScroll(true);
}

// QPointer members do not delete what they point to, so the services are ended by the destructor
// event and not here.
qarn_u_dw::~qarn_u_dw() = default;

// Service switches ----------------------------------------------------------------

namespace {

// Switches one service; a service created by this call is bound to the
// control at once.
template <class T, class Bind>
void switchBound(QPointer<T>& reference, bool& flag, bool on, const char* className, Bind bind)
{
    if (T* created = qarn_switch_service(reference, flag, on, className))
        bind(created);
}

}  // namespace

// Pastes svc into the member names and turns cls into the class name used for creation: sort with
// n_cst_dwsvr_sort gives of_set_sortsvr and of_is_sortsvr over inv_sort and ib_sortsvr. The
// binding argument is the service method that receives the control.
#define QARN_U_DW_SERVICE(svc, cls, binding)                                                                  \
    void qarn_u_dw::of_set_##svc##svr(bool on)                                                                \
    {                                                                                                         \
        switchBound(inv_##svc, ib_##svc##svr, on, #cls, [this](cls* s) { s->binding(this); });                \
    }                                                                                                         \
    bool qarn_u_dw::of_is_##svc##svr() const { return qarn_service_on(ib_##svc##svr, inv_##svc); }

QARN_U_DW_SERVICE(colselect, n_cst_dwsvr_colselect, of_init)
QARN_U_DW_SERVICE(dropdownsearch, n_cst_dwsvr_dropdownsearch, of_init)
QARN_U_DW_SERVICE(filter, n_cst_dwsvr_filter, of_init)
QARN_U_DW_SERVICE(printpreview, n_cst_dwsvr_printpreview, of_init)
QARN_U_DW_SERVICE(sort, n_cst_dwsvr_sort, of_init)
QARN_U_DW_SERVICE(findreplace, n_cst_dwsvr_findreplace, of_init)
QARN_U_DW_SERVICE(linkage, n_cst_dwsvr_linkage, of_init)
QARN_U_DW_SERVICE(multitableupdate, n_cst_dwsvr_multitableupdate, of_set_parent)

#undef QARN_U_DW_SERVICE

void qarn_u_dw::of_set_rowselectsvr(bool ab_rowselectsvr)
{
    // switchBound binds only a service it has just created, so a live one is bound here; otherwise
    // a mode changed while the service runs would not reach it.
    if (ab_rowselectsvr && rt::isValid(inv_rowselect)) {
        inv_rowselect->of_init(this);   // reads the mode anew
        ib_rowselectsvr = true;
        return;
    }
    switchBound(inv_rowselect, ib_rowselectsvr, ab_rowselectsvr, "n_cst_dwsvr_rowselect",
                [this](n_cst_dwsvr_rowselect* s) { s->of_init(this); });
    if (!ab_rowselectsvr) {
        // Each search starts from the row just deselected, and 0 ends the loop: with rows 2 and 5
        // selected, row runs 2, 5, 0.
        for (long row = getSelectedRow(0); row != 0; row = getSelectedRow(row))
            selectRow(row, false);
    }
}

void qarn_u_dw::of_set_rowselectsvr(bool ab_rowselectsvr, qint16 ai_rowselectmode)
{
    // The check covers switching off too: false with mode 0 leaves a running service on.
    if (ai_rowselectmode != 1 && ai_rowselectmode != 2)
        return;
    // The mode must be stored before the switch runs, because binding the service reads it.
    ii_rowselectmode = ai_rowselectmode;
    of_set_rowselectsvr(ab_rowselectsvr);
}

bool qarn_u_dw::of_is_rowselectsvr() const { return qarn_service_on(ib_rowselectsvr, inv_rowselect); }

void qarn_u_dw::dataObjectChanged()
{
    // The test is for a live object, not the flag, so services never switched on are passed over.
    if (rt::isValid(inv_colselect))
        inv_colselect->of_init(this);
    if (rt::isValid(inv_filter))
        inv_filter->of_init(this);
    if (rt::isValid(inv_sort))
        inv_sort->of_init(this);
    if (rt::isValid(inv_findreplace))
        inv_findreplace->of_init(this);
}

bool qarn_u_dw::of_is_havesvr() const
{
    return ib_colselectsvr || ib_filtersvr || ib_sortsvr || ib_printpreviewsvr || ib_printsvr;
}

// Transaction -------------------------------------------------------------------

qint16 qarn_u_dw::of_settransobject(n_tr* atr_trans)
{
    itr_trans = atr_trans;
    return qint16(setTransObject(itr_trans));
}

qint16 qarn_u_dw::of_settrans(n_tr* atr_trans) { return of_settransobject(atr_trans); }

// itr_trans is a QPointer, so this also gives nullptr once the bound transaction has been
// destroyed.
n_tr* qarn_u_dw::of_get_trans() const { return itr_trans; }

// Life cycle --------------------------------------------------------------------

qint32 qarn_u_dw::constructor()
{
    iany_retrievearg.fill(rt::Value());
    // ib_loadprivate keeps its earlier value when the layout service is off; otherwise only an
    // answer of 1 makes it true.
    if (rt::isValid(gnv_app) && gnv_app->of_is_dwprivatesvr())
        ib_loadprivate = gnv_app->inv_dwprivate->of_load_private(this) == 1;
    return messageReturn();
}

qint32 qarn_u_dw::destructor()
{
    of_set_colselectsvr(false);
    of_set_dropdownsearchsvr(false);
    of_set_filtersvr(false);
    of_set_printpreviewsvr(false);
    of_set_printsvr(false);
    of_set_sortsvr(false);
    of_set_findreplacesvr(false);
    of_set_rowselectsvr(false);
    of_set_linkagesvr(false);
    of_set_multitableupdatesvr(false);
    return messageReturn();
}
