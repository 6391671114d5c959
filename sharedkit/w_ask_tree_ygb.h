// The employee query sheet (w_ask_tree_ygb, title "员工查询"): a tree of the
// departments with their employees on the left, the read-only list of every
// employee on the right (dw_1 on dw_grid_ygb_login), a splitter between
// them. It reads only.
//
// Opening: dw_1 is bound to sqlca and retrieved once (every employee, by
// code); tree selections only filter and sort these rows.
// The tree (tv_1, the framework's filler): the root "公司员工", one item per
// department (lds_bmbmb on dw_bmb, read as the tree is built, in its order),
// and below a department its employees (lds_ygb on dw_ygb_for_tree_bmbm,
// read with the department's code the first time the item is expanded).
// Labels are the names; keys the codes.
// Selecting an item (before the selection changes; never stops it) filters
// the list: a department item to the rows whose dept_code is its code, an
// employee item to the rows whose emp_no is his code, anything else (the
// root, an item the filler does not know) to every row; then sorts
// "dept_code A,emp_no A". A code is put into the filter as one quoted
// literal (rt::dw::quotedLiteral): a quote or a tilde in it stays part of
// the value.
// The list: column selection, filter, print preview, print, drop-down search
// and sort on; read-only; save-as and the property inspector off.
// Layout on every resize (W, H the work area; cut to whole units): the tree
// at 10,10, a quarter of W wide; the splitter at W/4 + 20; the list from
// W/4 + 40 to the right edge; all H - 20 high. The splitter is kept 200
// units from either side; released, the tree ends and the list starts
// beside it (tree width X - 20, list at X + 20 to r_w).
// Closing saves the list the framework way (dw_1.of_update(true, true,
// true, true)); nothing is ever changed there, so it asks nothing.
//
// Descendants (w_tree_set_ygqx) give their own layout file to the protected
// constructor and may replace the virtual handlers; filterFor is the filter
// and sort of a selection.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_tv.h"
#include "framework-ext/u_vert.h"
#include "framework-ext/w_main.h"

#include <QPointer>

class w_ask_tree_ygb : public w_main {
    Q_OBJECT
public:
    explicit w_ask_tree_ygb(QObject* parent = nullptr);
    ~w_ask_tree_ygb() override;

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    qarn_u_dw* of_closeupdate() const override;

    void tv_1_constructor();
    void tv_1_destructor();
    virtual qint32 tv_1_selectionchanging(qint64 oldhandle, qint64 newhandle);
    void dw_1_constructor();
    virtual qint32 st_1_qarn_mouseup(quint32 flags, int xpos, int ypos);

    u_tv* tv_1 = nullptr;
    u_dw* dw_1 = nullptr;
    u_vert* st_1 = nullptr;

    QPointer<n_ds> lds_bmbmb;  // the department level of the tree
    QPointer<n_ds> lds_ygb;    // the employee level of the tree
    qint32 r_w = 0;            // work area width at the last resize
    qint32 r_h = 0;            // work area height at the last resize

protected:
    // Builds the layout `layoutName` (tv_1, dw_1, st_1 at least) and sets
    // the controls up as this sheet does.
    w_ask_tree_ygb(QObject* parent, const QString& layoutName);
    // Filters and sorts the list for the tree item `handle`.
    void filterFor(qint64 handle);
    bool prepared() const { return tv_1 && dw_1 && st_1; }
};
