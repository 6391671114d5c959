// The property inspector's tab (business code knows it as
// u_tab_dwproperties): five pages that show one u_dw (idw_parent) and act on
// it at once; nothing is written to the database.
//
// Pages, in tab order: tabpage_1 basic properties (the tab base's own first
// page), tabpage_service services, tabpage_primary / tabpage_filter /
// tabpage_deleted the three buffers. Controls: the layouts
// qarn_u_tab_dwproperties_tabpage_1.yaml and qarn_u_tab_dwproperties.yaml
// (control names are unique across the pages, so every control is a member
// here). The tab offers no right-click menu.
//
// of_init(adw_parent) fills every page once, as the dialog opens: the
// counters, permission, layout-file and service boxes; the three grids on
// the inspected control's DataWindow object with its current column
// positions, widths and tab order (ls_command), read-only; dw_primary shares
// the control's data (the control is the primary of the share, so every row
// moved through the grid moves in the control), dw_filter and dw_delete hold
// copies of its Filter! and Delete! rows: row n of each grid stands for row
// n of that buffer of the control, and every action keeps it so.
//
// Changing rights: looking, going to a row and keeping one's own layout are
// open to every operator. Anything else the inspector changes on the control
// (save-as permission, services, restored values, rows moved between
// buffers) needs gnv_app's of_is_dwpropertiesedit; without it (or without
// gnv_app) the permission and service boxes and the restore, move and return
// buttons stay disabled and their handlers do nothing (ib_allowedit).
//
// The destructor event ends dw_primary's sharing; the inspected control
// keeps all its rows.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_tab.h"
#include "runtime/ui/buttons.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/edits.h"

#include <QPointer>

class qarn_u_tab_dwproperties : public u_tab {
    Q_OBJECT
public:
    explicit qarn_u_tab_dwproperties(QObject* parent = nullptr);

    Q_INVOKABLE virtual void of_init(u_dw* adw_parent);
    Q_INVOKABLE qint32 destructor();

    // The layout settings the grids take from the inspected control: for
    // each column " #i.X='..' #i.Y='..' #i.Width='..' #i.TabSequence='..'",
    // a column's attributes cut at the first one Describe cannot answer.
    static QString of_layout_command(rt::ui::DataWindow* dw);

    // Shared page state --------------------------------------------------
    QPointer<u_dw> idw_parent;
    // The row and column last clicked in dw_primary (0 and "" when none).
    qint32 il_row = 0;
    QString is_colname;
    // Whether the inspector may change the control (read by of_init).
    bool ib_allowedit = false;

    // The pages (tabpage_1 is the tab base's) ----------------------------
    rt::ui::TabPage* tabpage_service = nullptr;
    rt::ui::TabPage* tabpage_primary = nullptr;
    rt::ui::TabPage* tabpage_filter = nullptr;
    rt::ui::TabPage* tabpage_deleted = nullptr;

    // tabpage_1: basic properties ------------------------------------------
    rt::ui::GroupBox* gb_5 = nullptr;
    rt::ui::GroupBox* gb_4 = nullptr;
    rt::ui::GroupBox* gb_3 = nullptr;
    rt::ui::GroupBox* gb_2 = nullptr;
    rt::ui::StaticText* st_1 = nullptr;
    rt::ui::StaticText* st_2 = nullptr;
    rt::ui::StaticText* st_3 = nullptr;
    rt::ui::SingleLineEdit* sle_rowcount = nullptr;
    rt::ui::SingleLineEdit* sle_filteredcount = nullptr;
    rt::ui::SingleLineEdit* sle_deletedcount = nullptr;
    rt::ui::CheckBox* cbx_insert = nullptr;
    rt::ui::CheckBox* cbx_delete = nullptr;
    rt::ui::CheckBox* cbx_update = nullptr;
    rt::ui::CheckBox* cbx_saveas = nullptr;
    rt::ui::CheckBox* cbx_popmenu = nullptr;
    rt::ui::CheckBox* cbx_propertites = nullptr;
    rt::ui::StaticText* st_4 = nullptr;
    rt::ui::StaticText* st_5 = nullptr;
    rt::ui::StaticText* st_6 = nullptr;
    rt::ui::SingleLineEdit* sle_currentrow = nullptr;
    rt::ui::SingleLineEdit* sle_currentcol = nullptr;
    rt::ui::CheckBox* cbx_allowprivate = nullptr;
    rt::ui::CheckBox* cbx_private = nullptr;
    u_cb* cb_saveprivate = nullptr;
    u_cb* cb_private_default = nullptr;
    u_cb* cb_loadprivate = nullptr;
    rt::ui::StaticText* st_12 = nullptr;
    rt::ui::EditMask* em_scrollto = nullptr;

    // tabpage_service: services ----------------------------------------------
    rt::ui::GroupBox* gb_7 = nullptr;
    rt::ui::GroupBox* gb_6 = nullptr;
    rt::ui::CheckBox* cbx_colselect = nullptr;
    rt::ui::CheckBox* cbx_filter = nullptr;
    rt::ui::CheckBox* cbx_sort = nullptr;
    rt::ui::CheckBox* cbx_findreplace = nullptr;
    rt::ui::CheckBox* cbx_printpreview = nullptr;
    rt::ui::CheckBox* cbx_print = nullptr;
    rt::ui::CheckBox* cbx_single = nullptr;
    rt::ui::CheckBox* cbx_multi = nullptr;

