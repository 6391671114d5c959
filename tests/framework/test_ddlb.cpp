// The framework's drop-down list box on a real window with real key events:
// type-ahead (GBK byte positions, Backspace and Delete, switched off),
// selection by number and by text, re-selection on leaving the field, and
// its filler: items from a datastore column after the items already there,
// any column of the row behind an item, a sorting list, the filler's life.
// The horizontal splitter bar: its drag rule and real mouse drags within
// its limits.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_horz.h"
#include "framework-ext/u_sle.h"
#include "framework/app/qarn_globals.h"
#include "runtime/ui/windows.h"
#include "support/fixture.h"
#include "support/uidriver.h"

#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

using testsupport::settle;

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A business list box that extends selectionchanged: records each number it
// is raised with, then runs the framework's script.
class RecordingDdlb : public u_ddlb {
    Q_OBJECT
public:
    using u_ddlb::u_ddlb;
    qint32 selectionchanged(int index) override
    {
        raised << index;
        return u_ddlb::selectionchanged(index);
    }
    QList<int> raised;
};

// A window with a list box that allows typing and a text field to leave it
// for; a manager with its base service off.
class DdlbTest : public testsupport::Fixture {
protected:
    void setUpFixture() override
    {
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(gnv_app);
        w = rt::create<Window>();
        w->setSize(3000, 2000);
        ddlb = w->createControl<RecordingDdlb>(QStringLiteral("ddlb_stock"));
        ASSERT_TRUE(ddlb);
        ddlb->setAllowEdit(true);
        ddlb->setSorted(false);
        ddlb->move(100, 100);
        other = w->createControl<u_sle>(QStringLiteral("sle_other"));
        other->move(100, 600);
        ds = rt::create<n_ds>();
        ASSERT_EQ(ds->setDataObject(QStringLiteral("d_fw_ddlb_stock")), 1);
    }
    void TearDown() override
    {
        if (rt::isValid(ds))
            rt::destroy(ds);
        if (rt::isValid(w) && close(w) != 1 && rt::isValid(w))
            rt::destroy(w.data());   // never opened
        if (gnv_app)
            rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }
    void show()
    {
        ASSERT_EQ(open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()->window()));
        focusList();
    }
    void focusList()
    {
        ddlb->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ddlb->lineEdit()->hasFocus(); }, 2000));
    }
    void leave()
    {
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 2000));
    }
    // Real keys; a character without a key of its own (Chinese) comes as an
    // input method delivers it, an unnamed key carrying only its text.
    void type(const QString& keys) { testsupport::keyClicks(ddlb->lineEdit(), keys); }
    void press(Qt::Key key) { testsupport::keyClick(ddlb->lineEdit(), key); }
    // The edit field: text, selection start and length in GBK bytes.
    void expectEdit(const QString& text, int start, int length)
    {
        EXPECT_EQ(ddlb->text(), text);
        EXPECT_EQ(ddlb->selectedStart(), start);
        EXPECT_EQ(ddlb->selectedLength(), length);
    }
    void addRow(const char* code, const char* view, QDate since, const char* fare)
    {
        const long row = ds->insertRow(0);
        ds->setItem(row, QStringLiteral("air_code3"), Value(u(code)));
        ds->setItem(row, QStringLiteral("view"), Value(u(view)));
        ds->setItem(row, QStringLiteral("since"), Value(since));
        ds->setItem(row, QStringLiteral("fare"), Value(*rt::Decimal::parse(fare)));
    }
    void fill()
    {
        ddlb->of_set_datastoreinsertsvr(true);
        ddlb->of_init_datastoreinsertsvr(ds, QStringLiteral("view"));
    }
    Value key(int item) { return ddlb->inv_datastoreinsert->of_get_dsanyvalue(QStringLiteral("air_code3"), item); }

    QPointer<Window> w;
    RecordingDdlb* ddlb = nullptr;
    u_sle* other = nullptr;
    n_ds* ds = nullptr;
};

class DdlbTypeAheadTest : public DdlbTest {
protected:
    void setUpFixture() override
    {
        DdlbTest::setUpFixture();
        for (const char* item : {"999 本票", "781 东航", "784 南航", "南方航空", "CA 国航"})
            ddlb->addItem(u(item));
        ddlb->of_set_searchsvr(true);
        show();
        // Start from an empty field with nothing chosen.
        ddlb->of_selectitem(0);
    }
};

}  // namespace

