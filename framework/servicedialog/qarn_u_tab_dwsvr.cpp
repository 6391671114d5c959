/*
 * Builds a tab with one page per DataWindow service, ties the pages to a served u_dw and unties
 * them at the end. The constructor creates the controls, looks them up into members and then binds
 * their events. of_init follows with the served control, hides the pages whose service is off and
 * shares data into the grids of the others. Page visibility carries over from there: destructor
 * reads it to decide which sharing to end. A null tabpage_print tells both that the controls were
 * never built.
 */
#include "framework/servicedialog/qarn_u_tab_dwsvr.h"

#include "framework-ext/n_cst_dwsvr_colselect.h"
#include "framework-ext/n_cst_dwsvr_filter.h"
#include "framework-ext/n_cst_dwsvr_findreplace.h"
#include "framework-ext/n_cst_dwsvr_printpreview.h"
#include "framework-ext/n_cst_dwsvr_sort.h"
#include "framework-ext/u_dw.h"
#include "runtime/dw/datastore.h"

namespace {

// Describe's answer for `property`, trimmed.
QString described(rt::ui::DataWindow* dw, const QString& property) { return dw->describe(property).trimmed(); }

// A zoom group: the button of a listed value, else "自定义" with the mask
// enabled; the value shown in the mask in every case.
void showZoom(const QString& value, u_rb* b25, u_rb* b50, u_rb* b100, u_rb* b200, u_rb* user, u_em* mask)
{
    // The comparison is on exact text, so the value has to arrive trimmed. "100" picks b100 and
    // disables the mask; "75" matches no entry, so chosen stays user and the mask is enabled with
    // 75 in it.
    const struct { const char* value; u_rb* button; } fixed[] = {{"25", b25}, {"50", b50}, {"100", b100}, {"200", b200}};
    u_rb* chosen = user;
    for (const auto& f : fixed)
        if (value == QLatin1String(f.value))
            chosen = f.button;
    if (chosen)
        chosen->setChecked(true);
    if (mask) {
        mask->setEnabled(chosen == user);
        mask->setText(value);
    }
}

}  // namespace

