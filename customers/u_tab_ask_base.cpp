/*
 * Sets up a list, a record and a telephone DataWindow as a chain in which each one's current row
 * drives the retrieve of the next, and the sheet that opens them. The derived tab has to run build
 * first, since the other methods use the pointers it fills. Opening the sheet retrieves only the
 * list; row changes carry the key from there to dw_2 and on to dw_3. When the list has no current
 * row or the record is not found, a handler puts a placeholder row into dw_2.
 */
#include "customers/u_tab_ask_base.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "runtime/events.h"
#include "sharedkit/tabpages.h"
#include "shell/orvex_globals.h"

namespace {

// The tab's margin inside the sheet's work area, in layout units.
constexpr int kAskTabMargin = 10;

// Read-only, whatever the object says.
void askReadOnly(u_dw* dw) { dw->modify(QStringLiteral("datawindow.readonly=yes")); }

}  // namespace

// Stops at the first failure, so a false result can leave controls created but no event bound and
// no link made.
bool u_tab_ask_base::build(const QString& layout, const QString& key, bool recordSaveAs)
{
    if (!tabpage_1 || tabpage_1->createControls(layout + QStringLiteral("_tabpage_1")) != 1
        || createControls(layout) != 1)
        return false;
    tabpage_2 = control<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
    tabpage_3 = control<rt::ui::TabPage>(QStringLiteral("tabpage_3"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    dw_3 = control<u_dw>(QStringLiteral("dw_3"));
    if (!tabpage_2 || !tabpage_3 || !dw_1 || !dw_2 || !dw_3)
        return false;

    rt::bindEvent(tabpage_1, QStringLiteral("qarn_resize"), this, &u_tab_ask_base::tabpage_1_qarn_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("resize"), this, &u_tab_ask_base::tabpage_2_resize);
    rt::bindEvent(dw_1, QStringLiteral("rowfocuschanged"), this, &u_tab_ask_base::dw_1_rowfocuschanged);
    rt::bindEvent(dw_2, QStringLiteral("retrieveend"), this, &u_tab_ask_base::dw_2_retrieveend);

    // One column list serves both sides of both links, so the key column must go by the same name
    // in all three DataWindows.
    const QStringList keys{key};
    // The list: every service but drop-down search, linked to the record.
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->of_set_linkagesvr(true);
    if (n_cst_dwsvr_linkage* link = dw_1->inv_linkage) {
        link->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);
        link->of_linkto(dw_2, keys, keys);
    }
    askReadOnly(dw_1);
    dw_1->of_set_allowsaveas(false);

    // The record, linked to its telephones.
    dw_2->of_set_printpreviewsvr(true);
    dw_2->of_set_printsvr(true);
    dw_2->of_set_sortsvr(true);
    dw_2->of_set_linkagesvr(true);
    if (n_cst_dwsvr_linkage* link = dw_2->inv_linkage) {
        link->of_set_setrowfocusindicator(false);
        link->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);
        link->of_linkto(dw_3, keys, keys);
    }
    askReadOnly(dw_2);
    if (!recordSaveAs)
        dw_2->of_set_allowsaveas(false);

    // The telephones, the end of the chain.
    dw_3->of_set_colselectsvr(true);
    dw_3->of_set_printpreviewsvr(true);
    dw_3->of_set_printsvr(true);
    dw_3->of_set_sortsvr(true);
    dw_3->of_set_linkagesvr(true);
    if (n_cst_dwsvr_linkage* link = dw_3->inv_linkage)
        link->of_set_setrowfocusindicator(false);
    askReadOnly(dw_3);
    return true;
}

qint32 u_tab_ask_base::selectionchanging(int oldindex, int newindex)
{
    // A refusal by the base ends the check before any entry is tested. Otherwise the page being
    // left picks the DataWindow: going from page 2 to 3 gives oldindex 2 and tests dw_2.
    if (u_tab::selectionchanging(oldindex, newindex) == 1)
        return 1;
    return sk_refuses_leaving(oldindex == 1 ? dw_1 : (oldindex == 2 ? dw_2 : nullptr)) ? 1 : 0;
}

qint32 u_tab_ask_base::tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight)
{
    tabpage_1->qarn_resize(sizetype, newwidth, newheight);
    sk_fill_page(dw_1, newwidth, newheight);
    return 0;
}

qint32 u_tab_ask_base::tabpage_2_resize(quint32, int newwidth, int newheight)
{
    sk_fill_page(dw_2, newwidth, newheight);
    return 0;
}

void u_tab_ask_base::fitPhones()
{
    // Reads the page's current size because no event arguments reach this method.
    sk_fill_page(dw_3, tabpage_3->width(), tabpage_3->height());
}

qint32 u_tab_ask_base::dw_1_rowfocuschanged(qint32 currentrow)
{
    dw_1->rowfocuschanged(currentrow);
    // Rows count from 1, so 0 means no current row. The reset empties dw_2 first, which leaves the
    // placeholder as its only row.
    if (currentrow == 0) {
        // No current row: an empty form rather than none, showing no values.
        dw_2->reset();
        dw_2->of_append_norecord();
    }
    return 0;
}

long u_tab_ask_base::dw_2_retrieveend(long rowcount)
{
    dw_2->retrieveend(rowcount);
    if (rowcount == 0) {
        // No longer stored: an empty form, and the telephones follow it.
        // The form's current row may end where it was before the retrieve,
        // so no row change of its own would reach them.
        dw_2->of_append_norecord();
        // Posted rather than triggered, so it runs after this event has finished; the row number
        // is read now, with the placeholder already in.
        dw_2->postEvent(QStringLiteral("rowfocuschanged"), {qint32(dw_2->getRow())});
    }
    return 0;
}

// The sheet ----------------------------------------------------------------------------

qint32 w_ask_tab_base::open()
{
    w_main::open();
    if (!queryTab || !queryTab->dw_1)
        return 0;
    // The details get their transaction before the list is retrieved, because the list's first row
    // change already sets off their retrieves.
    queryTab->dw_2->of_settransobject(sqlca.data());
    queryTab->dw_3->of_settransobject(sqlca.data());
    queryTab->dw_1->of_settransobject(sqlca.data());
    queryTab->dw_1->of_retrieve();
    return 0;
}

qint32 w_ask_tab_base::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (queryTab) {
        queryTab->move(kAskTabMargin, kAskTabMargin);
        // A work area 1000 units wide gives a tab 980 wide, from 10 to 990, with the same margin
        // on both sides.
        queryTab->setSize(workSpaceWidth() - 2 * kAskTabMargin, workSpaceHeight() - 2 * kAskTabMargin);
    }
    return 0;
}
