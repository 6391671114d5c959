/*
 * Builds a two-page viewer tab in its constructor: the layouts create the controls, the pointers
 * are looked up by name, the resize events are bound, and only then are the two DataWindows set
 * up. From then on the linkage service narrows dw_2 to the co_no of dw_1's current row. Page
 * resizes arrive as events and pass through ue_resize, which makes each DataWindow fill its page.
 * No rows are retrieved here.
 */
#include "customers/u_show_co.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "shell/orvex_globals.h"

RT_REGISTER_CLASS(u_show_co)

u_show_co::u_show_co(QObject* parent) : u_tab(parent)
{
    // Page 1's controls come from u_show_co_tabpage_1.yaml (the tab base made
    // the page itself), page 2 with its list from u_show_co.yaml.
    if (!tabpage_1 || tabpage_1->createControls(QStringLiteral("u_show_co_tabpage_1")) != 1
        || createControls(QStringLiteral("u_show_co")) != 1)
        return;  // reported as a system error; the viewer then shows empty pages
    tabpage_2 = control<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    // The handlers and set-up methods use these pointers unchecked, so a missing control ends
    // construction before any event is bound.
    if (!tabpage_2 || !dw_1 || !dw_2)
        return;
    rt::bindEvent(tabpage_1, QStringLiteral("qarn_resize"), this, &u_show_co::tabpage_1_qarn_resize);
    rt::bindEvent(tabpage_1, QStringLiteral("ue_resize"), this, &u_show_co::tabpage_1_ue_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("resize"), this, &u_show_co::tabpage_2_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("ue_resize"), this, &u_show_co::tabpage_2_ue_resize);
    // Both lists exist before either is set up: dw_1 links dw_2.
    dw_2_constructor();
    dw_1_constructor();
}

void u_show_co::dw_1_constructor()
{
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->of_set_linkagesvr(true);
    if (n_cst_dwsvr_linkage* link = dw_1->inv_linkage) {
        link->of_set_setrowfocusindicator(false);
        // The filter style picks among rows dw_2 already holds instead of reading them again, so a
        // company's telephones must have been retrieved before they can show.
        link->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);
        link->of_linkto(dw_2, {QStringLiteral("co_no")}, {QStringLiteral("co_no")});
    }
    dw_1->modify(QStringLiteral("datawindow.readonly=yes"));
    dw_1->of_set_allowsaveas(false);
}

void u_show_co::dw_2_constructor()
{
    dw_2->of_settransobject(sqlca.data());
    dw_2->of_set_colselectsvr(true);
    dw_2->of_set_printpreviewsvr(true);
    dw_2->of_set_printsvr(true);
    dw_2->of_set_sortsvr(true);
    dw_2->of_set_linkagesvr(true);
    if (n_cst_dwsvr_linkage* link = dw_2->inv_linkage)
        link->of_set_setrowfocusindicator(false);
    dw_2->modify(QStringLiteral("datawindow.readonly=yes"));
}

// The page's own resize handling runs before ue_resize, which takes the size from the page and not
// from these arguments.
qint32 u_show_co::tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight)
{
    tabpage_1->qarn_resize(sizetype, newwidth, newheight);
    tabpage_1->triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

qint32 u_show_co::tabpage_2_resize(quint32, int, int)
{
    tabpage_2->triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

void u_show_co::tabpage_1_ue_resize()
{
    dw_1->move(0, 0);
    dw_1->setSize(tabpage_1->width(), tabpage_1->height());
}

void u_show_co::tabpage_2_ue_resize()
{
    dw_2->move(0, 0);
    dw_2->setSize(tabpage_2->width(), tabpage_2->height());
}