qarn_u_tab_dwsvr::qarn_u_tab_dwsvr(QObject* parent) : u_tab(parent)
{
    setSize(2400, 1500);
    of_set_allowpopmenu(false);
    // The pages and their controls: qarn_u_tab_dwsvr_tabpage_1.yaml (the
    // tab base's first page) and qarn_u_tab_dwsvr.yaml (the five others).
    if (!tabpage_1 || tabpage_1->createControls(QStringLiteral("qarn_u_tab_dwsvr_tabpage_1")) != 1
        || createControls(QStringLiteral("qarn_u_tab_dwsvr")) != 1)
        return;   // reported as a system error; the dialog then shows empty pages
    // Reached only when both createControls calls returned 1. After the early return above these
    // members stay null, which is what of_init and destructor test for.
    tabpage_filter = control<rt::ui::TabPage>(QStringLiteral("tabpage_filter"));
    tabpage_sort = control<rt::ui::TabPage>(QStringLiteral("tabpage_sort"));
    tabpage_findreplace = control<rt::ui::TabPage>(QStringLiteral("tabpage_findreplace"));
    tabpage_printpreview = control<rt::ui::TabPage>(QStringLiteral("tabpage_printpreview"));
    tabpage_print = control<rt::ui::TabPage>(QStringLiteral("tabpage_print"));

// The member's name doubles as the control's name and its declared type as the class asked for:
// QARN_CONTROL(dw_sort) becomes dw_sort = control<rt::ui::DataWindow>("dw_sort"). Renaming a
// member therefore means renaming its control definition too.
#define QARN_CONTROL(name) name = control<std::remove_pointer_t<decltype(name)>>(QStringLiteral(#name))
    QARN_CONTROL(cb_colselect_ok);
    QARN_CONTROL(dw_colselect);
    QARN_CONTROL(gb_2);

    QARN_CONTROL(dw_filter);
    QARN_CONTROL(gb_1);
    QARN_CONTROL(cb_filter_ok);
    QARN_CONTROL(cb_filter_verify);
    QARN_CONTROL(cb_filter_insert);
    QARN_CONTROL(cb_filter_delete);

    QARN_CONTROL(dw_source);
    QARN_CONTROL(dw_sort);
    QARN_CONTROL(gb_10);
    QARN_CONTROL(gb_9);
    QARN_CONTROL(cb_sort_ok);

    QARN_CONTROL(gb_15);
    QARN_CONTROL(gb_14);
    QARN_CONTROL(gb_13);
    QARN_CONTROL(gb_12);
    QARN_CONTROL(gb_11);
    QARN_CONTROL(cb_findnext);
    QARN_CONTROL(st_7);
    QARN_CONTROL(sle_find);
    QARN_CONTROL(sle_search);
    QARN_CONTROL(sle_replace);
    QARN_CONTROL(st_8);
    QARN_CONTROL(st_9);
    QARN_CONTROL(cb_replace);
    QARN_CONTROL(cb_replaceall);
    QARN_CONTROL(cbx_btoe);
    QARN_CONTROL(cbx_backwards);
    QARN_CONTROL(cbx_selectedonly);
    QARN_CONTROL(cbx_matchcase);
    QARN_CONTROL(ddlb_findreplace_col);
    QARN_CONTROL(dw_findreplace);

    QARN_CONTROL(cbx_preview);
    QARN_CONTROL(cbx_ruler);
    QARN_CONTROL(rb_1_25);
    QARN_CONTROL(rb_1_50);
    QARN_CONTROL(rb_1_100);
    QARN_CONTROL(rb_1_200);
    QARN_CONTROL(rb_1_user);
    QARN_CONTROL(gb_8);
    QARN_CONTROL(gb_5);
    QARN_CONTROL(gb_4);
    QARN_CONTROL(gb_3);
    QARN_CONTROL(em_zoom);
    QARN_CONTROL(st_1);
    QARN_CONTROL(rb_2_25);
    QARN_CONTROL(rb_2_50);
    QARN_CONTROL(rb_2_100);
    QARN_CONTROL(rb_2_200);
    QARN_CONTROL(rb_2_user);
    QARN_CONTROL(em_scale);
    QARN_CONTROL(st_2);
    QARN_CONTROL(rb_orientation_3);
    QARN_CONTROL(rb_orientation_1);
    QARN_CONTROL(rb_orientation_2);
    QARN_CONTROL(dw_printpreview);
    QARN_CONTROL(cb_printpreview_ok);

    QARN_CONTROL(st_3);
    QARN_CONTROL(sle_printer);
    QARN_CONTROL(st_4);
    QARN_CONTROL(em_copies);
    QARN_CONTROL(rb_all);
    QARN_CONTROL(rb_current_page);
    QARN_CONTROL(rb_pages);
    QARN_CONTROL(sle_page_range);
    QARN_CONTROL(st_5);
    QARN_CONTROL(st_6);
    QARN_CONTROL(ddlb_range);
    QARN_CONTROL(gb_7);
    QARN_CONTROL(gb_6);
    QARN_CONTROL(cb_print_ok);
    QARN_CONTROL(cb_print_printer);
    QARN_CONTROL(cbx_print_to_file);
    QARN_CONTROL(cbx_collate);
    QARN_CONTROL(cbx_color);
    QARN_CONTROL(rb_quality_0);
    QARN_CONTROL(rb_quality_1);
    QARN_CONTROL(rb_quality_2);
    QARN_CONTROL(rb_quality_3);
    QARN_CONTROL(rb_quality_4);
#undef QARN_CONTROL

    // of_init writes the first of these texts into the list as its starting choice, so the two
    // spellings have to stay equal.
    for (const char* item : {"指定范围中的所有页", "指定范围中的偶数页", "指定范围中的奇数页"})
        ddlb_range->addItem(QString::fromUtf8(item));

    // These must follow the lookups, because they use the member pointers at once,
    // bind_findreplace even calling a method on ddlb_findreplace_col.
    bind_colselect();
    bind_filter();
    bind_sort();
    bind_findreplace();
    bind_printpreview();
    bind_print();
}

