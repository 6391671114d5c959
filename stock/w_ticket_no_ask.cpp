/*
 * Hands the base class its two list objects and the layout name, and binds the code list's event
 * only if buildSheet has left dw_1 set.
 */
#include "stock/w_ticket_no_ask.h"

#include "runtime/events.h"
#include "runtime/object.h"

RT_REGISTER_CLASS(w_ticket_no_ask)

w_ticket_no_ask::w_ticket_no_ask(QObject* parent)
    : w_report_query_sheet(parent, QStringLiteral("dw_ticket_ask_time"), QStringLiteral("dw_ticket_ask_no"))
{
    buildSheet(QStringLiteral("w_ticket_no_ask"));
    if (dw_1)
        rt::bindEvent(ddlb_1, QStringLiteral("modified"), this, &w_ticket_no_ask::ddlb_1_modified);
}

qint32 w_ticket_no_ask::ddlb_1_modified()
{
    irg.listModified();
    return 0;
}
