// The service dialog's tab (business code knows it as u_tab_dwsvr): one page
// per DataWindow service, each applying what the operator sets there to the
// served DataWindow with its own 确定 button.
//
// Pages, in tab order: tabpage_1 column selection (the tab base's own first
// page), tabpage_filter combined query, tabpage_sort sort,
// tabpage_findreplace find/replace, tabpage_printpreview print preview,
// tabpage_print print. Controls: qarn_u_tab_dwsvr_tabpage_1.yaml and
// qarn_u_tab_dwsvr.yaml (control names are unique across the pages, so
// every control is a member here). The grids are plain DataWindows: no
// framework behaviour applies to them.
//
// of_init(adw_parent) binds the tab once, as the dialog opens: a page whose
// service is off (or answers null) is only hidden; a page whose service is
// on is bound to it (the service refreshed from the DataWindow's current
// state and its datastores shared into the page's grids, the find/replace
// grid sharing the DataWindow's own rows, read-only). The tab then stays on
// tabpage_1 when it shows, else posts the selection of the first shown page
// in the order filter, sort, print preview, print, find/replace; no page
// shown, no selection. A null adw_parent binds nothing and hides every page.
// The results of ShareData, GetChild and Modify are not examined.
//
// The destructor event ends the sharing of every page shown at that moment;
// the service datastores and the DataWindow keep their data.
//
// Page state the page handlers share: idw_parent, the filter grid's two
// drop-down children, is_page_range ("a" all pages, "c" the current page,
// "p" the typed list; "a" after of_init) and ib_allowdrag (false until the
// sort page allows a drag).
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_cbx.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_rb.h"
#include "framework-ext/u_tab.h"
#include "runtime/ui/buttons.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/lists.h"

#include <QPointer>

class u_dw;

namespace rt::dw {
class DataStore;
}

class qarn_u_tab_dwsvr : public u_tab {
    Q_OBJECT
public:
    explicit qarn_u_tab_dwsvr(QObject* parent = nullptr);

    Q_INVOKABLE virtual void of_init(u_dw* adw_parent);
    Q_INVOKABLE qint32 destructor();
    // The posted page selection of of_init (a page index, 1-based).
    Q_INVOKABLE void qarn_selecttab(int index);

    // Shared page state --------------------------------------------------
    QPointer<u_dw> idw_parent;
    QPointer<rt::dw::DataStore> idw_filter_colnamechild;
    QPointer<rt::dw::DataStore> idw_filter_colvaluechild;
    QString is_page_range;
    bool ib_allowdrag = false;

    // The pages (tabpage_1 is the tab base's) ----------------------------
    rt::ui::TabPage* tabpage_filter = nullptr;
    rt::ui::TabPage* tabpage_sort = nullptr;
    rt::ui::TabPage* tabpage_findreplace = nullptr;
    rt::ui::TabPage* tabpage_printpreview = nullptr;
    rt::ui::TabPage* tabpage_print = nullptr;

    // tabpage_1: column selection ---------------------------------------
    u_cb* cb_colselect_ok = nullptr;
    rt::ui::DataWindow* dw_colselect = nullptr;
    rt::ui::GroupBox* gb_2 = nullptr;

    // tabpage_filter: combined query --------------------------------------
    rt::ui::DataWindow* dw_filter = nullptr;
    rt::ui::GroupBox* gb_1 = nullptr;
    u_cb* cb_filter_ok = nullptr;
    u_cb* cb_filter_verify = nullptr;
    u_cb* cb_filter_insert = nullptr;
    u_cb* cb_filter_delete = nullptr;

    // tabpage_sort: sort ---------------------------------------------------
    rt::ui::DataWindow* dw_source = nullptr;
    rt::ui::DataWindow* dw_sort = nullptr;
    rt::ui::GroupBox* gb_10 = nullptr;
    rt::ui::GroupBox* gb_9 = nullptr;
    u_cb* cb_sort_ok = nullptr;

    // tabpage_findreplace: find/replace ------------------------------------
    rt::ui::GroupBox* gb_15 = nullptr;
    rt::ui::GroupBox* gb_14 = nullptr;
    rt::ui::GroupBox* gb_13 = nullptr;
    rt::ui::GroupBox* gb_12 = nullptr;
    rt::ui::GroupBox* gb_11 = nullptr;
    u_cb* cb_findnext = nullptr;
    rt::ui::StaticText* st_7 = nullptr;
    rt::ui::SingleLineEdit* sle_find = nullptr;
    rt::ui::SingleLineEdit* sle_search = nullptr;
    rt::ui::SingleLineEdit* sle_replace = nullptr;
    rt::ui::StaticText* st_8 = nullptr;
    rt::ui::StaticText* st_9 = nullptr;
    u_cb* cb_replace = nullptr;
    u_cb* cb_replaceall = nullptr;
    rt::ui::CheckBox* cbx_btoe = nullptr;
    rt::ui::CheckBox* cbx_backwards = nullptr;
    rt::ui::CheckBox* cbx_selectedonly = nullptr;
    rt::ui::CheckBox* cbx_matchcase = nullptr;
    u_ddlb* ddlb_findreplace_col = nullptr;
    rt::ui::DataWindow* dw_findreplace = nullptr;