void qarn_u_tab_dwsvr::of_init(u_dw* adw_parent)
{
    // Held in a QPointer, so page handlers that run later see null once the served control is
    // destroyed.
    idw_parent = adw_parent;
    if (!tabpage_print)
        return;   // the controls were not built (reported at creation)
    u_dw* dw = idw_parent.data();
    // Hides a page but never shows one again, so a page hidden here stays hidden even if of_init
    // ran again with the service on. A true result also means dw is not null, because each caller
    // passes a condition starting with dw; the blocks below dereference it on that ground.
    const auto hideUnless = [](rt::ui::TabPage* page, bool on) {
        if (page && !on)
            page->setVisible(false);
        return page && on;
    };

    // Column selection.
    if (hideUnless(tabpage_1, dw && dw->of_is_colselectsvr()) && dw->inv_colselect) {
        // The list is refreshed before it is shared. A service without a list leaves the page
        // visible with an unshared grid.
        dw->inv_colselect->of_flash();
        if (dw->inv_colselect->ids_colselect)
            dw->inv_colselect->ids_colselect->shareData(dw_colselect->dataStore());
    }

    // Combined query: the current filter back as condition rows, the
    // service's drop-down lists shared into the grid's, one new row.
    if (hideUnless(tabpage_filter, dw && dw->of_is_filtersvr()) && dw->inv_filter) {
        n_cst_dwsvr_filter* filter = dw->inv_filter;
        filter->of_read_filter();
        if (filter->ids_filter)
            filter->ids_filter->shareData(dw_filter->dataStore());
        // Both drop-down children are kept in members because destructor has to end their sharing
        // separately from the grid's. A column without a child gives null and is skipped.
        idw_filter_colnamechild = dw_filter->getChild(QStringLiteral("colname"));
        if (filter->idw_colnamechild && idw_filter_colnamechild)
            filter->idw_colnamechild->shareData(idw_filter_colnamechild);
        idw_filter_colvaluechild = dw_filter->getChild(QStringLiteral("colvalue"));
        if (filter->idw_colvaluechild && idw_filter_colvaluechild)
            filter->idw_colvaluechild->shareData(idw_filter_colvaluechild);
        filter->of_insert();
    }

    // Sort.
    if (hideUnless(tabpage_sort, dw && dw->of_is_sortsvr()) && dw->inv_sort) {
        dw->inv_sort->of_flash();
        // The two lists are shared independently, so a missing one leaves just its own grid
        // without rows from the service.
        if (dw->inv_sort->ids_source)
            dw->inv_sort->ids_source->shareData(dw_source->dataStore());
        if (dw->inv_sort->ids_sort)
            dw->inv_sort->ids_sort->shareData(dw_sort->dataStore());
    }

    // Print preview: a read-only sample of one empty row carrying the
    // DataWindow's zoom, print settings and column layout.
    if (hideUnless(tabpage_printpreview, dw && dw->of_is_printpreviewsvr())) {
        // The data object goes in first, since the row, the copied settings and the read-only flag
        // all apply to the object loaded at that moment.
        dw_printpreview->setDataObject(dw->dataObject());
        dw_printpreview->insertRow(0);
        if (dw->inv_printpreview)
            dw->inv_printpreview->of_read_printpreview_att(dw_printpreview);
        dw_printpreview->modify(QStringLiteral("datawindow.readonly=yes"));
        // Comes last because it reads the settings back from the sample. Without inv_printpreview
        // the controls show whatever the data object itself defines.
        of_show_printpreview_att();
    }

    // Print.
    if (hideUnless(tabpage_print, dw && dw->of_is_printsvr())) {
        sle_printer->setText(dw->describe(QStringLiteral("datawindow.printer")));
        is_page_range = QStringLiteral("a");
        ddlb_range->setText(QStringLiteral("指定范围中的所有页"));
    }

    // Find/replace: the DataWindow's own rows, read-only, and the captions
    // of the service's columns.
    if (hideUnless(tabpage_findreplace, dw && dw->of_is_findreplacesvr())) {
        // Loading the same data object gives both sides the same columns, which sharing rows
        // depends on. Here the source is the served DataWindow itself, not a service's datastore,
        // hence the read-only flag set before the rows are shared.
        dw_findreplace->setDataObject(dw->dataObject());
        dw_findreplace->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
        dw->shareData(dw_findreplace);
        ddlb_findreplace_col->of_set_datastoreinsertsvr(true);
        if (dw->inv_findreplace)
            ddlb_findreplace_col->of_init_datastoreinsertsvr(dw->inv_findreplace->ids_col, QStringLiteral("ccolname"));
        // The search starts after row 0, so a result above 0 means at least one row is selected.
        if (dw->getSelectedRow(0) > 0)
            cbx_selectedonly->setEnabled(true);
    }

    // The first page: tabpage_1 when shown, else the first shown page in
    // this order, selected once the opening has finished.
    if (tabpage_1 && tabpage_1->isVisible())
        return;
    // This is not the tab order: with only print and find/replace shown, print is selected
    // although find/replace stands before it.
    const QList<rt::ui::TabPage*> order = {tabpage_filter, tabpage_sort, tabpage_printpreview, tabpage_print,
                                           tabpage_findreplace};
    for (rt::ui::TabPage* page : order) {
        if (page && page->isVisible()) {
            // indexOf counts from 0 and selectTab from 1, so a page at index 2 is posted as 3.
            postEvent(QStringLiteral("qarn_selecttab"), {rt::Value::integer(qint16(pages().indexOf(page) + 1))});
            return;
        }
    }
}

