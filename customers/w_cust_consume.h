// The customer consumption sheet w_cust_consume ("客户消费记录", layout
// w_cust_consume.yaml), opened from the main menu's item of that caption (its
// catalogue row's rights check runs as it opens). It only reads and asks
// nothing when closed.
//
// The tree tv_1 (w_cust_consume_tree.cpp) is built once, as the sheet is
// created: the root "公司及联系人", below it every company (ids_co on
// dw_co_tree_all, by number; label view_co, data co_no, picture 2) and below
// each company its cards (ids_co_contacter on dw_co_contacter_tree_all, by
// card number; label view_contacter, data card_no, picture 3). The cards are
// put under their companies by the value of co_no in one pass over the card
// list, so any character in a company number (a quote included) matches
// only itself; a card whose company is not listed, or has none, is not
// shown. Choosing an item (before the selection changes; never stops it)
// first clears is_co_no; a company sets is_co_no to its number, if_co_card
// to "CO" and enables 生成报表; a card sets if_co_card to "CARD" and
// disables it; the root changes nothing more.
//
// Opening shows the default period (sharedkit/queryperiod.h: seven days
// before the server's date to the server's date, "yyyy-mm-dd"; none: the
// sheet closes), leaves the grid empty and read-only, 生成报表 disabled.
// A change of either date enables 生成报表 exactly when both trimmed texts
// are non-empty; a completed start date moves the focus to the end date, a
// completed end date to 生成报表. 生成报表 empties the grid; with a company
// chosen it lists its sales (dw_cust_consume: the number bound as stored,
// the start date 00:00:00 to the end date's last millisecond, 23:59:59.999,
// so a sale within its last second counts) and disables itself; a
// card, or nothing chosen yet, only disables it; "CO" with no number (the
// root chosen after a company) leaves it enabled. A date the edit cannot
// read lists nothing and says nothing.
// The grid: column selection, filter, print preview, print, sort and
// single-row selection by double-click; its totals line sums the rows
// shown, exactly (decimal), so a filter moves the totals.
// Layout on every resize (W, H the work area): the date band keeps its
// place; the tree at 10,160, (W - 36) x id_bl wide, H - 160 high; the
// splitter beside it, 16 wide; the grid after the splitter, (W - 36) x
// (1 - id_bl) wide; at opening the tree's share grows, up to half, to what
// shows each company whole (its number and name). The splitter is kept 200
// units from either side; released at x, the tree takes the share
// (x - 20) / (W - 36) and all three are laid out again (so the splitter
// settles at x - 10).
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_tv.h"
#include "framework-ext/u_vert.h"
#include "framework-ext/w_main.h"
#include "runtime/decimal.h"
#include "runtime/value.h"

#include <QPointer>

class w_cust_consume : public w_main {
    Q_OBJECT
public:
    explicit w_cust_consume(QObject* parent = nullptr);
    ~w_cust_consume() override;

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();
    // -1 when nothing was read for want of a company number or a date; 0
    // once the grid has been retrieved (whatever it found).
    Q_INVOKABLE qint32 ue_fill_dw_co(const rt::Value& co_no);

    void dw_1_constructor();
    qint32 cb_ok_clicked();
    qint32 em_s_qarn_editchanged();
    qint32 em_e_qarn_editchanged();
    qint32 em_s_modified();
    qint32 em_e_modified();
    qint32 st_vert_qarn_mouseup(quint32 flags, int xpos, int ypos);

    // The tree (w_cust_consume_tree.cpp).
    void tv_1_constructor();
    Q_INVOKABLE void ue_tv_set();
    qint32 tv_1_selectionchanging(qint64 oldhandle, qint64 newhandle);
    void tv_1_destructor();

    rt::Decimal id_bl = rt::Decimal::fromParts(2, 1);        // the tree's share of the width
    rt::Value is_co_no = rt::Value::null(rt::Type::String);  // the chosen company; null when none
    QString if_co_card;                                      // the kind of item chosen last: "CO", "CARD" or empty
    QPointer<n_ds> ids_co;
    QPointer<n_ds> ids_co_contacter;

    QPointer<u_dw> dw_1;
    QPointer<u_cb> cb_ok;
    QPointer<u_tv> tv_1;
    QPointer<u_vert> st_vert;
    QPointer<u_em> em_s;
    QPointer<u_em> em_e;

private:
    bool prepared() const { return dw_1 && cb_ok && tv_1 && st_vert && em_s && em_e; }
    void dateRule();
};