TEST_F(DdlbTypeAheadTest, CompletesToTheFirstItemAndSelectsTheTailInGbkBytes)
{
    ASSERT_TRUE(ddlb->of_is_searchsvr());
    type(QStringLiteral("78"));
    // "7" completes to item 2; "8" replaces the completed tail and completes again.
    expectEdit(u("781 东航"), 3, 6);
    EXPECT_EQ(ddlb->selectedText(), u("1 东航"));
    EXPECT_EQ(ddlb->raised, (QList<int>{2, 2}));
    EXPECT_EQ(ddlb->of_get_currentindex(), 2);
    EXPECT_EQ(ddlb->selectedIndex(), 0);   // the list itself is not asked to choose

    type(QStringLiteral("4"));   // over the selected tail: "784"
    expectEdit(u("784 南航"), 4, 5);
    EXPECT_EQ(ddlb->of_get_currentindex(), 3);

    // A Chinese character counts two bytes: the tail starts at byte 3.
    ddlb->lineEdit()->selectAll();
    type(u("南"));
    expectEdit(u("南方航空"), 3, 6);
    EXPECT_EQ(ddlb->selectedText(), u("方航空"));
    EXPECT_EQ(ddlb->of_get_currentindex(), 4);

    // The whole text of an item: caret at the end, nothing selected, the
    // event still raised. Letter case is the list's: "ca" finds "CA".
    ddlb->lineEdit()->selectAll();
    type(u("ca 国航"));
    expectEdit(u("CA 国航"), 8, 0);
    EXPECT_EQ(ddlb->raised.last(), 5);
    EXPECT_EQ(ddlb->of_get_currentindex(), 5);
}

TEST_F(DdlbTypeAheadTest, BackspaceDeleteAndEmptyingCompleteNothing)
{
    type(QStringLiteral("78"));
    ASSERT_EQ(ddlb->text(), u("781 东航"));
    const int raised = int(ddlb->raised.size());

    press(Qt::Key_Backspace);   // removes the completed tail only
    expectEdit(QStringLiteral("78"), 3, 0);
    press(Qt::Key_Backspace);
    expectEdit(QStringLiteral("7"), 2, 0);
    press(Qt::Key_Home);
    press(Qt::Key_Delete);
    expectEdit(QString(), 1, 0);
    EXPECT_EQ(ddlb->raised.size(), raised);
    EXPECT_EQ(ddlb->of_get_currentindex(), 2);   // unchanged until something selects

    // A text that begins no item changes nothing while typing...
    type(QStringLiteral("x"));
    EXPECT_EQ(ddlb->text(), QStringLiteral("x"));
    EXPECT_EQ(ddlb->of_get_currentindex(), 2);
    // ...and leaves no current item once the field is left.
    leave();
    EXPECT_EQ(ddlb->of_get_currentindex(), 0);
}

TEST_F(DdlbTypeAheadTest, SwitchedOffTypingCompletesNothingButLeavingReselects)
{
    ddlb->of_set_searchsvr(false);
    type(QStringLiteral("78"));
    expectEdit(QStringLiteral("78"), 3, 0);
    EXPECT_TRUE(ddlb->raised.isEmpty());
    EXPECT_EQ(ddlb->of_get_currentindex(), 0);
    leave();
    EXPECT_EQ(ddlb->of_get_currentindex(), 2);
    EXPECT_EQ(ddlb->selectedIndex(), 2);

    // Enter in the field re-selects by its text too.
    focusList();
    ddlb->lineEdit()->selectAll();
    type(u("南"));
    press(Qt::Key_Return);
    EXPECT_EQ(ddlb->of_get_currentindex(), 4);
}

TEST_F(DdlbTypeAheadTest, SelectsByNumberAndByStartingText)
{
    const struct {
        const char* what;
        const char* text;   // nullptr: select by number
        int number;
        int result;
        int current;
    } cases[] = {
        {"a number", nullptr, 3, 3, 3},
        {"0 clears", nullptr, 0, 0, 0},
        {"past the end", nullptr, 9, -1, 0},
        {"a start of text", "78", 0, 2, 2},
        {"after an item", "78", 2, 3, 3},
        {"letter case is the list's", "ca", 0, 5, 5},
        {"nothing after the last match", "78", 3, 0, 0},
        {"no item begins so", "000", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ddlb->of_selectitem(1);
        const int result = c.text ? ddlb->of_selectitem(u(c.text), c.number) : ddlb->of_selectitem(c.number);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ddlb->of_get_currentindex(), c.current);
    }
    ddlb->of_selectitem(4);
    EXPECT_EQ(ddlb->text(), u("南方航空"));
    EXPECT_TRUE(ddlb->raised.isEmpty());   // selection by code raises nothing
}

