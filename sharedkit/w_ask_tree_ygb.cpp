/*
 * Shows the staff as a tree of departments and employees beside a read-only list, which is
 * filtered by the tree item being selected. The constructor sets up the tree's levels and the
 * list's services, and open() then reads the list. tv_1_selectionchanging passes the new item to
 * filterFor, which turns its keys into a filter. A splitter divides the two: resize() places all
 * three controls and stores the work area's size, which the splitter's handler uses later.
 */
#include "sharedkit/w_ask_tree_ygb.h"

#include "framework-ext/n_cst_tvsvr_datastoreinsert.h"
#include "runtime/dw/literal.h"
#include "runtime/events.h"
#include "shell/orvex_globals.h"

#include <cmath>

RT_REGISTER_CLASS(w_ask_tree_ygb)

namespace {

const QString kStaffSort = QStringLiteral("dept_code A,emp_no A");

// Keeps the splitter this far from either side of the work area.
constexpr qint32 kStaffSplitLimit = 200;

}  // namespace

w_ask_tree_ygb::w_ask_tree_ygb(QObject* parent) : w_ask_tree_ygb(parent, QStringLiteral("w_ask_tree_ygb")) {}

// Takes the layout's name so that another window can reuse this code with its own layout, provided
// it has tv_1, dw_1 and st_1.
w_ask_tree_ygb::w_ask_tree_ygb(QObject* parent, const QString& layoutName) : w_main(parent)
{
    if (createControls(layoutName) != 1)
        return;  // reported as a system error; the sheet opens empty
    tv_1 = control<u_tv>(QStringLiteral("tv_1"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    st_1 = control<u_vert>(QStringLiteral("st_1"));
    if (!prepared())
        return;
    // The tree fills itself by a posted event, after these levels are set.
    tv_1_constructor();
    dw_1_constructor();
    rt::bindEvent(tv_1, QStringLiteral("destructor"), this, &w_ask_tree_ygb::tv_1_destructor);
    rt::bindEvent(tv_1, QStringLiteral("selectionchanging"), this, &w_ask_tree_ygb::tv_1_selectionchanging);
    rt::bindEvent(st_1, QStringLiteral("qarn_mouseup"), this, &w_ask_tree_ygb::st_1_qarn_mouseup);
}

w_ask_tree_ygb::~w_ask_tree_ygb()
{
    // The tree's destruction normally took them; whatever is left goes here.
    for (QPointer<n_ds>* ds : {&lds_bmbmb, &lds_ygb}) {
        if (rt::isValid(ds->data()))
            rt::destroy(ds->data());
    }
}

// Each level under the root reads from its own datastore: departments on level 2, employees on
// level 3. The departments are retrieved here; the employee store only gets its connection.
void w_ask_tree_ygb::tv_1_constructor()
{
    lds_bmbmb = rt::create<n_ds>();
    if (lds_bmbmb) {
        lds_bmbmb->setDataObject(QStringLiteral("dw_bmb"));
        lds_bmbmb->of_settransobject(sqlca.data());
        lds_bmbmb->of_retrieve();
    }
    lds_ygb = rt::create<n_ds>();
    if (lds_ygb) {
        lds_ygb->setDataObject(QStringLiteral("dw_ygb_for_tree_bmbm"));
        lds_ygb->of_settransobject(sqlca.data());
    }
    tv_1->of_set_rootlabel(QStringLiteral("公司员工"), 1, 2);
    tv_1->of_set_datastoreinsertsvr(true);
    tv_1->of_set_datastore(lds_bmbmb.data(), QStringLiteral("部门编码表"), QStringLiteral("dept_name"),
                           QStringLiteral("dept_code"), 1, 2);
    tv_1->of_set_datastore(lds_ygb.data(), QStringLiteral("员工表"), QStringLiteral("emp_name"),
                           QStringLiteral("emp_no"), 1, 2);
}

// The tree's own clean-up runs before the datastores it was given are destroyed. The window's
// destructor repeats the check for stores still left.
void w_ask_tree_ygb::tv_1_destructor()
{
    if (tv_1)
        tv_1->destructor();
    for (QPointer<n_ds>* ds : {&lds_bmbmb, &lds_ygb}) {
        if (rt::isValid(ds->data()))
            rt::destroy(ds->data());
    }
}

void w_ask_tree_ygb::dw_1_constructor()
{
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_dropdownsearchsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->modify(QStringLiteral("datawindow.readonly=yes"));
    // An employee list is neither saved to a file nor opened in the inspector.
    dw_1->of_set_allowsaveas(false);
    dw_1->of_set_allowproperties(false);
}

qint32 w_ask_tree_ygb::open()
{
    w_main::open();
    if (!prepared())
        return 0;
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_retrieve();
    // The list takes the focus: a tree taking it would select its root.
    dw_1->setFocus();
    return 0;
}

qarn_u_dw* w_ask_tree_ygb::of_closeupdate() const { return prepared() ? dw_1 : nullptr; }

// Level 2 has one key, the department; level 3 has two, of which the second is the employee. Keys
// "01" and "0007" give (emp_no = "0007"). Any other item, such as the root, leaves the filter
// empty and so shows everyone.
void w_ask_tree_ygb::filterFor(qint64 handle)
{
    QString filter;
    rt::Args keys;
    const bool known = tv_1->inv_datastoreinsert && tv_1->inv_datastoreinsert->of_get_itemkeyarg(handle, keys);
    const int level = tv_1->itemLevel(handle);
    if (known && level == 2 && keys.size() == 1)
        filter = QStringLiteral("(dept_code = ") + rt::dw::quotedLiteral(keys[0].toString(), u'"') + u')';
    else if (known && level == 3 && keys.size() == 2)
        filter = QStringLiteral("(emp_no = ") + rt::dw::quotedLiteral(keys[1].toString(), u'"') + u')';
    dw_1->setFilter(filter);
    dw_1->filter();
    dw_1->setSort(kStaffSort);
    dw_1->sort();
}

qint32 w_ask_tree_ygb::tv_1_selectionchanging(qint64, qint64 newhandle)
{
    if (prepared())
        filterFor(newhandle);
    return 0;
}

// A width of 4000 gives a quarter of 1000: the tree spans 10 to 1010, the splitter stands at 1020,
// and the list starts at 1040 and is 2960 wide, ending at 4000. Each resize returns to this split,
// whatever was dragged before.
qint32 w_ask_tree_ygb::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (!prepared())
        return 0;
    const qint32 w = workSpaceWidth();
    const qint32 h = workSpaceHeight();
    const double quarter = w * 0.25;
    tv_1->move(10, 10);
    tv_1->setSize(qint32(std::trunc(quarter)), h - 20);
    st_1->move(qint32(std::trunc(quarter + 20)), 10);
    st_1->setSize(st_1->width(), h - 20);
    dw_1->move(qint32(std::trunc(quarter + 40)), 10);
    dw_1->setSize(qint32(std::trunc(quarter * 3 - 40)), h - 20);
    r_w = w;
    r_h = h;
    st_1->of_set_limit(kStaffSplitLimit, w - kStaffSplitLimit);
    return 0;
}

// Fits both sides to where the splitter was dropped. At x = 1500 and a stored width of 4000 the
// tree becomes 1480 wide and the list runs from 1520 to 4000. Heights stay as resize() set them.
qint32 w_ask_tree_ygb::st_1_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_1->qarn_mouseup(flags, xpos, ypos);
    if (!prepared())
        return 0;
    const qint32 x = st_1->x();
    tv_1->setSize(x - 20, tv_1->height());
    dw_1->move(x + 20, dw_1->y());
    dw_1->setSize(r_w - x - 20, dw_1->height());
    return 0;
}
