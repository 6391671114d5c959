// The permission setting sheet (w_tree_set_ygqx, title "权限设置"): the
// employee query sheet (w_ask_tree_ygb: tree, list, splitter, opening and
// closing) with the button "设置权限" (cb_1), which opens the grant dialog
// w_set_ygqx for the employee chosen in the list. It writes nothing itself.
//
// The list selects one row at a time by double-click (row-selection mode
// 1); after each double-click cb_1 is enabled exactly while a row is
// selected. Selecting a tree item first deselects every row and disables
// cb_1, then filters and sorts the list as the query sheet does: after any
// tree selection nothing is chosen. cb_1 with no selected row (one that a
// filter of the list's own took away) only disables itself; otherwise that
// row is made the only selected one and its emp_no goes to w_set_ygqx as
// the string parameter; afterwards the row stays selected and cb_1 enabled.
// Layout on every resize (W, H the work area; cut to whole units): the
// panes start 130 units down, below the button's band: the tree at 10, a
// third of W wide; the splitter at W/3 + 20; the list from W/3 + 40 to the
// right edge; all H - 140 high. cb_1 keeps its designed place. Releasing
// the splitter moves the panes as the query sheet does.
#pragma once

#include "framework-ext/u_cb.h"
#include "sharedkit/w_ask_tree_ygb.h"

class w_tree_set_ygqx : public w_ask_tree_ygb {
    Q_OBJECT
public:
    explicit w_tree_set_ygqx(QObject* parent = nullptr);

    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    qint32 tv_1_selectionchanging(qint64 oldhandle, qint64 newhandle) override;
    qint32 dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    void cb_1_clicked();

    u_cb* cb_1 = nullptr;
};
