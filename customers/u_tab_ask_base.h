// The read-only query sheets of the customers (w_ask_co over the companies,
// w_ask_cust_contacter over the cards) and their tabs: what the two share.
//
// The sheet holds one control, the tab tab_1, placed at 10, 10 with the
// work area less 20 each way on every resize. Opening binds the tab's three
// DataWindows to sqlca (dw_2, dw_3, then dw_1) and reads the whole list
// into dw_1; the result is not examined (a database error is the
// DataWindow's to report). The sheet writes nothing and closes without a
// question.
//
// The tab's three pages each hold one DataWindow over the whole page (kept
// there on every resize of the page):
//   tabpage_1  dw_1  the list, one row per company or card;
//   tabpage_2  dw_2  the record of the list's current row, as a form;
//   tabpage_3  dw_3  the telephones of the record shown on page 2.
// All three are read-only. They are chained master to detail by retrieve on
// one key column (co_no or card_no), the value bound as a retrieval
// argument: every change of the list's current row reads the record, and
// every change of the record's current row reads its telephones, so the
// phones page follows the record page, not the list. A list without a
// current row (emptied or filtered to nothing after it had one) and a record
// that is no longer stored both show one empty form, a row that is no record
// and shows no value (qarn_u_dw::of_append_norecord, not even the object's
// initial values), and the phones page empty; a list that never had a row
// leaves both pages without rows. Leaving page 1 or 2 accepts its
// DataWindow's pending entry and stays when that is refused.
//
// Services, as switched on by each DataWindow's set-up:
//   dw_1  column chooser, filter, print preview, print, sort; no "另存为 ...";
//   dw_2  print preview, print, sort; no row-focus indicator; "另存为 ..."
//         as the derived tab decides;
//   dw_3  column chooser, print preview, print, sort; no row-focus indicator.
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/u_tab.h"
#include "framework-ext/w_main.h"
#include "runtime/ui/tabs.h"

class u_tab_ask_base : public u_tab {
    Q_OBJECT
public:
    // 1 keeps the page: the tab base kept it, or page 1's or page 2's
    // DataWindow refused its pending entry.
    Q_INVOKABLE qint32 selectionchanging(int oldindex, int newindex);

    qint32 tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_2_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 dw_1_rowfocuschanged(qint32 currentrow);
    long dw_2_retrieveend(long rowcount);

    rt::ui::TabPage* tabpage_2 = nullptr;
    rt::ui::TabPage* tabpage_3 = nullptr;
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;
    u_dw* dw_3 = nullptr;

protected:
    explicit u_tab_ask_base(QObject* parent = nullptr) : u_tab(parent) {}
    // Builds the pages from the layouts `layout` (pages 2 and 3) and
    // `layout`_tabpage_1 (the controls of the base's first page), links the
    // three DataWindows on `key` and binds the shared events. tabpage_3's
    // resize is the derived tab's to bind. False when a control is missing
    // (reported as a system error when the layout was read).
    bool build(const QString& layout, const QString& key, bool recordSaveAs);
    // dw_3 over the whole of tabpage_3.
    void fitPhones();
};

class w_ask_tab_base : public w_main {
    Q_OBJECT
public:
    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

protected:
    explicit w_ask_tab_base(QObject* parent = nullptr) : w_main(parent) {}

    u_tab_ask_base* queryTab = nullptr;  // tab_1, set by the derived sheet
};
