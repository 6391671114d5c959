/*
 * Runs a picking list in which the highlighted row, not the current one, carries the choice. The
 * constructor finds the controls and binds their events, open reads the list and marks the passed
 * number, a double-click moves the highlight, and the confirming button reads it back. The
 * handlers use the controls untested because they are bound only after all three were found. open
 * and resize can run without them and test for themselves.
 */
#include "customers/w_find_co_no.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"

#include <algorithm>

RT_REGISTER_CLASS(w_find_co_no)

namespace {

const QString kFinderCancel = QStringLiteral("cancel");
constexpr int kFinderStrip = 150;  // the buttons' strip under the list, with the list's margin
constexpr int kFinderMargin = 10;

}  // namespace

w_find_co_no::w_find_co_no(QObject* parent) : w_response(parent)
{
    // The controls and their places: w_find_co_no.yaml.
    if (createControls(QStringLiteral("w_find_co_no")) != 1)
        return;  // reported as a system error; open() then answers "cancel"
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_cancel = control<u_cb>(QStringLiteral("cb_cancel"));
    if (!dw_1 || !cb_ok || !cb_cancel)
        return;
    rt::bindEvent(dw_1, QStringLiteral("doubleclicked"), this, &w_find_co_no::dw_1_doubleclicked);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_find_co_no::cb_ok_clicked);
    rt::bindEvent(cb_cancel, QStringLiteral("clicked"), this, &w_find_co_no::cb_cancel_clicked);
    dw_1_constructor();
}

// Row selection in mode 1 keeps a single row highlighted. cb_ok_clicked relies on this, as it
// takes the first selected row it finds.
void w_find_co_no::dw_1_constructor()
{
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(false);
    dw_1->of_set_printsvr(false);
    dw_1->of_set_sortsvr(true);
    dw_1->of_set_rowselectsvr(true, 1);
    dw_1->of_set_allowsaveas(false);
}

qint32 w_find_co_no::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    // Only the passed number is trimmed: " 1001 " finds the row "1001", but a row stored as "1001
    // " is not matched.
    const QString passed = rt::trim(message ? message->stringParm() : QString());
    if (!dw_1 || !cb_ok) {
        // Without the list or its button nothing can be chosen, so the caller gets the ordinary
        // cancel answer at once.
        rt::ui::closeWithReturn(this, kFinderCancel);
        return 0;
    }
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    cb_ok->setEnabled(false);
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_retrieve();
    // The passed number is compared as a value: nothing it holds can
    // change what is searched for.
    const long rows = dw_1->rowCount();
    for (long row = 1; row <= rows; ++row) {
        const rt::Value number = dw_1->getItem(row, QStringLiteral("co_no"));
        // The null test keeps a company without a number from being taken for a match when the
        // parameter is empty.
        if (!number.isNull() && number.toString() == passed) {
            dw_1->selectRow(row, true);
            break;
        }
    }
    return 0;
}

qint32 w_find_co_no::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_response::resize(sizetype, newwidth, newheight);
    if (!dw_1 || !cb_ok || !cb_cancel)
        return 0;
    // With a work area 1000 high and buttons 100 high, the list gets 850 and ends at 860; the
    // buttons start at 860 + (150 - 10 - 100) / 2 = 880, leaving 20 above and below. A work area
    // under 150 gives the list height 0, not a negative one.
    const int listHeight = std::max(0, workSpaceHeight() - kFinderStrip);
    dw_1->move(kFinderMargin, kFinderMargin);
    dw_1->setSize(std::max(0, workSpaceWidth() - 2 * kFinderMargin), listHeight);
    // The buttons keep their places across the strip, in its middle.
    const int buttonY = kFinderMargin + listHeight + (kFinderStrip - kFinderMargin - cb_ok->height()) / 2;
    cb_ok->move(cb_ok->x(), buttonY);
    cb_cancel->move(cb_cancel->x(), buttonY);
    return 0;
}

qint32 w_find_co_no::dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    // The grid's own handler changes the highlight, so it must run before getSelectedRow is asked;
    // otherwise the button would follow the previous state.
    dw_1->qarn_u_dw::doubleclicked(xpos, ypos, row, dwo);
    cb_ok->setEnabled(dw_1->getSelectedRow(0) > 0);
    if (row >= 1 && row <= dw_1->rowCount())
        return 0;
    // A heading "<column>_t": sort by the column, ascending.
    const QString name = dwo ? dwo->name() : QString();
    // "co_no_t" loses its last two characters and becomes the sort "co_no A". Names beginning with
    // "obj" are left out even when they end in "_t".
    if (rt::left(name, 3) != QLatin1String("obj") && rt::right(name, 2) == QLatin1String("_t")) {
        dw_1->setSort(rt::left(name, rt::len(name) - 2) + QStringLiteral(" A"));
        dw_1->sort();
    }
    return 0;
}

void w_find_co_no::cb_ok_clicked()
{
    const long row = dw_1->getSelectedRow(0);
    if (row == 0) {
        cb_ok->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("请选择客户！！"));
        return;
    }
    rt::ui::closeWithReturn(this, dw_1->getItemString(row, QStringLiteral("co_no")));
}

void w_find_co_no::cb_cancel_clicked() { rt::ui::closeWithReturn(this, kFinderCancel); }
