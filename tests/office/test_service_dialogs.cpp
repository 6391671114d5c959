// The service dialog ("服务 ...") of every sheet that offers it: each sheet
// of the catalogue opened from the main window as its menu opens it, every
// page of its tabs shown, and for each of its grids whose pop-up menu offers
// 服务 (u_dw::of_is_havesvr) the dialog opened as that entry opens it. Its
// pages list the grid's columns as the sheet shows them: 显示列选择 and
// 组合查询 every shown column in column order, 排序 every shown column in
// its two lists; a column the grid keeps hidden (a helper column) on none of
// them. The sheets set their DataWindow object after the services are on,
// when they open, so the services read the columns then.
#include "office_fixture.h"

#include "support/layoutcheck.h"

#include "framework-ext/u_tab_dwsvr.h"
#include "framework-ext/w_dwsvr.h"
#include "runtime/ui/tabs.h"

#include <QSet>

namespace {

using testsupport::settle;

// The grid's columns as it shows them: in column order, every column whose
// width is above 0 and that is not hidden.
QStringList shownColumns(u_dw* dw)
{
    QStringList out;
    const int count = dw->describe(QStringLiteral("DataWindow.Column.Count")).toInt();
    for (int n = 1; n <= count; ++n) {
        const QString col = QStringLiteral("#%1.").arg(n);
        if (dw->describe(col + QStringLiteral("visible")) != QLatin1String("0")
            && dw->describe(col + QStringLiteral("width")).toLong() > 0)
            out << dw->describe(col + QStringLiteral("Name"));
    }
    return out;
}

// The column names a list holds (its "colname"), in its order.
template <class List> QStringList names(List* list)
{
    QStringList out;
    for (long r = 1; list && r <= list->rowCount(); ++r)
        out << list->getItemString(r, QStringLiteral("colname"));
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The grids of a window, every page of its tabs shown in turn first (a
// page may build its controls when first shown), the first page put back.
void collectGrids(rt::ui::Visual* v, QList<u_dw*>& out)
{
    for (rt::ui::Visual* c : v->controls()) {
        if (auto* dw = qobject_cast<u_dw*>(c); dw && !out.contains(dw))
            out << dw;
        if (auto* tab = qobject_cast<rt::ui::Tab*>(c)) {
            const int selected = tab->selectedTab();
            for (int i = 1; i <= tab->pageCount(); ++i) {
                tab->selectTab(i);
                settle();
                collectGrids(tab->page(i), out);
            }
            if (selected > 0)
                tab->selectTab(selected);
            continue;
        }
        collectGrids(c, out);
    }
}

class ServiceDialogs : public testsupport::SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    }

    // The dialog opened on the grid as 服务 ... opens it, its pages checked
    // against what the grid shows, then closed as its title bar does.
    void checkDialog(u_dw* dw, const QString& where)
    {
        const QStringList shown = shownColumns(dw);
        ASSERT_FALSE(shown.isEmpty()) << qPrintable(where) << ": the grid shows no column";
        openResponse<w_dwsvr>(QStringLiteral("w_dwsvr"), dw, [&](w_dwsvr* d) {
            ASSERT_TRUE(d && d->tab_dwsvr);
            u_tab_dwsvr* t = d->tab_dwsvr;
            EXPECT_EQ(t->tabpage_1->isVisible(), dw->of_is_colselectsvr()) << qPrintable(where);
            if (dw->of_is_colselectsvr())
                EXPECT_EQ(names(t->dw_colselect), shown) << qPrintable(where) << " 显示列选择";
            if (dw->of_is_filtersvr())
                EXPECT_EQ(names(t->idw_filter_colnamechild.data()), shown) << qPrintable(where) << " 组合查询";
            if (dw->of_is_sortsvr())
                EXPECT_EQ(sorted(names(t->dw_source) + names(t->dw_sort)), sorted(shown))
                    << qPrintable(where) << " 排序";
            const QString sheet = dw->window()->className();
            if ((sheet == QLatin1String("w_wh_bmb") || sheet == QLatin1String("w_wh_airlines"))
                && dw->objectName() == QLatin1String("dw_1"))
                testsupport::screenshot(d, QStringLiteral("service-dialog-%1.png").arg(sheet));
        });
        clearMessages();
    }
};

TEST_F(ServiceDialogs, EverySheetsDialogListsItsShownColumnsAndNoHiddenOne)
{
    const QStringList sheets = catalogueSheets();
    ASSERT_GE(sheets.size(), 37);

    QSet<QString> offering;   // sheets with a grid that offers 服务
    int hidden = 0;           // grids with a hidden column, checked not listed
    for (const QString& name : sheets) {
        SCOPED_TRACE(qPrintable(name));
        rt::ui::Window* w = openFromCatalogue(name);
        ASSERT_TRUE(w) << "did not open";
        QList<u_dw*> grids;
        collectGrids(w, grids);
        for (u_dw* dw : grids) {
            if (!dw->of_is_havesvr())
                continue;
            offering << name;
            const int count = dw->describe(QStringLiteral("DataWindow.Column.Count")).toInt();
            if (shownColumns(dw).size() < count)
                ++hidden;
            checkDialog(dw, name + QLatin1Char('.') + dw->objectName() + QLatin1Char(' ') + dw->dataObject());
        }
        EXPECT_EQ(rt::ui::close(w), 1);
        clearMessages();
        settle();
    }
    // The code sheets whose services went on before their object was set,
    // and the airline sheet, whose list holds a hidden helper column.
    for (const char* sheet : {"w_wh_bmb", "w_wh_co_type", "w_wh_card_type", "w_wh_payment", "w_wh_settlement",
                              "w_city_area", "w_wh_airlines"})
        EXPECT_TRUE(offering.contains(QString::fromLatin1(sheet))) << sheet;
    EXPECT_GT(hidden, 0);
}

}  // namespace
