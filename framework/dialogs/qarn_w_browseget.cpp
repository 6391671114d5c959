/*
 * Shows the rows of a caller's datastore in a list and passes the operator's pick back as a
 * selection in that same datastore. The constructor builds and binds the controls; open then takes
 * the datastore from the message object, copies its data object, arguments, filter and sort to the
 * list and shares its rows. A double-click updates the selection and the state of cb_ok,
 * cb_ok_clicked carries the selection over, and close ends the sharing.
 */
#include "framework/dialogs/qarn_w_browseget.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

namespace {
}

qarn_w_browseget::qarn_w_browseget(QObject* parent) : w_response(parent)
{
    // The controls and their places: qarn_w_browseget.yaml.
    if (createControls(QStringLiteral("qarn_w_browseget")) != 1)
        return;   // reported as a system error; open() then closes the dialog
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_cancel = control<u_cb>(QStringLiteral("cb_cancel"));
    rt::bindEvent(dw_1, QStringLiteral("doubleclicked"), this, &qarn_w_browseget::dw_1_doubleclicked);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &qarn_w_browseget::cb_ok_clicked);
    rt::bindEvent(cb_cancel, QStringLiteral("clicked"), this, &qarn_w_browseget::cb_cancel_clicked);
    dw_1_constructor();
}

void qarn_w_browseget::dw_1_constructor()
{
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->of_set_rowselectsvr(true, 1);
}

qint32 qarn_w_browseget::open()
{
    rt::Message* message = rt::message();
    ids_parent = qobject_cast<n_ds*>(message ? message->powerObjectParm() : nullptr);
    // The parameter has to be read before this line, as the answer goes back through the same
    // message object.
    if (message)
        message->setStringParm(qarn_cancel);  // the answer of every close but 确定
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    if (!rt::isValid(ids_parent.data()) || !dw_1) {
        rt::ui::closeWithReturn(this, qarn_cancel);
        return 0;
    }
    dw_1->setDataObject(ids_parent->dataObject());
    dw_1->destructor();
    dw_1->constructor();
    // The control has just been through its destructor and constructor events again, so its
    // services are set up once more.
    dw_1_constructor();
    dw_1->of_settransobject(ids_parent->of_get_trans());
    dw_1->of_set_retrievearg(rt::Args(ids_parent->iany_retrievearg.begin(), ids_parent->iany_retrievearg.end()));
    dw_1->of_retrieve();
    const QString filter = rt::trim(ids_parent->describe(QStringLiteral("DataWindow.Table.Filter")));
    // An answer of "?" is treated as no filter, and the list is then left unfiltered.
    if (filter != QLatin1String("?")) {
        dw_1->setFilter(filter);
        dw_1->filter();
    }
    const QString sort = rt::trim(ids_parent->describe(QStringLiteral("DataWindow.Table.sort")));
    if (sort != QLatin1String("?")) {
        dw_1->setSort(sort);
        dw_1->sort();
    }
    // The datastore is the primary, so from here on row numbers mean the same row in both.
    ids_parent->shareData(dw_1->dataStore());
    cb_ok->setEnabled(false);
    dw_1->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
    dw_1->setFocus();
    return 0;
}

qint32 qarn_w_browseget::close()
{
    w_response::close();
    // dw_1 is null when the controls could not be created.
    if (dw_1)
        dw_1->shareDataOff();
    return 0;
}

qint32 qarn_w_browseget::dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    // The inherited handling has to run first, since the next line reads the selection it leaves
    // behind.
    dw_1->qarn_u_dw::doubleclicked(xpos, ypos, row, dwo);
    cb_ok->setEnabled(dw_1->getSelectedRow(0) > 0);
    return 0;
}

void qarn_w_browseget::cb_ok_clicked()
{
    long row = dw_1->getSelectedRow(0);
    if (row == 0) {
        dw_1->setFocus();
        cb_ok->setEnabled(false);
        return;
    }
    if (rt::isValid(ids_parent.data())) {
        // Each search starts after the row just found: with rows 2 and 5 selected, row goes 2, 5,
        // 0 and the loop ends.
        while (row != 0) {
            ids_parent->selectRow(row, true);
            row = dw_1->getSelectedRow(row);
        }
    }
    rt::ui::closeWithReturn(this, QStringLiteral("ok"));
}

void qarn_w_browseget::cb_cancel_clicked() { rt::ui::closeWithReturn(this, qarn_cancel); }
