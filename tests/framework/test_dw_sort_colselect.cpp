// The DataWindow list services on a control: the sort builder (its lists
// read from the object's definition, the control's criteria read back into
// keys, the keys written out as criteria and applied), the column selection
// (hide at width 0, show again at the defined width, the flags following the
// control's widths) and the find/replace column list.
#include "framework-ext/n_cst_dwsvr_colselect.h"
#include "framework-ext/n_cst_dwsvr_findreplace.h"
#include "framework-ext/n_cst_dwsvr_sort.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/definition.h"
#include "runtime/strings.h"
#include "runtime/ui/datawindow.h"
#include "support/mouse.h"
#include "support/owned.h"
#include "support/sheetfixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

using rt::dw::DataStore;

namespace {

using DwPtr = testsupport::Owned<u_dw>;

// A control on d_fw_sortcol with four rows, none current sort.
DwPtr makeDw()
{
    DwPtr dw(rt::create<u_dw>());
    EXPECT_EQ(dw->setDataObject(QStringLiteral("d_fw_sortcol")), 1);
    dw->importString(QStringLiteral("T2\t2024-03-01 08:00:00\t1\tbb\n"
                                    "T1\t2024-03-02 08:00:00\t2\taaa\n"
                                    "T2\t2024-03-03 08:00:00\t3\tc\n"
                                    "T1\t2024-03-01 09:00:00\t4\tdddd\n"));
    return dw;
}

// "col" or "col|x" per row, joined by ";".
QString rows(const DataStore* ds, const char* col, const char* second = nullptr)
{
    QStringList out;
    for (long r = 1; r <= ds->rowCount(); ++r) {
        QString s = ds->getItemString(r, QString::fromUtf8(col));
        if (second)
            s += QLatin1Char('|') + ds->getItemString(r, QString::fromUtf8(second));
        out << s;
    }
    return out.join(QLatin1Char(';'));
}

QString amounts(const u_dw& dw)
{
    QStringList out;
    for (long r = 1; r <= dw.rowCount(); ++r)
        out << dw.dataStore()->getItemString(r, QStringLiteral("amount"));
    return out.join(QLatin1Char(','));
}

} // namespace

// ---- sort builder ----

TEST(DwSortService, MasterListComesFromTheDefinitionNotTheControl)
{
    DwPtr dw = makeDw();
    dw->modify(QStringLiteral("tkt_no.width=0 amount.width=300"));   // hidden / shown at run time
    dw->of_set_sortsvr(true);
    n_cst_dwsvr_sort* svc = dw->inv_sort;
    ASSERT_TRUE(svc);
    EXPECT_EQ(rows(svc->ids_oldsource, "colname", "ccolname"), "tkt_no|票号;sale_date|销售日期;agent|agent");
    EXPECT_EQ(rows(svc->ids_oldsource, "coltype"), "char(10);datetime;char(8)");
    EXPECT_EQ(svc->ids_source->rowCount(), 0) << "untouched until the first of_flash";

    svc->of_flash();   // no criteria: no key, every sortable column available
    EXPECT_EQ(rows(svc->ids_source, "colname"), "tkt_no;sale_date;agent");
    EXPECT_EQ(svc->ids_sort->rowCount(), 0);

    QPointer<DataStore> lists[] = {svc->ids_source, svc->ids_sort, svc->ids_oldsource};
    dw->of_set_sortsvr(false);
    for (const auto& ds : lists)
        EXPECT_FALSE(ds) << "the service's lists go with it";
}