TEST_F(DdlbTest, FillsAfterTheItemsThereAndGivesAnyColumnOfTheRowBehind)
{
    ddlb->addItem(u("全部"));
    ddlb->addItem(u("其他"));
    addRow("999", "999 本票", QDate(2024, 1, 31), "10.50");
    addRow("781", "781 东航", QDate(2023, 12, 1), "0");
    addRow("000", "000 过滤", QDate(2024, 1, 1), "1");
    addRow("784", "784 南航", QDate(2024, 2, 29), "1200");
    ASSERT_EQ(ds->setFilter(QStringLiteral("air_code3 <> \"000\"")), 1);
    ASSERT_EQ(ds->filter(), 1);   // a filtered row is not copied
    fill();
    ASSERT_TRUE(ddlb->of_is_datastoreinsertsvr());
    EXPECT_EQ(ddlb->inv_datastoreinsert->il_firstindex, 2);
    ASSERT_EQ(ddlb->totalItems(), 5);
    EXPECT_EQ(ddlb->itemText(3), u("999 本票"));
    EXPECT_EQ(ddlb->itemText(5), u("784 南航"));
    EXPECT_EQ(ddlb->selectedIndex(), 0);   // filling chooses nothing
    EXPECT_TRUE(gnv_app->of_is_basesvr());   // switched on and left on

    // The copy is the filler's own: the caller's datastore may go.
    rt::destroy(ds);
    EXPECT_EQ(key(3).toString(), u("999"));
    EXPECT_EQ(key(5).toString(), u("784"));
    auto* filler = ddlb->inv_datastoreinsert.data();
    EXPECT_EQ(filler->of_get_dsanyvalue(QStringLiteral("since"), 4).toDate(), QDate(2023, 12, 1));
    EXPECT_EQ(filler->of_get_dsanyvalue(QStringLiteral("fare"), 5).toDecimal().toString(), QStringLiteral("1200"));
    for (int item : {0, 1, 2, 6, -1})
        EXPECT_TRUE(key(item).isNull()) << item;
    EXPECT_TRUE(filler->of_get_dsanyvalue(QStringLiteral("nosuch"), 3).isNull());

    // Chosen through the current index, as the sheets read it.
    ddlb->of_set_searchsvr(true);
    show();
    type(QStringLiteral("78"));
    EXPECT_EQ(key(ddlb->of_get_currentindex()).toString(), u("781"));
    ddlb->of_selectitem(0);
    EXPECT_TRUE(key(ddlb->of_get_currentindex()).isNull());

    // A second fill appends; the first fill's items then lead nowhere.
    ds = rt::create<n_ds>();
    ds->setDataObject(QStringLiteral("d_fw_ddlb_stock"));
    addRow("CA", "CA 国航", QDate(2024, 3, 1), "5");
    ddlb->of_init_datastoreinsertsvr(ds, QStringLiteral("since"));
    ASSERT_EQ(ddlb->totalItems(), 6);
    EXPECT_EQ(ddlb->itemText(6), QStringLiteral("2024/03/01"));   // a date as the base service writes it
    EXPECT_EQ(key(6).toString(), u("CA"));
    EXPECT_TRUE(key(3).isNull());
}

TEST_F(DdlbTest, ASortingListKeepsEachItemOnItsOwnRow)
{
    // Items already there, and texts whose order differs between the list
    // (letter case ignored) and the datastore's sort (GBK bytes).
    ddlb->setSorted(true);
    ddlb->addItem(u("中"));
    ddlb->addItem(QStringLiteral("m"));
    const char* rows[][2] = {{"Z1", "b-x"}, {"Z2", "B-y"}, {"Z3", "a"}, {"Z4", "北京"}, {"Z5", "阿克苏"}};
    for (const auto& r : rows)
        addRow(r[0], r[1], QDate(2024, 1, 1), "1");
    fill();
    ASSERT_EQ(ddlb->totalItems(), 7);
    for (const auto& r : rows) {
        const int item = ddlb->findItem(u(r[1]), 0);
        ASSERT_GE(item, 1) << r[1];
        EXPECT_EQ(key(item).toString(), u(r[0])) << r[1];
    }
    EXPECT_TRUE(key(ddlb->findItem(u("中"), 0)).isNull());
    EXPECT_TRUE(key(ddlb->findItem(QStringLiteral("m"), 0)).isNull());

    // Items the sheet adds later move the filled ones; each still finds its row.
    ddlb->addItem(QStringLiteral("0"));
    ddlb->deleteItem(ddlb->findItem(u("中"), 0));
    EXPECT_EQ(key(ddlb->findItem(QStringLiteral("B-y"), 0)).toString(), u("Z2"));

    // Type-ahead over the sorted list reads the right key.
    ddlb->of_set_searchsvr(true);
    show();
    type(u("北"));
    EXPECT_EQ(ddlb->text(), u("北京"));
    EXPECT_EQ(key(ddlb->of_get_currentindex()).toString(), u("Z4"));
}

