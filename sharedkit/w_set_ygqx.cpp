/*
 * Moves rows between two lists held in memory, the catalogue items an employee lacks and the
 * grants he holds, and writes the second to the database. open() fills both and drops from the
 * first whatever the second holds; grantSelected() and takeSelected() then carry items across,
 * each followed by updateButtons(). Saving goes through dw_2's of_update, whose before and after
 * events count the permission holders on sqlca and share holdersBefore_. Handlers are bound in the
 * constructor only when every control was found.
 */
#include "sharedkit/w_set_ygqx.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/w_browseget.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/permission.h"

#include <memory>

RT_REGISTER_CLASS(w_set_ygqx)

namespace {

// The application id whose items the dialog manages.
constexpr qint32 kGrantApp = 1;

// Gives the datastore back through the runtime instead of delete. Validity is asked first, so an
// object that is already gone is not destroyed a second time.
struct GrantDestroy {
    void operator()(rt::Object* o) const
    {
        if (rt::isValid(o))
            rt::destroy(o);
    }
};
using GrantDs = std::unique_ptr<n_ds, GrantDestroy>;

// A datastore on `dataObject` bound to sqlca, released with its holder.
GrantDs grantDatastore(const QString& dataObject)
{
    GrantDs ds(rt::create<n_ds>());
    if (ds) {
        ds->setDataObject(dataObject);
        ds->of_settransobject(sqlca.data());
    }
    // Null when the datastore could not be created; both uses in cb_czsz_clicked() test for that
    // before they retrieve.
    return ds;
}

// The search of an item by its number: "xh=" and the number.
QString grantFindXh(const rt::Value& xh) { return QStringLiteral("xh=") + QString::number(xh.toLong()); }

}  // namespace

w_set_ygqx::w_set_ygqx(QObject* parent) : w_response(parent)
{
    // The controls and their places: w_set_ygqx.yaml.
    if (createControls(QStringLiteral("w_set_ygqx")) != 1)
        return;  // reported as a system error; open() then closes the dialog
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    cb_add = control<u_cb>(QStringLiteral("cb_add"));
    cb_remove = control<u_cb>(QStringLiteral("cb_remove"));
    cb_addall = control<u_cb>(QStringLiteral("cb_addall"));
    cb_removeall = control<u_cb>(QStringLiteral("cb_removeall"));
    cb_czsz = control<u_cb>(QStringLiteral("cb_czsz"));
    cb_save = control<u_cb>(QStringLiteral("cb_save"));
    // With a control missing nothing is bound, because the list events use the controls without
    // testing them. open() asks prepared() again and closes the dialog.
    if (!prepared())
        return;
    setUpList(dw_1);
    setUpList(dw_2);
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(dw_1, QStringLiteral("doubleclicked"), this, &w_set_ygqx::dw_1_doubleclicked);
    rt::bindEvent(dw_2, QStringLiteral("doubleclicked"), this, &w_set_ygqx::dw_2_doubleclicked);
    rt::bindEvent(dw_2, QStringLiteral("qarn_before_update"), this, &w_set_ygqx::dw_2_qarn_before_update);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_update"), this, &w_set_ygqx::dw_2_qarn_after_update);
    rt::bindEvent(cb_add, clicked, this, &w_set_ygqx::cb_add_clicked);
    rt::bindEvent(cb_remove, clicked, this, &w_set_ygqx::cb_remove_clicked);
    rt::bindEvent(cb_addall, clicked, this, &w_set_ygqx::cb_addall_clicked);
    rt::bindEvent(cb_removeall, clicked, this, &w_set_ygqx::cb_removeall_clicked);
    rt::bindEvent(cb_czsz, clicked, this, &w_set_ygqx::cb_czsz_clicked);
    rt::bindEvent(cb_save, clicked, this, &w_set_ygqx::cb_save_clicked);
}

bool w_set_ygqx::prepared() const
{
    return dw_1 && dw_2 && cb_add && cb_remove && cb_addall && cb_removeall && cb_czsz && cb_save;
}

void w_set_ygqx::setUpList(u_dw* list)
{
    list->of_set_rowselectsvr(true, 2);
    list->of_set_allowpopmenu(false);
}

