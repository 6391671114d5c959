// The customer query (w_ask_co, "客户公司查询"): every company of cust_co,
// direct customers and peer agencies alike, with the record and the
// telephone and fax numbers of the company at the list's current row,
// read-only (u_tab_ask_base.h). The tab u_tab_cust_co_ask links its pages on
// co_no:
//   tabpage_1 "公司基本信息"  dw_1 dw_grid_cust_co_ask  every company;
//   tabpage_2 "公司详细信息"  dw_2 dw_cust_co           its record;
//   tabpage_3 "公司电话"      dw_3 dw_cust_co_pf        its telephones.
#pragma once

#include "customers/u_tab_ask_base.h"

class u_tab_cust_co_ask : public u_tab_ask_base {
    Q_OBJECT
public:
    explicit u_tab_cust_co_ask(QObject* parent = nullptr);

    qint32 tabpage_3_resize(quint32 sizetype, int newwidth, int newheight);
};

class w_ask_co : public w_ask_tab_base {
    Q_OBJECT
public:
    explicit w_ask_co(QObject* parent = nullptr);

    u_tab_cust_co_ask* tab_1 = nullptr;
};