TEST(DwSortService, ReadsTheControlsCriteriaBackIntoKeys)
{
    struct Case {
        const char* criteria;
        const char* keys;        // colname|ad;...
        const char* available;   // colnames left in ids_source
    };
    const Case cases[] = {
        {"tkt_no A, sale_date d", "tkt_no|A;sale_date|D", "agent"},
        {"tkt_no A,sale_date D", "tkt_no|A;sale_date|D", "agent"},
        {"agent D,tkt_no A", "agent|D;tkt_no|A", "sale_date"},
        // an item without a direction ends the reading
        {"tkt_no A,agent,sale_date D", "tkt_no|A", "sale_date;agent"},
        // not in the list: a column defined with width 0, a computed field,
        // a column named twice, an expression; the items after are read
        {"amount A,sale_date D", "sale_date|D", "tkt_no;agent"},
        {"c_len A,agent D", "agent|D", "tkt_no;sale_date"},
        {"tkt_no D,tkt_no A", "tkt_no|D", "sale_date;agent"},
        {"len(agent) A,tkt_no A", "tkt_no|A", "sale_date;agent"},
    };
    DwPtr dw = makeDw();
    dw->of_set_sortsvr(true);
    n_cst_dwsvr_sort* svc = dw->inv_sort;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        ASSERT_EQ(dw->setSort(QString::fromUtf8(c.criteria)), 1);
        svc->of_flash();
        EXPECT_EQ(rows(svc->ids_sort, "colname", "ad"), QString::fromUtf8(c.keys));
        EXPECT_EQ(rows(svc->ids_source, "colname"), QString::fromUtf8(c.available));
    }
    // A key keeps its caption and type from the list.
    ASSERT_EQ(dw->setSort(QStringLiteral("sale_date D")), 1);
    svc->of_flash();
    EXPECT_EQ(rows(svc->ids_sort, "ccolname", "coltype"), "销售日期|datetime");
}

TEST(DwSortService, WritesTheKeysAsCriteriaAndSorts)
{
    DwPtr dw = makeDw();
    std::vector<qint32> focus;
    dw->on(QStringLiteral("rowfocuschanged"), [&focus](rt::Object*, const rt::Args& args) {
        focus.push_back(args.at(0).toLong());
        return rt::Value();
    });
    dw->of_set_sortsvr(true);
    n_cst_dwsvr_sort* svc = dw->inv_sort;
    svc->of_flash();
    // The operator's choices, as the dialog leaves them in the shared rows.
    auto key = [&](const char* col, const char* ad) {
        const long r = svc->ids_sort->insertRow(0);
        svc->ids_sort->setItem(r, QStringLiteral("colname"), QString::fromUtf8(col));
        svc->ids_sort->setItem(r, QStringLiteral("ad"), QString::fromUtf8(ad));
    };
    key("tkt_no", "A");
    key("nosuch", "A");               // no column of the control: left out
    key("agent D,amount", "D");       // not one name: left out
    key("sale_date", "D");
    dw->setRow(3);
    focus.clear();
    svc->of_sort();
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Sort")), "tkt_no A,sale_date D");
    EXPECT_EQ(amounts(*dw), "2.00,4.00,3.00,1.00");
    EXPECT_EQ(focus, std::vector<qint32>{qint32(dw->getRow())});

    // Read back and written again, the criteria stay the same.
    svc->of_flash();
    EXPECT_EQ(rows(svc->ids_sort, "colname", "ad"), "tkt_no|A;sale_date|D");
    svc->of_sort();
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Sort")), "tkt_no A,sale_date D");

    // No key: empty criteria, still sorted (the order stays).
    svc->ids_sort->reset();
    svc->of_sort();
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Sort")), "?");
    EXPECT_EQ(amounts(*dw), "2.00,4.00,3.00,1.00");
    EXPECT_EQ(focus.size(), 3u) << "once per of_sort";
}

TEST(DwSortService, NoRowsSortsWithoutRowFocusEvent)
{
    DwPtr dw(rt::create<u_dw>());
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_fw_sortcol")), 1);
    int focus = 0;
    dw->on(QStringLiteral("rowfocuschanged"), [&focus](rt::Object*, const rt::Args&) {
        ++focus;
        return rt::Value();
    });
    dw->of_set_sortsvr(true);
    const long r = dw->inv_sort->ids_sort->insertRow(0);
    dw->inv_sort->ids_sort->setItem(r, QStringLiteral("colname"), QStringLiteral("agent"));
    dw->inv_sort->ids_sort->setItem(r, QStringLiteral("ad"), QStringLiteral("D"));
    dw->inv_sort->of_sort();
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Sort")), "agent D");
    EXPECT_EQ(focus, 0);
}

// ---- column selection ----