qint32 w_set_ygqx::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    // A missing message object counts as an empty employee number, so both cases end in the close
    // below.
    is_ygbm = message ? message->stringParm() : QString();
    if (is_ygbm.isEmpty() || !prepared()) {
        rt::ui::close(this);
        return 0;
    }
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);

    dw_1->of_settransobject(sqlca.data());
    dw_2->of_settransobject(sqlca.data());
    dw_1->of_retrieve(kGrantApp);
    dw_2->of_retrieve(kGrantApp, is_ygbm);
    // takeSelected() reads item titles here and tests the pointer first: without the drop-down a
    // removed grant leaves dw_2 but gives nothing back to dw_1.
    idwc_qx = dw_2->getChild(QStringLiteral("xh"));
    dw_1->modify(QStringLiteral("datawindow.readonly=yes"));
    dw_2->modify(QStringLiteral("datawindow.readonly=yes"));

    // The catalogue list keeps only the items not granted.
    for (long row = 1; row <= dw_2->rowCount(); ++row) {
        // For item 7 the search text is "xh=7", looked for from row 1 to the last row. A grant
        // whose item is not in the catalogue finds nothing and simply stays in dw_2. This class
        // never updates dw_1, so deleting its rows changes the screen only.
        const long found = dw_1->find(grantFindXh(dw_2->getItem(row, QStringLiteral("xh"))), 1, dw_1->rowCount());
        if (found > 0)
            dw_1->deleteRow(found);
    }
    cb_addall->setEnabled(dw_1->rowCount() > 0);
    cb_removeall->setEnabled(dw_2->rowCount() > 0);
    return 0;
}

qint32 w_set_ygqx::closequery()
{
    // Without its controls the dialog has nothing to save, so the close that open() asks for is
    // let through.
    if (!prepared())
        return 0;
    // Here 0 lets the dialog close and 1 keeps it open, so anything but a clean result of 1 from
    // of_update holds it. The fourth argument asks the user first; cb_save_clicked() passes false
    // there, since pressing the button is already the answer.
    return dw_2->of_update(true, true, true, true) == 1 ? 0 : 1;
}

qint32 w_set_ygqx::dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    // The list's own handler has to run first, as it changes the selection that the next line
    // reads. The other way round, the button would show the state before the click.
    dw_1->doubleclicked(xpos, ypos, row, dwo);
    cb_add->setEnabled(dw_1->getSelectedRow(0) > 0);
    return 0;
}

qint32 w_set_ygqx::dw_2_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_2->doubleclicked(xpos, ypos, row, dwo);
    cb_remove->setEnabled(dw_2->getSelectedRow(0) > 0);
    return 0;
}

void w_set_ygqx::grantSelected()
{
    dw_1->setRedraw(false);
    dw_2->setRedraw(false);
    // Every pass takes the first selected row and then searches from the top again, because
    // deleteRow moves the later rows up. With rows 2 and 4 selected, row 2 goes, the old row 4 is
    // now row 3 and is found next, and then 0 ends the loop.
    long row = dw_1->getSelectedRow(0);
    while (row > 0) {
        // Read before deleteRow takes the source row away.
        const rt::Value xh = dw_1->getItem(row, QStringLiteral("xh"));
        const long added = dw_2->insertRow(0);
        dw_2->setItem(added, QStringLiteral("emp_no"), rt::Value(is_ygbm));
        dw_2->setItem(added, QStringLiteral("xh"), xh);
        dw_2->setItem(added, QStringLiteral("yyid"), rt::Value(kGrantApp));
        dw_1->deleteRow(row);
        row = dw_1->getSelectedRow(0);
    }
    // insertRow(0) appends at the end, so the order is restored once, after the loop.
    dw_2->setSort(QStringLiteral("xh A"));
    dw_2->sort();
    updateButtons();
    dw_1->setRedraw(true);
    dw_2->setRedraw(true);
}

void w_set_ygqx::takeSelected()
{
    dw_1->setRedraw(false);
    dw_2->setRedraw(false);
    long row = dw_2->getSelectedRow(0);
    while (row > 0) {
        const rt::Value xh = dw_2->getItem(row, QStringLiteral("xh"));
        // The catalogue row is looked up while the grant's number is at hand. A null number, a
        // missing drop-down or an item no longer listed gives no row above 0, and the grant then
        // leaves without a row going back to dw_1.
        const long item = idwc_qx && !xh.isNull() ? idwc_qx->find(grantFindXh(xh), 1, idwc_qx->rowCount()) : 0;
        dw_2->deleteRow(row);
        row = dw_2->getSelectedRow(0);
        if (item > 0) {
            const long back = dw_1->insertRow(0);
            dw_1->setItem(back, QStringLiteral("xh"), xh);
            dw_1->setItem(back, QStringLiteral("w_title"), idwc_qx->getItem(item, QStringLiteral("w_title")));
        }
    }
    dw_1->setSort(QStringLiteral("xh A"));
    dw_1->sort();
    updateButtons();
    dw_1->setRedraw(true);
    dw_2->setRedraw(true);
}

void w_set_ygqx::updateButtons()
{
    // Deleted rows are added to the changed ones because a stored grant taken away leaves no
    // visible row behind, yet still has to be saved.
    cb_save->setEnabled(dw_2->modifiedCount() + dw_2->deletedCount() > 0);
    cb_addall->setEnabled(dw_1->rowCount() > 0);
    cb_removeall->setEnabled(dw_2->rowCount() > 0);
}

