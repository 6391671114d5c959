#include "customers/w_ask_co.h"

#include "runtime/events.h"
#include "runtime/object.h"

u_tab_cust_co_ask::u_tab_cust_co_ask(QObject* parent) : u_tab_ask_base(parent)
{
    if (!build(QStringLiteral("u_tab_cust_co_ask"), QStringLiteral("co_no"), false))
        return;  // reported as a system error; the sheet shows empty pages
    rt::bindEvent(tabpage_3, QStringLiteral("resize"), this, &u_tab_cust_co_ask::tabpage_3_resize);
}

qint32 u_tab_cust_co_ask::tabpage_3_resize(quint32, int, int)
{
    fitPhones();
    return 0;
}

w_ask_co::w_ask_co(QObject* parent) : w_ask_tab_base(parent)
{
    if (createControls(QStringLiteral("w_ask_co")) != 1)
        return;  // reported as a system error; the sheet opens empty
    tab_1 = control<u_tab_cust_co_ask>(QStringLiteral("tab_1"));
    queryTab = tab_1;
}

RT_REGISTER_CLASS(u_tab_cust_co_ask)
RT_REGISTER_CLASS(w_ask_co)
