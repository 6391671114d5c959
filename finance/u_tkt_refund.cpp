/*
 * Builds a two-page tab with a ticket's sale face and its segments, and keeps each list as large
 * as its page. The constructor creates the controls, looks them up, and only then binds the resize
 * events and configures the lists. Both events end in ue_resize(), which does the sizing.
 */
#include "finance/u_tkt_refund.h"

#include "finance/tktlookup.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "sharedkit/tabpages.h"
#include "shell/orvex_globals.h"

RT_REGISTER_CLASS(u_tkt_refund)
RT_REGISTER_CLASS(u_tkt_waste)

u_tkt_refund::u_tkt_refund(QObject* parent) : u_tab(parent)
{
    // The order of the tests matters: tabpage_1 is checked for null before it is used, and its
    // controls are created before those of the tab itself.
    if (!tabpage_1 || tabpage_1->createControls(QStringLiteral("u_tkt_refund_tabpage_1")) != 1
        || createControls(QStringLiteral("u_tkt_refund")) != 1)
        return;  // reported as a system error; the sheet shows empty pages
    tabpage_2 = control<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    if (!tabpage_2 || !dw_1 || !dw_2) {
        // Both lists are cleared even if just one control is missing, so the null tests in
        // ue_resize() skip both pages.
        dw_1 = dw_2 = nullptr;
        return;
    }
    rt::bindEvent(tabpage_1, QStringLiteral("qarn_resize"), this, &u_tkt_refund::tabpage_1_qarn_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("resize"), this, &u_tkt_refund::tabpage_2_resize);

    finance::tl_set_view_services(dw_1);
    dw_1->modify(QStringLiteral("datawindow.readonly = yes"));

    dw_2->of_settransobject(sqlca.data());
    dw_2->of_set_allowinsert(false);
    dw_2->of_set_allowupdate(true);
    dw_2->of_set_allowdelete(false);
    dw_2->of_set_colselectsvr(true);
    dw_2->of_set_dropdownsearchsvr(true);
    dw_2->of_set_filtersvr(true);
    dw_2->of_set_printpreviewsvr(true);
    dw_2->of_set_printsvr(true);
    dw_2->of_set_sortsvr(true);
    dw_2->of_set_insertscrollto(true);
    dw_2->of_set_rowselectsvr(true);
    dw_2->modify(QStringLiteral("datawindow.readonly = yes"));
}

void u_tkt_refund::ue_resize(int page)
{
    if (page == 1 && tabpage_1 && dw_1)
        sk_fill_page(dw_1, tabpage_1->width(), tabpage_1->height());
    else if (page == 2 && tabpage_2 && dw_2)
        sk_fill_page(dw_2, tabpage_2->width(), tabpage_2->height());
}

qint32 u_tkt_refund::tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight)
{
    // The page's own handler runs first, so ue_resize() reads the page's width and height after
    // it.
    tabpage_1->qarn_resize(sizetype, newwidth, newheight);
    ue_resize(1);
    return 0;
}

qint32 u_tkt_refund::tabpage_2_resize(quint32, int, int)
{
    ue_resize(2);
    return 0;
}