void w_set_ygqx::cb_add_clicked()
{
    if (!prepared())
        return;
    grantSelected();
    // updateButtons() does not touch this button. The loop has moved every selected row out of
    // dw_1, so there is nothing left to add.
    cb_add->setEnabled(false);
}

void w_set_ygqx::cb_remove_clicked()
{
    if (!prepared())
        return;
    takeSelected();
    cb_remove->setEnabled(false);
}

void w_set_ygqx::cb_addall_clicked()
{
    if (!prepared())
        return;
    // Row 0 stands for all rows, which lets the same loop move the whole list.
    dw_1->selectRow(0, true);
    grantSelected();
    cb_add->setEnabled(false);
    cb_addall->setEnabled(false);
}

void w_set_ygqx::cb_removeall_clicked()
{
    if (!prepared())
        return;
    dw_2->selectRow(0, true);
    takeSelected();
    cb_remove->setEnabled(false);
    cb_removeall->setEnabled(false);
}

// Copies another employee's grants by driving the same two buttons a user would press, so making
// rows and setting buttons stays in one place. Each early return comes before the first change, so
// a cancelled or failed choice leaves both lists as they were.
void w_set_ygqx::cb_czsz_clicked()
{
    if (!prepared())
        return;
    const GrantDs employees = grantDatastore(QStringLiteral("dw_grid_ygb_qx_czsz"));
    if (!employees)
        return;
    employees->of_retrieve(is_ygbm);

    // The picker's list shows employees: no save-as, no inspector.
    auto* picker = rt::create<w_browseget>();
    if (!picker)
        return;
    if (picker->dw_1) {
        picker->dw_1->of_set_allowsaveas(false);
        picker->dw_1->of_set_allowproperties(false);
    }
    // The picker receives the datastore itself, and the choice is read back below as the selected
    // row in it; employees therefore has to stay alive until the number has been taken out.
    if (rt::ui::openWithParm(picker, rt::Value(employees.get()), this) != 1) {
        if (rt::isValid(picker))
            rt::destroy(picker);
        return;
    }
    rt::Message* message = rt::message();
    if (!message || rt::trim(message->stringParm()) != QLatin1String("ok"))
        return;
    const long picked = employees->getSelectedRow(0);
    if (picked <= 0)
        return;
    const QString reference = employees->getItemString(picked, QStringLiteral("emp_no"));

    const GrantDs grants = grantDatastore(QStringLiteral("dw_grid_ygqx"));
    if (!grants)
        return;
    grants->of_retrieve(kGrantApp, reference);
    // Clearing comes first so that items both employees hold are back in dw_1 and can be found. If
    // the list shows 3 and 7 and the reference holds 7 and 9, all in the catalogue, dw_1 then has
    // 3, 7 and 9; rows 7 and 9 are selected and the second click moves them.
    cb_removeall->triggerEvent(QStringLiteral("clicked"));
    for (long row = 1; row <= grants->rowCount(); ++row) {
        const long found = dw_1->find(grantFindXh(grants->getItem(row, QStringLiteral("xh"))), 1, dw_1->rowCount());
        if (found > 0)
            dw_1->selectRow(found, true);
    }
    cb_add->triggerEvent(QStringLiteral("clicked"));
}

void w_set_ygqx::cb_save_clicked()
{
    if (!prepared())
        return;
    if (dw_2->of_update(true, true, true, false) == 1)
        cb_save->setEnabled(false);
}

qint16 w_set_ygqx::dw_2_qarn_before_update()
{
    // The list's own check comes first and can stop the save before any holders are counted.
    if (dw_2->qarn_before_update() != 1)
        return -1;
    // Taken before a row is written, since the after event needs a figure to compare with. A
    // missing sqlca counts as a failed count.
    holdersBefore_ = sqlca ? shell_power_holders_for_save(*sqlca) : -1;
    if (holdersBefore_ < 0) {
        if (sqlca)
            sqlca->of_rollback();   // the permission item is let go
        dw_2->of_messagebox(qarn_title_error, QStringLiteral("检查操作员权限失败！！！"));
        return -1;
    }
    return 1;
}

qint16 w_set_ygqx::dw_2_qarn_after_update()
{
    if (dw_2->qarn_after_update() != 1)
        return -1;
    // The grants just written count: the transaction is still open.
    const qint32 after = sqlca ? shell_power_holders(*sqlca) : -1;
    if (after < 0) {
        dw_2->of_messagebox(qarn_title_error, QStringLiteral("检查操作员权限失败！！！"));
        return -1;
    }
    // Refuses only a save that itself removes the last holder: 2 before and 0 after is refused, 2
    // and 1 passes. With 0 before, 0 after passes too, so grants can still be edited when nobody
    // holds the item.
    if (holdersBefore_ > 0 && after == 0) {
        dw_2->of_messagebox(qarn_title_error, shell_last_holder_text());
        return -1;
    }
    return 1;
}
