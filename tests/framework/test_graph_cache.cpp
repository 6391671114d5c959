// The graph and drop-down picture list box bases as placed, the graph's
// sort codes, and the DataWindow cache: registering, sharing into targets,
// refreshing and freeing entries, on both databases.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwcache.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/u_ddplb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_gr.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/windows.h"
#include "support/sheetfixture.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <gtest/gtest.h>

using rt::Value;
using namespace rt::ui;

namespace {

// Gives each test a window of its own, since the controls under test exist only as placed by
// createControl, which applies the start settings the tests read back.
class GraphBase : public ::testing::Test {
protected:
    void SetUp() override { w = rt::create<Window>(); }
    void TearDown() override
    {
        if (rt::isValid(w))
            rt::destroy(w);
    }
    // A QPointer turns null by itself when its object is deleted, so TearDown can ask whether the
    // window is still there before it destroys it.
    QPointer<Window> w;
};

// Reads the settings of a freshly placed u_gr with nothing set in between, so a changed default in
// the class shows up here. The checks go from the control itself through its named properties to
// the text attributes and axes.
TEST_F(GraphBase, PlacedGraphStartsWithTheFrameworkLook)
{
    auto* g = w->createControl<u_gr>(QStringLiteral("gr_1"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width(), 987);
    EXPECT_EQ(g->height(), 720);
    EXPECT_FALSE(g->isEnabled());
    EXPECT_EQ(g->title(), QStringLiteral("(None)"));
    EXPECT_EQ(g->graphType(), 6);
    EXPECT_EQ(g->legend(), 4);
    // The settings read back by name as well, as layouts and Describe see them.
    const std::vector<std::pair<const char*, QVariant>> props = {
        {"SeriesSort", 1}, {"CategorySort", 1}, {"Depth", 100},          {"Elevation", 20},
        {"Perspective", 2}, {"Rotation", -20},  {"Spacing", 100},        {"ShadeColor", qint64(6316128)},
        {"FocusRectangle", false}, {"BackColor", qint64(12632256)}, {"Border", true}, {"BorderStyle", 5},
    };
    for (const auto& [name, expected] : props)
        EXPECT_EQ(g->property(name), expected) << name;
    // Looks at the Qt view itself: the border settings must reach the widget that draws, not just
    // the stored properties.
    EXPECT_EQ(g->chartView()->frameShadow(), QFrame::Sunken);

    const GraphTextAttr& title = g->titleDispAttr();
    EXPECT_EQ(title.weight, 700);
    EXPECT_EQ(title.alignment, 1);
    EXPECT_EQ(title.faceName, QStringLiteral("Arial"));
    EXPECT_EQ(g->valuesAxis().labelDispAttr.escapement, 900);
    EXPECT_EQ(g->valuesAxis().dispAttr.alignment, 2);
    // Legend, series labels and pie labels keep the graph's own alignment.
    const GraphSpec plain;
    // Compared with a default-constructed GraphSpec instead of a number, so the check follows the
    // graph's own default if that changes.
    EXPECT_EQ(g->legendDispAttr().alignment, plain.legendDispAttr.alignment);
    EXPECT_EQ(g->seriesAxis().dispAttr.alignment, plain.series.dispAttr.alignment);
    EXPECT_EQ(g->pieDispAttr().displayExpression,
              QStringLiteral("if(seriescount > 1, series,string(percentofseries,\"0.00%\"))"));
    // The nine text blocks share a background and a format, whatever else differs between them. A
    // text block added to the graph has to be added to this list to be covered.
    for (const GraphTextAttr* a :
         {&g->titleDispAttr(), &g->legendDispAttr(), &g->pieDispAttr(), &g->categoryAxis().dispAttr,
          &g->categoryAxis().labelDispAttr, &g->valuesAxis().dispAttr, &g->valuesAxis().labelDispAttr,
          &g->seriesAxis().dispAttr, &g->seriesAxis().labelDispAttr}) {
        EXPECT_EQ(a->backColor, colors::Transparent);
        EXPECT_EQ(a->format, QStringLiteral("[General]"));
    }
    // The value axis is left out on purpose, as its origin line differs; the check after the loop
    // covers it.
    for (const GraphAxis* axis : {&g->categoryAxis(), &g->seriesAxis()}) {
        EXPECT_EQ(axis->label, QStringLiteral("(None)"));
        EXPECT_EQ(axis->majorGridLine, 5);
        EXPECT_EQ(axis->originLine, 5);
    }
    EXPECT_NE(g->valuesAxis().originLine, 5) << "the value axis keeps its origin line";
    EXPECT_TRUE(g->categoryAxis().shadeBackEdge);
}

// Categories and series are drawn in the order of their sort codes; the
// values move with their category, and the numbers stay those of adding.
TEST_F(GraphBase, SortCodesOrderTheDrawing)
{
    struct Case {
        int categorySort, seriesSort;
        QStringList categories, series;
    };
    // Categories are added as b, 中, a and series as y, x. Code 0 keeps that order, 1 sorts upwards
    // and 2 downwards. For the series, 0 and 2 both give y, x, so only the categories tell these
    // two codes apart here.
    const std::vector<Case> cases = {
        {0, 0, {"b", "中", "a"}, {"y", "x"}},
        {1, 1, {"a", "b", "中"}, {"x", "y"}},
        {2, 2, {"中", "b", "a"}, {"y", "x"}},
    };
    for (const Case& c : cases) {
        auto* g = w->createControl<Graph>(QStringLiteral("gr_%1").arg(c.categorySort));
        const int y = g->addSeries(QStringLiteral("y"));
        const int x = g->addSeries(QStringLiteral("x"));
        g->addData(y, 2, QStringLiteral("b"));
        g->addData(y, 3, QStringLiteral("中"));
        g->addData(y, 1, QStringLiteral("a"));
        // Series x gets a value for category a alone. Its places under b and 中 stay without data,
        // which is the case the NaN comparison below is for.
        g->addData(x, 10, QStringLiteral("a"));
        g->setCategorySort(c.categorySort);
        g->setSeriesSort(c.seriesSort);

        // Works on the graph's spec and gives the sorted one as a result; the graph keeps its own
        // numbering, which the loop below relies on to look up the expected values.
        const GraphSpec drawn = drawingOrder(g->spec());
        EXPECT_EQ(drawn.categories, c.categories) << c.categorySort;
        QStringList names;
        for (const GraphSeriesData& s : drawn.seriesData) {
            names << s.name;
            for (int i = 0; i < drawn.categories.size(); ++i) {
                // Goes back from the drawn place to the number given when adding, by name. With
                // code 1 the first drawn category is a, which was added third, and the value drawn
                // there for y must be 1.
                const int original = g->findCategory(drawn.categories[i]);
                const double expected = g->getData(g->findSeries(s.name), original);
                // A series may hold fewer values than there are categories; a place past its end
                // counts as no data.
                const double value = s.values.value(i, std::nan(""));
                // NaN never equals itself, so a missing value needs a test of its own beside the
                // plain comparison.
                EXPECT_TRUE(std::isnan(expected) ? std::isnan(value) : value == expected) << s.name.toStdString();
            }
        }
        EXPECT_EQ(names, c.series);
        // Number 1 is still b, the first one added, under each of the three sort codes.
        EXPECT_EQ(g->categoryName(1), QStringLiteral("b"));

        // The category axis lies along the bottom or up the side depending on the graph type, so
        // both directions are tried. value(0) gives null for an empty list, and the cast passes
        // that on.
        auto* axis = qobject_cast<QBarCategoryAxis*>(g->chart()->axes(Qt::Horizontal).value(0));
        if (!axis)
            axis = qobject_cast<QBarCategoryAxis*>(g->chart()->axes(Qt::Vertical).value(0));
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->categories(), c.categories);
    }
}

TEST_F(GraphBase, PlacedPictureListBoxOffersOneStockPicture)
{
    auto* l = w->createControl<u_ddplb>(QStringLiteral("ddplb_1"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->width(), 247);
    EXPECT_EQ(l->height(), 228);
    EXPECT_EQ(l->tabOrder(), 10);
    EXPECT_TRUE(l->vScrollBar());
    EXPECT_EQ(l->pictureNames(), QList<QString>{QStringLiteral("Custom039!")});
    EXPECT_EQ(l->pictureMaskColor(), colors::Transparent);
    EXPECT_EQ(l->faceName(), QString::fromUtf8(kDefaultFaceName));
}

// The argument low cuts the list from below: of CA, CZ and MU, the value CZ leaves two rows and A
// leaves all three. The row counts in the tests below rest on this.
const char* const kCodeYaml = R"(
name: d_cache_code
presentation: grid
table:
  select: SELECT code, name FROM cache_code WHERE code >= :low ORDER BY code
  arguments: [ { name: low, type: string } ]
columns:
  - { name: code, type: char(3), dbname: cache_code.code }
  - { name: name, type: char(20), dbname: cache_code.name }
)";

// Adds a small committed code table and an empty cache to the sheet fixture, whose transaction the
// cached entries retrieve through.
class DwCache : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        // The base comes first because exec and trans below belong to it.
        SheetTest::setUpFixture();
        rt::dw::registerObjectSource(QStringLiteral("d_cache_code"), QString::fromUtf8(kCodeYaml));
        exec(QStringLiteral("CREATE TABLE cache_code (code VARCHAR(3) PRIMARY KEY, name VARCHAR(20))"));
        for (const char* code : {"CA", "MU", "CZ"})
            exec(QStringLiteral("INSERT INTO cache_code (code, name) VALUES ('%1', 'n')").arg(QLatin1String(code)));
        // Ends the transaction of the inserts, so that a transaction found open after a
        // registration could only come from the cache's own read.
        ASSERT_COMMITS(trans());
        cache = rt::create<n_cst_dwcache>();
    }
    void TearDown() override
    {
        // The cache goes before the base fixture is taken down, while the transaction its entries
        // were given still exists.
        rt::destroy(cache);
        SheetTest::TearDown();
    }
    // Makes a datastore with the same data object as the cached entries but never retrieves it, so
    // rows seen in it can only have come through the cache.
    n_ds* target()
    {
        n_ds* ds = rt::create<n_ds>();
        EXPECT_EQ(ds->setDataObject(QStringLiteral("d_cache_code")), 1);
        targets.emplace_back(ds);
        return ds;
    }

    n_cst_dwcache* cache = nullptr;
    std::vector<QPointer<n_ds>> targets;
};

