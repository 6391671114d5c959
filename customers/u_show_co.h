// The customer viewer's tab (u_show_co): one company, read-only, on two
// pages.
//
// tabpage_1 ("公司详细信息"; u_show_co_tabpage_1.yaml): the company form dw_1
// (dw_cust_co, the customer tab's form, unchanged). tabpage_2
// ("公司电话及其他信息"; u_show_co.yaml): the company's telephone and fax
// numbers dw_2 (dw_cust_co_pf_show), in the order of their numbers.
//
// Both read through sqlca and are read-only ("DataWindow.ReadOnly=yes"): no
// cell takes an edit and neither is ever saved; their right-click menus
// offer print preview, printing and sort, dw_2 also column selection, and
// dw_1 no save-as. dw_1 is dw_2's master by filter on co_no, so dw_2 shows
// only the telephones of the company shown. Each DataWindow fills its page
// at every size of the page (the page's ue_resize).
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/u_tab.h"
#include "runtime/ui/tabs.h"

class u_show_co : public u_tab {
    Q_OBJECT
public:
    explicit u_show_co(QObject* parent = nullptr);

    void dw_1_constructor();
    void dw_2_constructor();
    qint32 tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_2_resize(quint32 sizetype, int newwidth, int newheight);
    void tabpage_1_ue_resize();
    void tabpage_2_ue_resize();

    rt::ui::TabPage* tabpage_2 = nullptr;
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;
};