TEST(DwColSelect, HidesAndShowsAgainAtTheDefinedWidth)
{
    DwPtr dw = makeDw();
    dw->modify(QStringLiteral("tkt_no.width=120"));   // narrowed by the user
    dw->of_set_colselectsvr(true);
    n_cst_dwsvr_colselect* svc = dw->inv_colselect;
    ASSERT_TRUE(svc);
    DataStore* list = svc->ids_colselect;
    EXPECT_EQ(rows(list, "colname", "width"), "tkt_no|300;sale_date|400;agent|250");
    EXPECT_EQ(rows(list, "ccolname", "is_select"), "票号|1;销售日期|1;agent|1");
    auto width = [&](const char* col) {
        return rt::toLong(dw->describe(QString::fromUtf8(col) + QStringLiteral(".width")));
    };

    svc->of_set_select();   // all selected, all visible: nothing changes
    EXPECT_EQ(width("tkt_no"), 120);

    list->setItem(1, QStringLiteral("is_select"), QStringLiteral("0"));
    list->setItem(3, QStringLiteral("is_select"), QStringLiteral("0"));
    svc->of_set_select();
    EXPECT_EQ(width("tkt_no"), 0);
    EXPECT_EQ(width("sale_date"), 400);
    EXPECT_EQ(width("agent"), 0);
    EXPECT_EQ(width("amount"), 0) << "not listed: never touched";

    list->setItem(1, QStringLiteral("is_select"), QStringLiteral("1"));
    svc->of_set_select();
    EXPECT_EQ(width("tkt_no"), 300) << "the defined width, not the one before hiding";
    EXPECT_EQ(width("agent"), 0);

    for (long r = 1; r <= list->rowCount(); ++r)
        list->setItem(r, QStringLiteral("is_select"), QStringLiteral("0"));
    svc->of_set_select();
    EXPECT_EQ(width("tkt_no") + width("sale_date") + width("agent"), 0) << "nothing keeps one column visible";
}

TEST(DwColSelect, FlashFollowsTheControlsWidths)
{
    DwPtr dw = makeDw();
    dw->of_set_colselectsvr(true);
    n_cst_dwsvr_colselect* svc = dw->inv_colselect;
    DataStore* list = svc->ids_colselect;
    // Row flags before, widths now -> flags after.
    list->setItem(2, QStringLiteral("is_select"), QStringLiteral("0"));   // sale_date "0", still 400
    dw->modify(QStringLiteral("tkt_no.width=0"));                        // tkt_no "1", now hidden
    // agent "1" at 250 agrees and stays
    svc->of_flash();
    EXPECT_EQ(rows(list, "colname", "is_select"), "tkt_no|0;sale_date|1;agent|1");

    // Hidden by other means, ticked and confirmed: back at the defined width.
    list->setItem(1, QStringLiteral("is_select"), QStringLiteral("1"));
    svc->of_set_select();
    EXPECT_EQ(dw->describe(QStringLiteral("tkt_no.width")), "300");
}

TEST(DwColSelect, ChangesOnlyTheWidthOfItsOwnColumn)
{
    DwPtr dw = makeDw();
    dw->of_set_colselectsvr(true);
    DataStore* list = dw->inv_colselect->ids_colselect;
    // A name that would carry a second assignment into the Modify text
    // (its Describe is no number, so the row asks for a show).
    list->setItem(3, QStringLiteral("colname"), QStringLiteral("sale_date.x=999 agent"));
    const QString before = dw->describe(QStringLiteral("sale_date.x"));
    ASSERT_NE(before, "999");
    dw->inv_colselect->of_set_select();
    EXPECT_EQ(dw->describe(QStringLiteral("sale_date.x")), before);
    EXPECT_EQ(dw->describe(QStringLiteral("agent.width")), "250");
}

// ---- find/replace ----