// Follows one entry through its whole life: registered, shared, refreshed, released by one target,
// then unregistered. The steps build on each other, so the row counts depend on their order.
TEST_F(DwCache, RegisterOnceShareIntoEveryKindOfTargetAndRefresh)
{
    ASSERT_TRUE(cache->of_cacheregister(QStringLiteral("codes"), QStringLiteral("d_cache_code"), &trans(),
                                        {Value(QStringLiteral("CZ"))}));
    ASSERT_EQ(cache->istr_dwcache.size(), 1u);
    n_ds* cached = cache->istr_dwcache[0].ds;
    EXPECT_EQ(cached->rowCount(), 2) << "CZ and MU";
    // The arguments are kept with the cached datastore, unused places being null; a refresh has no
    // arguments of its own and needs them.
    EXPECT_EQ(cached->iany_retrievearg[0].toString(), QStringLiteral("CZ"));
    EXPECT_TRUE(cached->iany_retrievearg[1].isNull());
    EXPECT_FALSE(trans().inTransaction()) << "the read ended";

    // A second registration under the name changes nothing.
    EXPECT_FALSE(cache->of_cacheregister(QStringLiteral("codes"), QStringLiteral("d_cache_code"), &trans()));
    EXPECT_EQ(cache->istr_dwcache.size(), 1u);
    EXPECT_EQ(cache->istr_dwcache[0].ds.data(), cached);

    // A datastore, a DataWindow control and a drop-down child all show the rows.
    n_ds* ds = target();
    auto* w = rt::create<Window>();
    auto* dw = w->createControl<u_dw>(QStringLiteral("dw_1"));
    dw->setDataObject(QStringLiteral("d_cache_code"));
    EXPECT_TRUE(cache->of_cacheget(QStringLiteral("codes"), ds));
    EXPECT_TRUE(cache->of_cacheget(QStringLiteral("codes"), dw));
    EXPECT_EQ(ds->rowCount(), 2);
    EXPECT_EQ(dw->rowCount(), 2);
    EXPECT_FALSE(cache->of_cacheget(QStringLiteral("Codes"), target())) << "names compare with case";
    EXPECT_FALSE(cache->of_cacheget(QStringLiteral("codes"), static_cast<rt::dw::DataStore*>(nullptr)));

    exec(QStringLiteral("INSERT INTO cache_code (code, name) VALUES ('ZH', 'n')"));
    ASSERT_COMMITS(trans());
    // The refresh runs with the stored CZ again: CZ, MU and the new ZH make three rows, while CA
    // stays out. The targets are not asked for again and still show the result.
    EXPECT_TRUE(cache->of_refresh(QStringLiteral("codes")));
    EXPECT_EQ(ds->rowCount(), 3) << "targets share the new rows";
    EXPECT_EQ(dw->rowCount(), 3);

    // Releasing one target empties that one only; the entry and its other targets keep their rows.
    EXPECT_TRUE(cache->of_cacheunget(dw));
    EXPECT_EQ(dw->rowCount(), 0);
    EXPECT_EQ(ds->rowCount(), 3);
    EXPECT_TRUE(cache->of_cacheunget(target())) << "a target that shared nothing";

    EXPECT_TRUE(cache->of_cacheunregister(QStringLiteral("codes")));
    // The slot stays in the list, marked as not valid, while its datastore is destroyed. Code that
    // walks istr_dwcache must therefore check is_valid before it uses ds.
    EXPECT_FALSE(cache->istr_dwcache[0].is_valid);
    EXPECT_FALSE(rt::isValid(cached));
    EXPECT_EQ(ds->rowCount(), 0) << "the sharing ended";
    EXPECT_FALSE(cache->of_cacheget(QStringLiteral("codes"), ds));
    EXPECT_FALSE(cache->of_refresh(QStringLiteral("codes")));
    EXPECT_FALSE(cache->of_cacheunregister(QStringLiteral("codes")));
    EXPECT_TRUE(cache->of_cacheunget(ds)) << "a former target";
    rt::destroy(w);
}