TEST_F(DdlbTest, EmptyDatastoreOrNoManagerAddsNothing)
{
    fill();
    EXPECT_EQ(ddlb->totalItems(), 0);
    EXPECT_TRUE(key(1).isNull());

    addRow("999", "999 本票", QDate(2024, 1, 31), "1");
    rt::destroy(gnv_app.data());
    gnv_app = nullptr;
    ddlb->of_init_datastoreinsertsvr(ds, QStringLiteral("view"));
    EXPECT_EQ(ddlb->totalItems(), 0);
    EXPECT_TRUE(key(1).isNull());
    // Nothing happens without a datastore either.
    ddlb->of_init_datastoreinsertsvr(nullptr, QStringLiteral("view"));
    EXPECT_EQ(ddlb->totalItems(), 0);
}

TEST_F(DdlbTest, TheListBoxOwnsItsFiller)
{
    EXPECT_FALSE(ddlb->of_is_datastoreinsertsvr());
    addRow("999", "999 本票", QDate(2024, 1, 31), "1");
    ddlb->of_init_datastoreinsertsvr(ds, QStringLiteral("view"));   // off: nothing
    EXPECT_EQ(ddlb->totalItems(), 0);

    fill();
    QPointer<n_cst_ddlbsvr_datastoreinsert> filler = ddlb->inv_datastoreinsert;
    ASSERT_TRUE(filler);
    EXPECT_EQ(filler->className(), QStringLiteral("n_cst_ddlbsvr_datastoreinsert"));
    ddlb->of_set_datastoreinsertsvr(true);   // the same filler, with its copy
    EXPECT_EQ(ddlb->inv_datastoreinsert.data(), filler.data());
    EXPECT_EQ(key(1).toString(), u("999"));

    QPointer<rt::dw::DataStore> copy = filler->ids_parent;
    ASSERT_TRUE(copy);
    ddlb->of_set_datastoreinsertsvr(false);
    EXPECT_FALSE(filler);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(ddlb->of_is_datastoreinsertsvr());
    EXPECT_EQ(ddlb->totalItems(), 1);   // the items stay

    fill();
    filler = ddlb->inv_datastoreinsert;
    copy = filler->ids_parent;
    rt::destroy(ddlb);
    EXPECT_FALSE(filler);
    EXPECT_FALSE(copy);
}

// Horizontal splitter bar --------------------------------------------------------------

namespace {

constexpr qint64 kRestColor = 79741120;
constexpr qint64 kPressedColor = 10789024;

class HorzSplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = rt::create<Window>();
        w->setSize(3000, 2400);
        horz = w->createControl<u_horz>(QStringLiteral("st_horz"));
        ASSERT_TRUE(horz);
        ASSERT_EQ(open(w), 1);
        settle();
    }
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
    }
    // A mouse move to `p` of the bar (pixels) with the buttons pressed and
    // these keys held.
    void moveTo(QPoint p, Qt::KeyboardModifiers keys = {}) { testsupport::mouseMove(horz->widget(), p, keys); }
    // Where a drag step at pixel row `py` puts a bar now at `y`.
    int dragged(int y, int py) const { return int(std::trunc(y + pixelsToUnitsY(py) - horz->height() * 0.5)); }

    QPointer<Window> w;
    u_horz* horz = nullptr;
};

}  // namespace