    // tabpage_primary: the primary buffer --------------------------------------
    rt::ui::GroupBox* gb_8 = nullptr;
    u_dw* dw_primary = nullptr;
    rt::ui::StaticText* st_7 = nullptr;
    rt::ui::SingleLineEdit* sle_primary_row = nullptr;
    rt::ui::StaticText* st_8 = nullptr;
    rt::ui::SingleLineEdit* sle_primary_rowstatus = nullptr;
    rt::ui::StaticText* st_9 = nullptr;
    rt::ui::StaticText* st_10 = nullptr;
    rt::ui::SingleLineEdit* sle_primary_col = nullptr;
    rt::ui::SingleLineEdit* sle_primary_colstatus = nullptr;
    rt::ui::StaticText* st_11 = nullptr;
    rt::ui::SingleLineEdit* sle_primary_ori = nullptr;
    u_cb* cb_undo = nullptr;
    u_cb* cb_filter = nullptr;
    u_cb* cb_allfilter = nullptr;
    u_cb* cb_delete = nullptr;
    u_cb* cb_alldelete = nullptr;

    // tabpage_filter: the filter buffer -----------------------------------------
    rt::ui::GroupBox* gb_1 = nullptr;
    u_dw* dw_filter = nullptr;
    u_cb* cb_unfilter = nullptr;
    u_cb* cb_unfilterall = nullptr;
    rt::ui::StaticText* st_31 = nullptr;
    rt::ui::SingleLineEdit* sle_filter_row = nullptr;
    rt::ui::StaticText* st_32 = nullptr;
    rt::ui::SingleLineEdit* sle_filter_rowstatus = nullptr;
    rt::ui::StaticText* st_33 = nullptr;
    rt::ui::SingleLineEdit* sle_filter_col = nullptr;
    rt::ui::StaticText* st_34 = nullptr;
    rt::ui::SingleLineEdit* sle_filter_colstatus = nullptr;
    rt::ui::StaticText* st_111 = nullptr;
    rt::ui::SingleLineEdit* sle_filter_ori = nullptr;

    // tabpage_deleted: the delete buffer ----------------------------------------
    rt::ui::StaticText* st_41 = nullptr;
    rt::ui::SingleLineEdit* sle_delete_row = nullptr;
    rt::ui::StaticText* st_42 = nullptr;
    rt::ui::SingleLineEdit* sle_delete_rowstatus = nullptr;
    rt::ui::StaticText* st_43 = nullptr;
    rt::ui::SingleLineEdit* sle_delete_col = nullptr;
    rt::ui::StaticText* st_44 = nullptr;
    rt::ui::SingleLineEdit* sle_delete_colstatus = nullptr;
    u_dw* dw_delete = nullptr;
    rt::ui::GroupBox* gb_41 = nullptr;
    u_cb* cb_undelete = nullptr;
    u_cb* cb_undeleteall = nullptr;
    rt::ui::StaticText* st_112 = nullptr;
    rt::ui::SingleLineEdit* sle_delete_ori = nullptr;

    // Page handlers: each page's events, bound by its bind_ function -----
    // basic page (qarn_u_tab_dwproperties_basic.cpp)
    void cbx_saveas_clicked();
    void cb_saveprivate_clicked();
    void cb_loadprivate_clicked();
    void cb_private_default_clicked();
    void em_scrollto_modified();
    // services page (qarn_u_tab_dwproperties_service.cpp)
    void cbx_colselect_clicked();
    void cbx_filter_clicked();
    void cbx_sort_clicked();
    void cbx_printpreview_clicked();
    void cbx_print_clicked();
    void cbx_single_clicked();
    void cbx_multi_clicked();
    // buffer grids (qarn_u_tab_dwproperties_grids.cpp)
    // A click shows the clicked row and column of the grid's buffer in
    // idw_parent (statuses, original value; a password column's as "*****");
    // the grid's current row stays. On dw_primary it also keeps il_row and
    // is_colname and enables cb_undo when the column's original value differs
    // from its current one (null against a value differs, two nulls do not).
    // A double-click selects rows (u_dw's, first) and enables the page's row
    // buttons while rows are selected.
    qint32 dw_primary_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_primary_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_filter_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_filter_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_delete_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_delete_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    // primary-buffer actions (qarn_u_tab_dwproperties_primary.cpp)
    void cb_undo_clicked();
    void cb_filter_clicked();
    void cb_allfilter_clicked();
    void cb_delete_clicked();
    // cb_allfilter and cb_alldelete from the primary buffer's rows.
    void of_derive_allbuttons();
    // cb_filter and cb_delete from the rows selected in dw_primary.
    void of_derive_selectbuttons();
    // After rows moved: the clicked cell is forgotten (il_row 0, is_colname
    // "") and cb_undo disabled, so no restore lands on another row.
    void of_forget_cell();
    // returning filtered and deleted rows (qarn_u_tab_dwproperties_return.cpp)
    void cb_unfilter_clicked();
    void cb_unfilterall_clicked();
    void cb_undelete_clicked();
    void cb_undeleteall_clicked();
    // The rows selected in `grid` (or all its rows) back from `from` to the
    // end of the control's primary buffer; the grid loses them in step.
    void of_return_selected(u_dw* grid, rt::dw::Buffer from);
    void of_return_all(u_dw* grid, rt::dw::Buffer from);
    // Whether returned rows are deselected: the control has no row-selection
    // service, or one that allows a single selected row.
    bool of_is_deselect_returned() const;

    // The three counters of the basic page from the inspected control
    // (RowCount, FilteredCount, DeletedCount as plain digits).
    void of_show_counts();

private:
    // Each binds its page's control events (one per page file).
    void bind_basic();
    void bind_service();
    void bind_grids();
    void bind_primary();
    void bind_return();
};