TEST_F(DwCache, RefusalsAndFreeSlots)
{
    // Ten retrieval arguments are the most an entry takes: ten are accepted below, eleven refused.
    const rt::Args ten(10, Value(QStringLiteral("A")));
    const rt::Args eleven(11, Value(QStringLiteral("A")));
    EXPECT_FALSE(cache->of_cacheregister(QStringLiteral("x"), QStringLiteral("d_cache_code"), &trans(), eleven));
    EXPECT_FALSE(cache->of_cacheregister(QString(), QStringLiteral("d_cache_code"), &trans()));
    EXPECT_FALSE(cache->of_cacheregister(QStringLiteral("x"), QString(), &trans()));
    EXPECT_FALSE(cache->of_cacheregister(QStringLiteral("x"), QStringLiteral("d_cache_code"), nullptr));
    EXPECT_TRUE(cache->istr_dwcache.empty()) << "nothing was created";

    EXPECT_TRUE(cache->of_cacheregister(QStringLiteral("a"), QStringLiteral("d_cache_code"), &trans(), ten));
    EXPECT_TRUE(cache->of_cacheregister(QStringLiteral("b"), QStringLiteral("d_cache_code"), &trans()));
    EXPECT_TRUE(cache->of_cacheregister(QStringLiteral("c"), QStringLiteral("d_cache_code"), &trans()));
    EXPECT_TRUE(cache->of_cacheunregister(QStringLiteral("b")));
    // The entries a, b and c fill places 0 to 2, and unregistering b frees place 1. The new d
    // moves in there, so the list stays at three and c keeps its index.
    EXPECT_TRUE(cache->of_cacheregister(QStringLiteral("d"), QStringLiteral("d_cache_code"), &trans()));
    ASSERT_EQ(cache->istr_dwcache.size(), 3u);
    EXPECT_EQ(cache->istr_dwcache[1].name, QStringLiteral("d"));
    EXPECT_TRUE(cache->istr_dwcache[1].is_valid);
    EXPECT_TRUE(cache->of_cacheregister(QString(), QStringLiteral("d_cache_code"), &trans()) == false);
    EXPECT_TRUE(cache->of_cacheregister(QStringLiteral(""), QStringLiteral("d_cache_code"), &trans()))
        << "an empty name is a name";
}

// An entry whose retrieve failed stays registered; a refresh retrieves it.
TEST_F(DwCache, FailedRetrieveIsRegisteredAndRefreshedLater)
{
    // This transaction is never connected, so the retrieve at registration fails. The registration
    // still returns true: its result speaks for the entry, not for its rows.
    n_tr* off = rt::create<n_tr>();
    ASSERT_TRUE(cache->of_cacheregister(QStringLiteral("codes"), QStringLiteral("d_cache_code"), off,
                                        {Value(QStringLiteral("A"))}));
    n_ds* cached = cache->istr_dwcache[0].ds;
    EXPECT_EQ(cached->rowCount(), 0);
    // Gives the cached datastore a working transaction; the refresh then retrieves with the A
    // stored at registration, and all three codes pass it.
    cached->of_settransobject(&trans());
    EXPECT_TRUE(cache->of_refresh(QStringLiteral("codes")));
    EXPECT_EQ(cached->rowCount(), 3);
    rt::destroy(off);
}

}  // namespace
