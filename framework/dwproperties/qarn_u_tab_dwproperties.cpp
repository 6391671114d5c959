/*
 * Builds the inspector's controls and fills them from the inspected DataWindow. The constructor
 * creates the controls from their layouts, looks each one up by name and binds the handlers last;
 * if creation fails, the members stay null and the later methods return early. of_init reads the
 * change right first, because the service boxes and the return buttons depend on it, then sets the
 * boxes and counters and prepares the grids. dw_primary works on the inspected control's own rows
 * while the other two grids receive copies, so only that sharing has to be undone in destructor.
 */
#include "framework/dwproperties/qarn_u_tab_dwproperties.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/dw/datastore.h"

namespace {

QString count(long n) { return QString::number(n); }

// Whether Describe answered a value ("?" no value, "!" no such attribute).
bool answered(const QString& value) { return value != QLatin1String("?") && value != QLatin1String("!"); }

}  // namespace

qarn_u_tab_dwproperties::qarn_u_tab_dwproperties(QObject* parent) : u_tab(parent)
{
    setSize(1925, 1128);
    of_set_allowpopmenu(false);
    // The pages and their controls: qarn_u_tab_dwproperties_tabpage_1.yaml
    // (the tab base's first page) and qarn_u_tab_dwproperties.yaml (the four
    // others).
    if (!tabpage_1 || tabpage_1->createControls(QStringLiteral("qarn_u_tab_dwproperties_tabpage_1")) != 1
        || createControls(QStringLiteral("qarn_u_tab_dwproperties")) != 1)
        return;   // reported as a system error; the dialog then shows empty pages
    // The lookups by name work only once both createControls calls have succeeded.
    tabpage_service = control<rt::ui::TabPage>(QStringLiteral("tabpage_service"));
    tabpage_primary = control<rt::ui::TabPage>(QStringLiteral("tabpage_primary"));
    tabpage_filter = control<rt::ui::TabPage>(QStringLiteral("tabpage_filter"));
    tabpage_deleted = control<rt::ui::TabPage>(QStringLiteral("tabpage_deleted"));

// The member's name is also the lookup key, and its declared type gives the control type asked
// for. A member renamed here and in the header therefore needs the same new name in the layout.
#define QARN_CONTROL(name) name = control<std::remove_pointer_t<decltype(name)>>(QStringLiteral(#name))
    QARN_CONTROL(gb_5);
    QARN_CONTROL(gb_4);
    QARN_CONTROL(gb_3);
    QARN_CONTROL(gb_2);
    QARN_CONTROL(st_1);
    QARN_CONTROL(st_2);
    QARN_CONTROL(st_3);
    QARN_CONTROL(sle_rowcount);
    QARN_CONTROL(sle_filteredcount);
    QARN_CONTROL(sle_deletedcount);
    QARN_CONTROL(cbx_insert);
    QARN_CONTROL(cbx_delete);
    QARN_CONTROL(cbx_update);
    QARN_CONTROL(cbx_saveas);
    QARN_CONTROL(cbx_popmenu);
    QARN_CONTROL(cbx_propertites);
    QARN_CONTROL(st_4);
    QARN_CONTROL(st_5);
    QARN_CONTROL(st_6);
    QARN_CONTROL(sle_currentrow);
    QARN_CONTROL(sle_currentcol);
    QARN_CONTROL(cbx_allowprivate);
    QARN_CONTROL(cbx_private);
    QARN_CONTROL(cb_saveprivate);
    QARN_CONTROL(cb_private_default);
    QARN_CONTROL(cb_loadprivate);
    QARN_CONTROL(st_12);
    QARN_CONTROL(em_scrollto);

    QARN_CONTROL(gb_7);
    QARN_CONTROL(gb_6);
    QARN_CONTROL(cbx_colselect);
    QARN_CONTROL(cbx_filter);
    QARN_CONTROL(cbx_sort);
    QARN_CONTROL(cbx_findreplace);
    QARN_CONTROL(cbx_printpreview);
    QARN_CONTROL(cbx_print);
    QARN_CONTROL(cbx_single);
    QARN_CONTROL(cbx_multi);

    QARN_CONTROL(gb_8);
    QARN_CONTROL(dw_primary);
    QARN_CONTROL(st_7);
    QARN_CONTROL(sle_primary_row);
    QARN_CONTROL(st_8);
    QARN_CONTROL(sle_primary_rowstatus);
    QARN_CONTROL(st_9);
    QARN_CONTROL(st_10);
    QARN_CONTROL(sle_primary_col);
    QARN_CONTROL(sle_primary_colstatus);
    QARN_CONTROL(st_11);
    QARN_CONTROL(sle_primary_ori);
    QARN_CONTROL(cb_undo);
    QARN_CONTROL(cb_filter);
    QARN_CONTROL(cb_allfilter);
    QARN_CONTROL(cb_delete);
    QARN_CONTROL(cb_alldelete);

    QARN_CONTROL(gb_1);
    QARN_CONTROL(dw_filter);
    QARN_CONTROL(cb_unfilter);
    QARN_CONTROL(cb_unfilterall);
    QARN_CONTROL(st_31);
    QARN_CONTROL(sle_filter_row);
    QARN_CONTROL(st_32);
    QARN_CONTROL(sle_filter_rowstatus);
    QARN_CONTROL(st_33);
    QARN_CONTROL(sle_filter_col);
    QARN_CONTROL(st_34);
    QARN_CONTROL(sle_filter_colstatus);
    QARN_CONTROL(st_111);
    QARN_CONTROL(sle_filter_ori);

    QARN_CONTROL(st_41);
    QARN_CONTROL(sle_delete_row);
    QARN_CONTROL(st_42);
    QARN_CONTROL(sle_delete_rowstatus);
    QARN_CONTROL(st_43);
    QARN_CONTROL(sle_delete_col);
    QARN_CONTROL(st_44);
    QARN_CONTROL(sle_delete_colstatus);
    QARN_CONTROL(dw_delete);
    QARN_CONTROL(gb_41);
    QARN_CONTROL(cb_undelete);
    QARN_CONTROL(cb_undeleteall);
    QARN_CONTROL(st_112);
    QARN_CONTROL(sle_delete_ori);
#undef QARN_CONTROL

    // The handlers are bound after every member has been looked up, since they work on those
    // members. An early return above leaves the tab without handlers.
    bind_basic();
    bind_service();
    bind_grids();
    bind_primary();
    bind_return();
}

