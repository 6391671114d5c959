// The service dialog's combined query page on real widgets and a real
// database: condition rows chosen and typed into the grid with the mouse and
// keys filter the served control on 确定 and read back from its filter on the
// next opening; 校验 tries them without touching the control; refused cells
// and 删除 with the delete button's state.
#include "dwsvr_fixture.h"

#include "framework-ext/n_cst_dwsvr_filter.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

namespace {

using testsupport::click;
using testsupport::focus;

// The cities again, the three-letter code shown through a code table, so the
// value list of a condition on it offers the code table's entries.
const char* const kCitiesByAirport = R"(
name: d_dwsvr_test_city_airport
presentation: grid
table:
  select: SELECT id, code, name FROM dwsvr_city ORDER BY id
  updatetable: dwsvr_city
columns:
  - { name: id, type: long, dbname: dwsvr_city.id, key: yes, update: yes, tabsequence: 10, width: 300 }
  - name: code
    type: char(3)
    dbname: dwsvr_city.code
    update: yes
    tabsequence: 20
    width: 300
    edit:
      style: ddlb
      allowedit: no
      codetable: [{ display: 首都机场, data: PEK }, { display: 虹桥机场, data: SHA }, { display: 白云机场, data: CAN }]
  - { name: name, type: char(20), dbname: dwsvr_city.name, update: yes, tabsequence: 30, width: 600 }
texts:
  - { name: id_t, text: 编号, band: header }
  - { name: code_t, text: 三字码, band: header }
  - { name: name_t, text: 城市, band: header }
)";

const char* const kCells[] = {"lkh", "colname", "oper", "colvalue", "rkh", "and_or"};

// The grid's rows, each as its six cells joined by '|'.
QStringList conditionRows(rt::ui::DataWindow* grid)
{
    QStringList out;
    for (long r = 1; r <= grid->rowCount(); ++r) {
        QStringList cells;
        for (const char* cell : kCells)
            cells << grid->getItemString(r, QLatin1String(cell));
        out << cells.join(u'|');
    }
    return out;
}

void clickCell(rt::ui::DataWindow* grid, long row, const char* column)
{
    rt::ui::DwPainter* p = grid->painter();
    p->sync();
    const QPoint at = grid->viewportPoint(row, p->item(QString::fromUtf8(column))->rect.center());
    testsupport::mouseClick(grid->view()->viewport(), at);
    QApplication::processEvents();
}

// Opens the drop-down DataWindow of the current cell by its arrow (when the
// click did not open it already) and clicks the row of its list whose
// display column shows `shown`.
void pickFromDropDown(rt::ui::DataWindow* grid, const char* column, const char* displayColumn, const QString& shown)
{
    if (!QApplication::activePopupWidget()) {
        for (QToolButton* arrow : grid->view()->viewport()->findChildren<QToolButton*>())
            if (arrow->isVisible())
                testsupport::mouseClick(arrow);
    }
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    auto* list = popup->findChild<QAbstractScrollArea*>();
    ASSERT_NE(list, nullptr);
    rt::dw::DataStore* child = grid->getChild(QString::fromUtf8(column));
    ASSERT_NE(child, nullptr);
    long row = 0;
    for (long r = 1; r <= child->rowCount() && row == 0; ++r)
        if (child->getItemString(r, QString::fromUtf8(displayColumn)) == shown)
            row = r;
    ASSERT_GT(row, 0) << shown.toStdString();
    rt::ui::DwPainter painter(child);
    painter.sync();
    const int y = painter.bandHeight(rt::ui::BandKind::Header) + painter.rowTop(row)
                  + painter.bandHeight(rt::ui::BandKind::Detail) / 2;
    testsupport::mouseClick(list->viewport(), QPoint(20, y));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Clicks the entry `shown` in the open list of the current code-table cell.
void pickFromList(rt::ui::DataWindow* grid, const QString& shown)
{
    QComboBox* combo = nullptr;
    for (QComboBox* c : grid->view()->viewport()->findChildren<QComboBox*>())
        if (c->isVisible())
            combo = c;
    ASSERT_NE(combo, nullptr);
    if (!combo->view()->isVisible())
        combo->showPopup();
    const int index = combo->findText(shown);
    ASSERT_GE(index, 0) << shown.toStdString();
    QAbstractItemView* view = combo->view();
    const QRect at = view->visualRect(view->model()->index(index, 0));
    testsupport::mouseClick(view->viewport(), at.center());
    QApplication::processEvents();
}

class DwSvrFilter : public dwsvrtest::DwSvrTest {
protected:
    QStringList shownCodes() const
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << dw->getItemString(r, QStringLiteral("code"));
        return out;
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const testsupport::ShownMessage& m : messages())
            out << m.title + u'/' + m.text;
        return out;
    }
};

}  // namespace

