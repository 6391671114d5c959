// Combined query page of the service dialog's tab.
#include "framework/qarn_u_tab_dwsvr.h"

#include "runtime/events.h"

// Connects the page's four buttons to their handlers, all under the event name "clicked". The
// button members are handed to rt::bindEvent as they stand at this moment, so the controls have to
// be created before the call.
void qarn_u_tab_dwsvr::bind_filter()
{
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_filter_ok, clicked, this, &qarn_u_tab_dwsvr::cb_filter_ok_clicked);
    rt::bindEvent(cb_filter_verify, clicked, this, &qarn_u_tab_dwsvr::cb_filter_verify_clicked);
    rt::bindEvent(cb_filter_insert, clicked, this, &qarn_u_tab_dwsvr::cb_filter_insert_clicked);
    rt::bindEvent(cb_filter_delete, clicked, this, &qarn_u_tab_dwsvr::cb_filter_delete_clicked);
}

void qarn_u_tab_dwsvr::cb_filter_ok_clicked() {}

void qarn_u_tab_dwsvr::cb_filter_verify_clicked() {}

void qarn_u_tab_dwsvr::cb_filter_insert_clicked() {}

void qarn_u_tab_dwsvr::cb_filter_delete_clicked() {}
