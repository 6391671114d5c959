// Print page of the service dialog's tab.
#include "framework/qarn_u_tab_dwsvr.h"

#include "runtime/events.h"

// Needs the page's two buttons to exist, since both are passed on here; each press then reaches
// its own handler.
void qarn_u_tab_dwsvr::bind_print()
{
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_print_ok, clicked, this, &qarn_u_tab_dwsvr::cb_print_ok_clicked);
    rt::bindEvent(cb_print_printer, clicked, this, &qarn_u_tab_dwsvr::cb_print_printer_clicked);
}

void qarn_u_tab_dwsvr::cb_print_ok_clicked() {}

void qarn_u_tab_dwsvr::cb_print_printer_clicked() {}