TEST_F(DwSvrFilter, ConditionChosenInTheGridFiltersTheControlAndReadsBack)
{
    // The service goes on before the control takes the object it shows, as
    // a sheet may do it; the value list it filled for the former object (no
    // code table there) is not kept.
    dw->of_set_filtersvr(true);
    n_cst_dwsvr_filter* filter = dw->inv_filter;
    ASSERT_TRUE(filter && filter->ids_filter && filter->idw_colvaluechild);
    const long before = filter->of_insert();
    filter->ids_filter->setItem(before, QStringLiteral("colname"), QStringLiteral("code"));
    filter->qarn_dropdown(before, QStringLiteral("colvalue"));
    ASSERT_EQ(filter->idw_colvaluechild->rowCount(), 0);
    rt::dw::registerObjectSource(QStringLiteral("d_dwsvr_test_city_airport"), QString::fromUtf8(kCitiesByAirport));
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_dwsvr_test_city_airport")), 1);
    ASSERT_EQ(dw->retrieve(), 3);

    open([&](w_dwsvr* d) {
        u_tab_dwsvr* tab = d->tab_dwsvr;
        rt::ui::DataWindow* grid = tab->dw_filter;
        ASSERT_EQ(selectedPage(tab), QStringLiteral("tabpage_filter"));
        ASSERT_EQ(conditionRows(grid), QStringList{QStringLiteral("(||||)|")});

        clickCell(grid, 1, "colname");
        pickFromDropDown(grid, "colname", "ccolname", QStringLiteral("三字码"));
        clickCell(grid, 1, "oper");
        pickFromList(grid, QStringLiteral("等于"));
        // The value cell taking the focus fills its list from the column's
        // code table.
        clickCell(grid, 1, "colvalue");
        ASSERT_TRUE(tab->idw_filter_colvaluechild);
        EXPECT_EQ(tab->idw_filter_colvaluechild->rowCount(), 3);
        pickFromDropDown(grid, "colvalue", "dispvalues", QStringLiteral("虹桥机场"));
        EXPECT_EQ(conditionRows(grid), QStringList{QStringLiteral("(|code|=|SHA|)|")});

        click(tab->cb_filter_ok);
        EXPECT_EQ(shownCodes(), QStringList{QStringLiteral("SHA")});
        EXPECT_TRUE(rt::isValid(d)) << "the dialog stays open";
    });
    EXPECT_TRUE(messages().empty()) << shownTexts().join(u'\n').toStdString();
    EXPECT_EQ(shownCodes(), QStringList{QStringLiteral("SHA")});

    // The next opening reads the filter back, plus one new row; removing the
    // condition applies the empty filter and shows every row again.
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* tab = d->tab_dwsvr;
        rt::ui::DataWindow* grid = tab->dw_filter;
        EXPECT_EQ(conditionRows(grid), (QStringList{QStringLiteral("(|code|=|SHA|)|"), QStringLiteral("(||||)|")}));
        clickCell(grid, 1, "lkh");
        click(tab->cb_filter_delete);
        EXPECT_EQ(conditionRows(grid), QStringList{QStringLiteral("(||||)|")});
        click(tab->cb_filter_ok);
        QStringList codes = shownCodes();
        codes.sort();
        EXPECT_EQ(codes, (QStringList{QStringLiteral("CAN"), QStringLiteral("PEK"), QStringLiteral("SHA")}));
    });
    EXPECT_TRUE(messages().empty()) << shownTexts().join(u'\n').toStdString();
}