QString qarn_u_tab_dwproperties::of_layout_command(rt::ui::DataWindow* dw)
{
    QString command;
    if (!dw)
        return command;
    const int columns = dw->describe(QStringLiteral("DataWindow.Column.Count")).toInt();
    static const char* const kRead[] = {"X", "Y", "width", "TabSequence"};
    static const char* const kWrite[] = {"X", "Y", "Width", "TabSequence"};
    // Columns are addressed by number, from #1 up, so no column name is needed. With X 10, Y 4,
    // width 200 and tab order 20, column 1 adds " #1.X='10' #1.Y='4' #1.Width='200'
    // #1.TabSequence='20'".
    for (int i = 1; i <= columns; ++i) {
        const QString column = QLatin1Char('#') + QString::number(i);
        for (int a = 0; a < 4; ++a) {
            const QString value = dw->describe(column + QLatin1Char('.') + QLatin1String(kRead[a]));
            // Leaves only the attribute loop, and the next column is still read. If #2.X has no
            // value, column 2 adds nothing and #3 follows #1 in the command.
            if (!answered(value))
                break;
            // Each setting starts with a blank, so settings can be joined, and of_init can append
            // its own, without a separator.
            command += QLatin1Char(' ') + column + QLatin1Char('.') + QLatin1String(kWrite[a]) + QStringLiteral("='")
                       + value + QLatin1Char('\'');
        }
    }
    return command;
}

void qarn_u_tab_dwproperties::of_show_counts()
{
    // idw_parent is a QPointer and turns null when the inspected control is destroyed, so the
    // counters then keep their last text. sle_rowcount is null when the controls were not built.
    if (!idw_parent || !sle_rowcount)
        return;
    sle_rowcount->setText(count(idw_parent->rowCount()));
    sle_filteredcount->setText(count(idw_parent->filteredCount()));
    sle_deletedcount->setText(count(idw_parent->deletedCount()));
}