    // tabpage_printpreview: print preview ----------------------------------
    u_cbx* cbx_preview = nullptr;
    u_cbx* cbx_ruler = nullptr;
    u_rb* rb_1_25 = nullptr;
    u_rb* rb_1_50 = nullptr;
    u_rb* rb_1_100 = nullptr;
    u_rb* rb_1_200 = nullptr;
    u_rb* rb_1_user = nullptr;
    rt::ui::GroupBox* gb_8 = nullptr;
    rt::ui::GroupBox* gb_5 = nullptr;
    rt::ui::GroupBox* gb_4 = nullptr;
    rt::ui::GroupBox* gb_3 = nullptr;
    u_em* em_zoom = nullptr;
    rt::ui::StaticText* st_1 = nullptr;
    u_rb* rb_2_25 = nullptr;
    u_rb* rb_2_50 = nullptr;
    u_rb* rb_2_100 = nullptr;
    u_rb* rb_2_200 = nullptr;
    u_rb* rb_2_user = nullptr;
    u_em* em_scale = nullptr;
    rt::ui::StaticText* st_2 = nullptr;
    rt::ui::RadioButton* rb_orientation_3 = nullptr;
    rt::ui::RadioButton* rb_orientation_1 = nullptr;
    rt::ui::RadioButton* rb_orientation_2 = nullptr;
    rt::ui::DataWindow* dw_printpreview = nullptr;
    u_cb* cb_printpreview_ok = nullptr;

    // tabpage_print: print --------------------------------------------------
    rt::ui::StaticText* st_3 = nullptr;
    rt::ui::SingleLineEdit* sle_printer = nullptr;
    rt::ui::StaticText* st_4 = nullptr;
    rt::ui::EditMask* em_copies = nullptr;
    rt::ui::RadioButton* rb_all = nullptr;
    rt::ui::RadioButton* rb_current_page = nullptr;
    rt::ui::RadioButton* rb_pages = nullptr;
    rt::ui::SingleLineEdit* sle_page_range = nullptr;
    rt::ui::StaticText* st_5 = nullptr;
    rt::ui::StaticText* st_6 = nullptr;
    rt::ui::DropDownListBox* ddlb_range = nullptr;
    rt::ui::GroupBox* gb_7 = nullptr;
    rt::ui::GroupBox* gb_6 = nullptr;
    u_cb* cb_print_ok = nullptr;
    u_cb* cb_print_printer = nullptr;
    rt::ui::CheckBox* cbx_print_to_file = nullptr;
    rt::ui::CheckBox* cbx_collate = nullptr;
    rt::ui::CheckBox* cbx_color = nullptr;
    rt::ui::RadioButton* rb_quality_0 = nullptr;
    rt::ui::RadioButton* rb_quality_1 = nullptr;
    rt::ui::RadioButton* rb_quality_2 = nullptr;
    rt::ui::RadioButton* rb_quality_3 = nullptr;
    rt::ui::RadioButton* rb_quality_4 = nullptr;

    // Page handlers: each page's events, bound by its bind_ function -----
    // column selection (qarn_u_tab_dwsvr_colselect.cpp)
    void cb_colselect_ok_clicked();
    // combined query (qarn_u_tab_dwsvr_filter.cpp)
    void cb_filter_ok_clicked();
    void cb_filter_verify_clicked();
    void cb_filter_insert_clicked();
    void cb_filter_delete_clicked();
    void dw_filter_dropdown();
    void dw_filter_itemfocuschanged(qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_filter_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_filter_rowfocuschanged(qint32 currentrow);
    // sort (qarn_u_tab_dwsvr_sort.cpp): the two lists behave alike, each
    // dragging its pressed row onto the other
    void cb_sort_ok_clicked();
    qint32 dw_source_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_source_mousemove(quint32 flags, int xpos, int ypos);
    qint32 dw_source_dragenter(rt::ui::Visual* source);
    qint32 dw_source_dragwithin(rt::ui::Visual* source, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_source_dragleave(rt::ui::Visual* source);
    qint32 dw_source_dragdrop(rt::ui::Visual* source, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_sort_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_sort_mousemove(quint32 flags, int xpos, int ypos);
    qint32 dw_sort_dragenter(rt::ui::Visual* source);
    qint32 dw_sort_dragwithin(rt::ui::Visual* source, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_sort_dragleave(rt::ui::Visual* source);
    qint32 dw_sort_dragdrop(rt::ui::Visual* source, qint32 row, rt::ui::DwObjectRef* dwo);
    // find/replace (qarn_u_tab_dwsvr_findreplace.cpp)
    void cb_findnext_clicked();
    void cb_replace_clicked();
    void cb_replaceall_clicked();
    void sle_find_modified();
    void sle_search_modified();
    // print preview (qarn_u_tab_dwsvr_printpreview.cpp)
    void cbx_preview_clicked();
    void cbx_ruler_clicked();
    void em_zoom_modified();
    void em_scale_modified();
    void cb_printpreview_ok_clicked();
    // print (qarn_u_tab_dwsvr_print.cpp)
    void rb_all_clicked();
    void rb_current_page_clicked();
    void rb_pages_clicked();
    void cb_print_ok_clicked();
    void cb_print_printer_clicked();

private:
    // Each binds its page's control events (one per page file).
    void bind_colselect();
    void bind_filter();
    void bind_sort();
    void bind_findreplace();
    void bind_printpreview();
    void bind_print();
    // sort page: a press on a list (allows a drag when on a row), the
    // mouse moving over it, the drag icon over it, a drop on it.
    void sort_pressed(rt::ui::DataWindow* list, qint32 row);
    void sort_mousemove(rt::ui::DataWindow* list, quint32 flags);
    void sort_dragover(rt::ui::DataWindow* list, rt::ui::Visual* source);
    void sort_dragdrop(rt::ui::DataWindow* list, rt::ui::Visual* source, qint32 row);
    // of_init's step for the print preview page: the sample's settings into
    // the page's controls.
    void of_show_printpreview_att();
    // Whether Describe answers the flag property as yes (blanks and case
    // aside); shared by the print preview and print pages.
    static bool of_describes_yes(rt::ui::DataWindow* dw, const QString& property);
};
