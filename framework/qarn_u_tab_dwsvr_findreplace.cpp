// Find/replace page of the service dialog's tab.
#include "framework/qarn_u_tab_dwsvr.h"

#include "runtime/events.h"

// Each button gets its own handler under the shared event name. The controls must already exist,
// because their members are read here and not at click time.
void qarn_u_tab_dwsvr::bind_findreplace()
{
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_findnext, clicked, this, &qarn_u_tab_dwsvr::cb_findnext_clicked);
    rt::bindEvent(cb_replace, clicked, this, &qarn_u_tab_dwsvr::cb_replace_clicked);
    rt::bindEvent(cb_replaceall, clicked, this, &qarn_u_tab_dwsvr::cb_replaceall_clicked);
}

void qarn_u_tab_dwsvr::cb_findnext_clicked() {}

void qarn_u_tab_dwsvr::cb_replace_clicked() {}

void qarn_u_tab_dwsvr::cb_replaceall_clicked() {}