TEST_F(DwSvrFilter, VerifyLeavesTheControlAndRefusedInputStopsTheButtons)
{
    dw->of_set_filtersvr(true);
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* tab = d->tab_dwsvr;
        rt::ui::DataWindow* grid = tab->dw_filter;
        clickCell(grid, 1, "colname");
        pickFromDropDown(grid, "colname", "ccolname", QStringLiteral("城市"));
        clickCell(grid, 1, "oper");
        pickFromList(grid, QStringLiteral("包含"));
        clickCell(grid, 1, "colvalue");
        EXPECT_EQ(tab->idw_filter_colvaluechild->rowCount(), 0) << "a plain column offers no values";
        testsupport::keyClicks(QStringLiteral("上"));

        // A valid condition: 校验 says so and leaves the control alone.
        click(tab->cb_filter_verify);
        EXPECT_EQ(grid->getItemString(1, QStringLiteral("colvalue")), QStringLiteral("上"));
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("提示信息/校验成功！！")});
        EXPECT_EQ(dw->rowCount(), 3);

        // A bracket cell with another character is refused where it is typed
        // and again by 确定's acceptance, which then stops.
        clearMessages();
        clickCell(grid, 1, "rkh");
        testsupport::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(QStringLiteral(")x"));
        testsupport::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(grid->getColumnName(), QStringLiteral("rkh")) << "the cell keeps the focus";
        click(tab->cb_filter_ok);
        click(tab->cb_filter_verify);
        EXPECT_EQ(shownTexts(), (QStringList(3, QStringLiteral("错误信息/[右括号栏]只能输入 ) "))));
        EXPECT_EQ(dw->rowCount(), 3);
    });
}

TEST_F(DwSvrFilter, InsertAndDeleteRowsAndTheDeleteButton)
{
    dw->of_set_filtersvr(true);
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* tab = d->tab_dwsvr;
        rt::ui::DataWindow* grid = tab->dw_filter;
        u_cb* del = tab->cb_filter_delete;
        EXPECT_TRUE(del->isEnabled());

        // 插入 appends a bracketed row and leaves the current row.
        clickCell(grid, 1, "lkh");
        click(tab->cb_filter_insert);
        click(tab->cb_filter_insert);
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->getRow(), 1);
        EXPECT_EQ(grid->getItemString(3, QStringLiteral("lkh")), QStringLiteral("("));
        EXPECT_EQ(grid->getItemString(3, QStringLiteral("rkh")), QStringLiteral(")"));

        // 删除 takes the current row; the button goes off with the last row.
        grid->setItem(2, QStringLiteral("lkh"), QStringLiteral("(("));
        clickCell(grid, 3, "lkh");
        click(del);
        EXPECT_EQ(conditionRows(grid), (QStringList{QStringLiteral("(||||)|"), QStringLiteral("((||||)|")}));
        EXPECT_TRUE(del->isEnabled());
        // The deleted row took the current row with it: nothing to delete.
        click(del);
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_TRUE(del->isEnabled());
        clickCell(grid, 2, "lkh");
        click(del);
        clickCell(grid, 1, "lkh");
        click(del);
        EXPECT_EQ(grid->rowCount(), 0);
        EXPECT_FALSE(del->isEnabled());

        click(tab->cb_filter_insert);
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_TRUE(del->isEnabled());
    });
    EXPECT_TRUE(messages().empty());
}
