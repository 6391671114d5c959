/*
 * Puts the card query sheet together: the window creates its controls and hands its tab to the
 * base as queryTab, while the tab builds its pages on card_no and refits the telephone list
 * whenever the third page is resized.
 */
#include "customers/w_ask_cust_contacter.h"

#include "runtime/events.h"
#include "runtime/object.h"

u_tab_cust_contacter_ask::u_tab_cust_contacter_ask(QObject* parent) : u_tab_ask_base(parent)
{
    if (!build(QStringLiteral("u_tab_cust_contacter_ask"), QStringLiteral("card_no"), true))
        return;  // reported as a system error; the sheet shows empty pages
    rt::bindEvent(tabpage_3, QStringLiteral("resize"), this, &u_tab_cust_contacter_ask::tabpage_3_resize);
}

void u_tab_cust_contacter_ask::of_resize()
{
    // of_resize can be invoked by name, so it tests for the list and its page itself instead of
    // relying on a finished build.
    if (dw_3 && tabpage_3)
        fitPhones();
}

qint32 u_tab_cust_contacter_ask::tabpage_3_resize(quint32, int, int)
{
    of_resize();
    return 0;
}

w_ask_cust_contacter::w_ask_cust_contacter(QObject* parent) : w_ask_tab_base(parent)
{
    if (createControls(QStringLiteral("w_ask_cust_contacter")) != 1)
        return;  // reported as a system error; the sheet opens empty
    tab_1 = control<u_tab_cust_contacter_ask>(QStringLiteral("tab_1"));
    queryTab = tab_1;
}

RT_REGISTER_CLASS(u_tab_cust_contacter_ask)
RT_REGISTER_CLASS(w_ask_cust_contacter)