TEST_F(HorzSplitterTest, DragStepCentresOnThePointerWithinTheLimits)
{
    EXPECT_EQ(horz->width(), 1810);
    EXPECT_EQ(horz->height(), 16);
    EXPECT_EQ(horz->backColor(), kRestColor);
    EXPECT_EQ(horz->pointer(), QStringLiteral("SizeNS!"));
    EXPECT_TRUE(horz->isEnabled());
    EXPECT_EQ(horz->text(), QString());

    struct Case {
        const char* what;
        int y, height, top, bottom;
        quint32 flags;
        int ypos, expected;
    };
    const Case cases[] = {
        {"999.5 cut toward zero", 1000, 15, 0, 0, 1, 7, 999},
        {"below 0 raised to the top limit 0", 0, 16, 0, 0, 1, 3, 0},
        {"a negative top limit", 0, 16, -100, 0, 1, 3, -5},
        {"top stop", 800, 16, 400, 1200, 1, -1000, 400},
        {"bottom stop", 800, 16, 400, 1200, 1, 1000, 1200},
        {"bottom limit 0 is none", 800, 16, 0, 0, 1, 5000, 5792},
        {"reversed limits end at the bottom one", 800, 16, 500, 300, 1, 0, 300},
        {"two buttons", 800, 16, 0, 0, 3, 200, 800},
        {"left and Shift", 800, 16, 0, 0, 5, 200, 800},
        {"left and Ctrl", 800, 16, 0, 0, 9, 200, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        horz->setY(c.y);
        horz->setHeight(c.height);
        horz->of_set_limit(c.top, c.bottom);
        horz->triggerEvent(QStringLiteral("qarn_mousemove"),
                           {Value::ulong(c.flags), Value::integer(0), Value::integer(qint16(c.ypos))});
        EXPECT_EQ(horz->of_get_y(), c.expected);
        EXPECT_EQ(horz->x(), 0);
    }
    horz->of_set_limit(-3, -7);   // stored as given
    EXPECT_EQ(horz->of_get_toplimit(), -3);
    EXPECT_EQ(horz->of_get_bottomlimit(), -7);
}

TEST_F(HorzSplitterTest, RealDragsStayWithinTheLimits)
{
    horz->setY(1000);
    horz->of_set_limit(600, 1400);
    const QPoint grip(40, 3);
    testsupport::mousePress(horz->widget(), grip);
    EXPECT_EQ(horz->backColor(), kPressedColor);

    moveTo(grip + QPoint(0, 20));
    const int first = dragged(1000, grip.y() + 20);
    EXPECT_EQ(horz->y(), first);
    moveTo(QPoint(40, 2));   // relative to the bar where it now is
    EXPECT_EQ(horz->y(), dragged(first, 2));

    moveTo(QPoint(40, unitsToPixelsY(2000)));
    EXPECT_EQ(horz->y(), 1400);
    moveTo(QPoint(40, -unitsToPixelsY(2000)));
    EXPECT_EQ(horz->y(), 600);
    testsupport::mouseRelease(horz->widget(), QPoint(40, 3));
    EXPECT_EQ(horz->backColor(), kRestColor);

    // Without a bottom limit the bar goes down freely and stops at the top one.
    horz->of_set_limit(0, 0);
    testsupport::mousePress(horz->widget(), grip);
    moveTo(QPoint(40, unitsToPixelsY(1500)));
    EXPECT_GT(horz->y(), 2000);
    moveTo(QPoint(40, -unitsToPixelsY(5000)));
    EXPECT_EQ(horz->y(), 0);
    testsupport::mouseRelease(horz->widget(), grip);
}

TEST_F(HorzSplitterTest, ModifiersOrTwoButtonsDoNotMoveButColoursFollow)
{
    horz->of_set_bkcolor(255, 65280);
    EXPECT_EQ(horz->backColor(), 255);   // at once, not pressed
    horz->setY(1000);
    testsupport::mousePress(horz->widget(), QPoint(40, 3), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(horz->backColor(), 65280);
    moveTo(QPoint(40, 60), Qt::ShiftModifier);
    moveTo(QPoint(40, 61), Qt::ControlModifier);
    testsupport::mousePress(horz->widget(), QPoint(40, 61), Qt::RightButton);
    moveTo(QPoint(40, 62));
    testsupport::mouseRelease(horz->widget(), QPoint(40, 62), Qt::RightButton);
    EXPECT_EQ(horz->y(), 1000);
    testsupport::mouseRelease(horz->widget(), QPoint(40, 62), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(horz->backColor(), 255);
    moveTo(QPoint(40, 63));  // no button held
    EXPECT_EQ(horz->y(), 1000);
}

#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"
#include "test_ddlb.moc"
