// The card query (w_ask_cust_contacter, "客户卡号查询"): every card of
// cust_contacter, one row per card holder, with the record and the
// telephone, fax, pager and mobile numbers of the card at the list's current
// row, read-only (u_tab_ask_base.h). The tab u_tab_cust_contacter_ask links
// its pages on card_no:
//   tabpage_1 "联系人基本信息"  dw_1 dw_grid_cust_contacter_ask  every card;
//   tabpage_2 "联系人详细信息"  dw_2 dw_cust_contacter_ask       its record;
//   tabpage_3 "联系人相关信息"  dw_3 dw_cust_contacter_pf        its telephones.
// The record page keeps the DataWindow's "另存为 ..." entry.
#pragma once

#include "customers/u_tab_ask_base.h"

class u_tab_cust_contacter_ask : public u_tab_ask_base {
    Q_OBJECT
public:
    explicit u_tab_cust_contacter_ask(QObject* parent = nullptr);

    // dw_3 at 0, 0 with tabpage_3's width and height.
    Q_INVOKABLE void of_resize();
    qint32 tabpage_3_resize(quint32 sizetype, int newwidth, int newheight);
};

class w_ask_cust_contacter : public w_ask_tab_base {
    Q_OBJECT
public:
    explicit w_ask_cust_contacter(QObject* parent = nullptr);

    u_tab_cust_contacter_ask* tab_1 = nullptr;
};
