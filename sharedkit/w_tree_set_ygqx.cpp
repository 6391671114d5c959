/*
 * Adds to the employee tree sheet a button that opens the grant dialog for the employee selected
 * in the list. A double-click sets the button from the selection, a change in the tree clears both
 * before the list is filtered again, and a click hands the employee number on. resize() lays the
 * panes out below the button's band.
 */
#include "sharedkit/w_tree_set_ygqx.h"

#include "runtime/events.h"
#include "runtime/ui/windows.h"

#include <cmath>

RT_REGISTER_CLASS(w_tree_set_ygqx)

namespace {

// The band above the panes that holds the button, in layout units.
constexpr qint32 kPowerBand = 130;

}  // namespace

w_tree_set_ygqx::w_tree_set_ygqx(QObject* parent) : w_ask_tree_ygb(parent, QStringLiteral("w_tree_set_ygqx"))
{
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    if (!prepared() || !cb_1)
        return;
    dw_1->of_set_rowselectsvr(true, 1);
    rt::bindEvent(dw_1, QStringLiteral("doubleclicked"), this, &w_tree_set_ygqx::dw_1_doubleclicked);
    rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &w_tree_set_ygqx::cb_1_clicked);
}

qint32 w_tree_set_ygqx::dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_1->doubleclicked(xpos, ypos, row, dwo);
    cb_1->setEnabled(dw_1->getSelectedRow(0) > 0);
    return 0;
}

qint32 w_tree_set_ygqx::tv_1_selectionchanging(qint64, qint64 newhandle)
{
    if (!prepared() || !cb_1)
        return 0;
    // Done before filterFor(), so that no selection is carried into the newly filtered list while
    // the button is off.
    for (long row = dw_1->getSelectedRow(0); row > 0; row = dw_1->getSelectedRow(0))
        dw_1->selectRow(row, false);
    cb_1->setEnabled(false);
    filterFor(newhandle);
    return 0;
}

void w_tree_set_ygqx::cb_1_clicked()
{
    if (!prepared() || !cb_1)
        return;
    const long row = dw_1->getSelectedRow(0);
    if (row <= 0) {
        cb_1->setEnabled(false);
        return;
    }
    dw_1->selectRow(0, false);
    dw_1->selectRow(row, true);
    const QString empNo = dw_1->getItemString(row, QStringLiteral("emp_no"));
    rt::ui::openWithParm(QStringLiteral("w_set_ygqx"), rt::Value(empNo), this);
}

qint32 w_tree_set_ygqx::resize(quint32 sizetype, int newwidth, int newheight)
{
    // This layout replaces the query sheet's.
    w_main::resize(sizetype, newwidth, newheight);
    if (!prepared())
        return 0;
    const qint32 w = workSpaceWidth();
    const qint32 h = workSpaceHeight();
    // In a work area 1000 wide a third is 333.33: the tree is 333 wide, the splitter stands at
    // 353, and the list starts at 373 and is 626 wide, ending at 999.
    const double third = w / 3.0;
    tv_1->move(10, kPowerBand);
    tv_1->setSize(qint32(std::trunc(third)), h - kPowerBand - 10);
    st_1->move(qint32(std::trunc(third + 20)), kPowerBand);
    st_1->setSize(st_1->width(), h - kPowerBand - 10);
    dw_1->move(qint32(std::trunc(third + 40)), kPowerBand);
    dw_1->setSize(qint32(std::trunc(third * 2 - 40)), h - kPowerBand - 10);
    r_w = w;
    r_h = h;
    // Keeps the splitter at least 200 units from either side, so between 200 and 800 at that
    // width.
    st_1->of_set_limit(200, w - 200);
    return 0;
}