TEST(DwFindReplace, ListsTheDefinedColumns)
{
    DwPtr dw = makeDw();
    dw->modify(QStringLiteral("agent.width=0 amount.width=300"));
    dw->of_set_findreplacesvr(true);
    n_cst_dwsvr_findreplace* svc = dw->inv_findreplace;
    ASSERT_TRUE(svc);
    EXPECT_EQ(svc->idw_parent.data(), dw.get());
    EXPECT_EQ(rows(svc->ids_col, "colname", "ccolname"), "tkt_no|票号;sale_date|销售日期;agent|agent")
        << "hidden at run time stays; defined with width 0 never listed";
    EXPECT_EQ(rows(svc->ids_col, "coltype"), "char(10);datetime;char(8)");
    QPointer<DataStore> list = svc->ids_col;
    dw->of_set_findreplacesvr(false);
    EXPECT_FALSE(list);

    DwPtr bare(rt::create<u_dw>());
    QString error;
    auto empty = rt::dw::parseDefinition(QStringLiteral("presentation: freeform\n"), QStringLiteral("d_empty"), &error);
    ASSERT_TRUE(empty) << error.toStdString();
    ASSERT_EQ(bare->setDefinition(empty), 1);
    bare->of_set_findreplacesvr(true);
    EXPECT_EQ(bare->inv_findreplace->ids_col->rowCount(), 0) << "an object without columns";
}

// ---- the lists in the service dialog's grids (shared data, real input) ----

class DwServiceGrids : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        sheet = openSheet<w_main>();
        ASSERT_TRUE(sheet);
        sheet->setSize(3000, 2000);
        dw = sheet->createControl<u_dw>(QStringLiteral("dw_1"));
        dw->setSize(1400, 600);
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_fw_sortcol")), 1);
        dw->importString(QStringLiteral("T2\t2024-03-01 08:00:00\t1\tbb\nT1\t2024-03-02 08:00:00\t2\taaa\n"));
        grid = sheet->createControl<u_dw>(QStringLiteral("dw_2"));
        grid->move(0, 700);
        grid->setSize(1400, 800);
    }

    // Shows `list` in the grid as the dialog does: same object, the
    // service's datastore the primary.
    void showInGrid(DataStore* list)
    {
        ASSERT_EQ(grid->setDataObject(list->dataObject()), 1);
        ASSERT_EQ(list->shareData(grid->dataStore()), 1);
        grid->setFocus();
        QApplication::processEvents();
    }
    QWidget* viewport() const { return grid->view()->viewport(); }
    QPoint cell(long row, const char* column) const
    {
        grid->painter()->sync();
        return grid->viewportPoint(row, grid->painter()->item(QString::fromUtf8(column))->rect.center());
    }

    rt::ui::Window* sheet = nullptr;
    u_dw* dw = nullptr;
    u_dw* grid = nullptr;
};

TEST_F(DwServiceGrids, ACheckBoxClearedInTheGridHidesTheColumn)
{
    dw->of_set_colselectsvr(true);
    n_cst_dwsvr_colselect* svc = dw->inv_colselect;
    svc->of_flash();
    showInGrid(svc->ids_colselect);
    // A click on the box clears it, in the service's own rows.
    const int half = grid->painter()->item(QStringLiteral("is_select"))->rect.width() / 2;
    testsupport::mouseClick(viewport(), cell(1, "is_select") - QPoint(half - 8, 0));
    EXPECT_EQ(svc->ids_colselect->getItemString(1, QStringLiteral("is_select")), "0");
    svc->of_set_select();
    EXPECT_EQ(dw->describe(QStringLiteral("tkt_no.width sale_date.width")), "0\n400");
}

TEST_F(DwServiceGrids, ADirectionChosenInTheGridSortsTheControl)
{
    ASSERT_EQ(dw->setSort(QStringLiteral("tkt_no A")), 1);
    ASSERT_EQ(dw->sort(), 1);
    ASSERT_EQ(dw->dataStore()->getItemString(1, QStringLiteral("tkt_no")), "T1");
    dw->of_set_sortsvr(true);
    n_cst_dwsvr_sort* svc = dw->inv_sort;
    svc->of_flash();
    showInGrid(svc->ids_sort);
    testsupport::mouseClick(viewport(), cell(1, "ad"));
    QComboBox* combo = nullptr;
    for (QComboBox* c : viewport()->findChildren<QComboBox*>())
        if (c->isVisible())
            combo = c;
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("升"));
    combo->hidePopup();
    testsupport::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("降"));
    ASSERT_EQ(grid->acceptText(), 1);
    svc->of_sort();
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Sort")), "tkt_no D");
    EXPECT_EQ(dw->dataStore()->getItemString(1, QStringLiteral("tkt_no")), "T2");
}