void qarn_u_tab_dwproperties::of_init(u_dw* adw_parent)
{
    idw_parent = adw_parent;
    u_dw* dw = idw_parent.data();
    if (!dw || !dw_delete)
        return;   // no control to inspect, or the controls were not built
    const bool app = rt::isValid(gnv_app);
    // The validity test stands first, so gnv_app is not followed when there is no application
    // object; the right is then false.
    ib_allowedit = app && gnv_app->of_is_dwpropertiesedit();

    // Basic page: current row and column, counts, permissions, layout file.
    sle_currentrow->setText(count(dw->getRow()));
    sle_currentcol->setText(dw->of_get_ccolname(qint16(dw->getColumn())));
    of_show_counts();
    // Only the true case is set for the permission boxes, so they must start unchecked; a second
    // call would not clear them.
    if (dw->of_is_allowinsert())
        cbx_insert->setChecked(true);
    if (dw->of_is_allowdelete())
        cbx_delete->setChecked(true);
    if (dw->of_is_allowupdate())
        cbx_update->setChecked(true);
    if (dw->of_is_allowsaveas())
        cbx_saveas->setChecked(true);
    // The layout-file boxes and buttons depend on the application's service and not on
    // ib_allowedit. cb_private_default needs of_is_loadprivate as well.
    if (app && gnv_app->of_is_dwprivatesvr()) {
        cbx_allowprivate->setChecked(true);
        cb_saveprivate->setEnabled(true);
        cb_loadprivate->setEnabled(true);
        if (dw->of_is_loadprivate()) {
            cbx_private->setChecked(true);
            cb_private_default->setEnabled(true);
        }
    }

    // Services page.
    cbx_colselect->setChecked(dw->of_is_colselectsvr());
    cbx_filter->setChecked(dw->of_is_filtersvr());
    cbx_sort->setChecked(dw->of_is_sortsvr());
    cbx_printpreview->setChecked(dw->of_is_printpreviewsvr());
    cbx_print->setChecked(dw->of_is_printsvr());
    // Mode 1 checks cbx_single and every other mode cbx_multi. Without the service neither is
    // touched.
    if (dw->of_is_rowselectsvr())
        (dw->of_get_rowselectmode() == 1 ? cbx_single : cbx_multi)->setChecked(true);

    // Without the right to change, what would change the control is read-only.
    if (!ib_allowedit)
        for (rt::ui::CheckBox* box :
             {cbx_saveas, cbx_colselect, cbx_filter, cbx_sort, cbx_printpreview, cbx_print, cbx_single, cbx_multi})
            box->setEnabled(false);

    // The three grids: the control's object, at its current layout, read-only.
    const QString settings = of_layout_command(dw) + QStringLiteral(" datawindow.readonly=yes");
    // The settings are read once from the inspected control and applied to all three grids. The
    // object must be set before modify, because the settings address the columns of that object.
    for (u_dw* grid : {dw_primary, dw_filter, dw_delete}) {
        grid->setDataObject(dw->dataObject());
        grid->modify(settings);
    }
    // Comes after the grid has its object, since sharing needs the same columns on both sides.
    // From here on dw_primary shows the control's rows without a copy.
    dw->shareData(dw_primary);
    of_derive_allbuttons();
    // The filtered rows are put into the grid's primary buffer, where they are visible. Both sides
    // start at row 1, so filtered row 2 becomes grid row 2.
    if (dw->filteredCount() > 0)
        dw->rowsCopy(1, dw->filteredCount(), rt::dw::Buffer::Filter, dw_filter->dataStore(), 1,
                     rt::dw::Buffer::Primary);
    // Needs both the right to change and at least one row to return; the button for deleted rows
    // below follows the same rule.
    cb_unfilterall->setEnabled(ib_allowedit && dw->filteredCount() > 0);
    // Deleted rows likewise become ordinary visible rows of their grid, while the control keeps
    // its own in the delete buffer.
    if (dw->deletedCount() > 0)
        dw->rowsCopy(1, dw->deletedCount(), rt::dw::Buffer::Delete, dw_delete->dataStore(), 1,
                     rt::dw::Buffer::Primary);
    cb_undeleteall->setEnabled(ib_allowedit && dw->deletedCount() > 0);
}

qint32 qarn_u_tab_dwproperties::destructor()
{
    // dw_primary is null when the constructor stopped early, and then no sharing was ever set up.
    if (dw_primary)
        dw_primary->shareDataOff();
    return 0;
}