// Receives the event of_init posts by name, so the name has to change in both places together.
void qarn_u_tab_dwsvr::qarn_selecttab(int index) { selectTab(index); }

void qarn_u_tab_dwsvr::of_show_printpreview_att()
{
    // Any answer other than "1" or "2", an empty one included, checks rb_orientation_3, so one
    // button is always chosen.
    const QString orientation = described(dw_printpreview, QStringLiteral("DataWindow.Print.Orientation"));
    (orientation == QLatin1String("1")   ? rb_orientation_1
     : orientation == QLatin1String("2") ? rb_orientation_2
                                         : rb_orientation_3)
        ->setChecked(true);
    cbx_preview->setChecked(of_describes_yes(dw_printpreview, QStringLiteral("DataWindow.Print.Preview")));
    cbx_ruler->setChecked(of_describes_yes(dw_printpreview, QStringLiteral("DataWindow.Print.Preview.Rulers")));
    // The preview zoom and the DataWindow's own zoom are separate properties, so the two groups
    // can show different values, such as 100 here and 75 below.
    showZoom(described(dw_printpreview, QStringLiteral("DataWindow.Print.Preview.Zoom")), rb_1_25, rb_1_50, rb_1_100,
             rb_1_200, rb_1_user, em_zoom);
    showZoom(described(dw_printpreview, QStringLiteral("DataWindow.zoom")), rb_2_25, rb_2_50, rb_2_100, rb_2_200,
             rb_2_user, em_scale);
}

bool qarn_u_tab_dwsvr::of_describes_yes(rt::ui::DataWindow* dw, const QString& property)
{
    // "Yes" and " yes " both count; any other answer, "1" included, is taken as no.
    return described(dw, property).toUpper() == QLatin1String("YES");
}

qint32 qarn_u_tab_dwsvr::destructor()
{
    if (!tabpage_print)
        return 0;
    // of_init hid the pages it did not bind, so a visible page stands for one whose grids may be
    // sharing. The preview and print pages share nothing and are left out below.
    const auto shown = [](rt::ui::TabPage* page) { return page && page->isVisible(); };
    if (shown(tabpage_1))
        dw_colselect->shareDataOff();
    if (shown(tabpage_filter)) {
        dw_filter->shareDataOff();
        // Null when the column had no child or the child is already gone.
        if (idw_filter_colnamechild)
            idw_filter_colnamechild->shareDataOff();
        if (idw_filter_colvaluechild)
            idw_filter_colvaluechild->shareDataOff();
    }
    if (shown(tabpage_sort)) {
        dw_source->shareDataOff();
        dw_sort->shareDataOff();
    }
    // Ended on the grid, the receiving side, and not on the served DataWindow that owns the rows.
    if (shown(tabpage_findreplace))
        dw_findreplace->shareDataOff();
    return 0;
}
