// The navigation bar's items, groups and layouts, and its pop-up menu.
#include "framework-ext/m_outlookbar_menu.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework/base/qarn_base.h"
#include "framework/dwservices/qarn_dwsvr.h"
#include "runtime/dw/objectregistry.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using rt::Value;

namespace {

// The bar with its protected state in reach.
class TestBar : public u_dw_outlookbar {
public:
    using u_dw_outlookbar::ib_largeicons;
    using u_dw_outlookbar::ii_groupsontop;
    using u_dw_outlookbar::is_currentgroup;
};

// A null that still has the string type, so the checks below can treat it apart from blank text: a
// null window name is refused where an empty one is accepted.
const Value kNull = Value::null(rt::Type::String);

// Each test gets a bar of its own with no frame around it, so the store, the item numbers and the
// icon size start afresh. The expected numbers in the tests rely on that.
class OutlookBar : public ::testing::Test {
protected:
    void SetUp() override { bar = rt::create<TestBar>(); }
    void TearDown() override
    {
        // The hook goes first because tests install lambdas that hold their local lists by
        // reference. Those lists are gone by now, and a box raised while the bar is destroyed must
        // not reach them.
        qarn_set_messagebox_hook({});
        // The pop-up menu test destroys the bar itself and leaves this pointer set, hence the
        // check before destroying.
        if (rt::isValid(bar))
            rt::destroy(bar);
    }

    // Several properties separated by spaces come back as one string, one answer per line in the
    // order asked. An object that does not exist answers "!".
    QString d(const QString& properties) const { return bar->describe(properties); }
    // Rows count from 1. Number columns are read as text too, so the tests compare them with
    // strings such as "1".
    QStringList column(n_ds* ds, const char* name) const
    {
        QStringList out;
        for (long r = 1; r <= ds->rowCount(); ++r)
            out << ds->getItemString(r, QString::fromUtf8(name));
        return out;
    }
    // Reads the bar's own rows, which hold only the open group's items. The full set of all groups
    // is in ids_data, which column() is used for.
    QStringList shown() const
    {
        QStringList out;
        for (long r = 1; r <= bar->rowCount(); ++r)
            out << bar->getItemString(r, QStringLiteral("icontext"));
        return out;
    }
    // Groups A (items 1 and 3), B (item 2) and C (two group-only rows).
    void addThreeGroups()
    {
        // A failed ASSERT leaves only this helper, and the calling test runs on. B is added
        // between the two items of A so that the order of addition differs from the order by
        // group.
        ASSERT_EQ(bar->of_additem(Value("A"), Value("a1"), Value("a.png"), Value("w_a1")), 1);
        ASSERT_EQ(bar->of_additem(Value("B"), Value("b1"), Value("b.png"), Value("w_b1"), Value(qint16(2))), 1);
        ASSERT_EQ(bar->of_additem(Value("A"), Value("a2"), Value("a.png"), Value("w_a2"), Value(qint16(3)),
                                  Value("p")),
                  1);
        // A group-only call adds a row even when the group is already there, but the row gets no
        // item number: its iconid is 0.
        ASSERT_EQ(bar->of_additem(Value("C")), 1);
        ASSERT_EQ(bar->of_additem(Value("C")), 1);
    }

    TestBar* bar = nullptr;
};

// The result names the first argument refused: -1 group, -2 caption, -3 picture. A blank group
// together with a blank caption therefore gives -1. A null window gives -5 with four or five
// arguments but -4 with six.
TEST_F(OutlookBar, AddingChecksItsArgumentsInOrder)
{
    struct Case {
        const char* what;
        // A call per case rather than a list of arguments, since the number of arguments passed is
        // part of what is checked.
        std::function<qint16(TestBar*)> add;
        qint16 result;
    };
    const Value g("G"), c("cap"), p("p.png"), w("w_x");
    const Case cases[] = {
        {"group only, null", [](TestBar* b) { return b->of_additem(kNull); }, -1},
        {"group only, spaces", [](TestBar* b) { return b->of_additem(Value("   ")); }, -1},
        {"blank group before blank caption", [&](TestBar* b) { return b->of_additem(Value(" "), Value(" "), p, w); }, -1},
        {"caption of spaces", [&](TestBar* b) { return b->of_additem(g, Value("   "), p, w); }, -2},
        {"null caption", [&](TestBar* b) { return b->of_additem(g, kNull, p, w, Value(qint16(1))); }, -2},
        {"blank picture", [&](TestBar* b) { return b->of_additem(g, c, Value(""), w); }, -3},
        {"null window, four", [&](TestBar* b) { return b->of_additem(g, c, p, kNull); }, -5},
        {"null window, five", [&](TestBar* b) { return b->of_additem(g, c, p, kNull, Value(qint16(2))); }, -5},
        {"null window, six", [&](TestBar* b) { return b->of_additem(g, c, p, kNull, Value(qint16(2)), Value("")); }, -4},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.add(bar), k.result) << k.what;
    // A refused call must leave no trace, neither a row in the store nor an entry in the list of
    // window names.
    EXPECT_EQ(bar->ids_data->rowCount(), 0);
    EXPECT_TRUE(bar->is_wname.isEmpty());

    // Only spaces are blank; an empty window name is accepted.
    EXPECT_EQ(bar->of_additem(g, Value("\t"), p, Value("")), 1);
    // The refused calls above used up no item number, so the first accepted item is 1.
    EXPECT_EQ(bar->of_get_iconid(QString()), 1);
}

TEST_F(OutlookBar, ItemsAndGroupsAreNumberedInTheOrderOfAddition)
{
    addThreeGroups();
    n_ds* ds = bar->ids_data;
    // A group is numbered when its name first appears, so the second item of A goes back to 1.
    // Items have their own count: five rows, but only three numbers.
    EXPECT_EQ(column(ds, "group_id"), QStringList({"1", "2", "1", "3", "3"}));
    EXPECT_EQ(column(ds, "iconid"), QStringList({"1", "2", "3", "0", "0"}));
    // Only items have an entry in these two lists, not group-only rows: item n is at index n - 1,
    // so "p" at index 2 belongs to item 3.
    EXPECT_EQ(bar->is_wname, QStringList({"w_a1", "w_b1", "w_a2"}));
    EXPECT_EQ(bar->is_parameter, QStringList({"", "", "p"}));
    EXPECT_TRUE(ds->getItem(4, QStringLiteral("bitmapname")).isNull());
    EXPECT_EQ(ds->getItem(4, QStringLiteral("opentype")).toLong(), 1);

    // Lookups: window names exact, of_finditem_wname without case.
    EXPECT_EQ(bar->of_get_opentype(QStringLiteral("w_a2")), 3);
    EXPECT_EQ(bar->of_get_opentype(QStringLiteral("W_A2")), 0);
    EXPECT_EQ(bar->of_finditem_wname(QStringLiteral("W_A2")), 3);
    EXPECT_EQ(bar->of_get_iconid(QStringLiteral("w_b1")), 2);
    // 0 can stand for "not found" because item numbers start at 1.
    EXPECT_EQ(bar->of_get_iconid(QStringLiteral("w_none")), 0);
    // The same window again is a second item; the first in the store wins.
    EXPECT_EQ(bar->of_additem(Value("B"), Value("again"), Value("a.png"), Value("w_a1")), 1);
    EXPECT_EQ(bar->of_get_iconid(QStringLiteral("w_a1")), 1);
    EXPECT_EQ(bar->is_wname.size(), 4);
}

TEST_F(OutlookBar, GroupButtonsStandInHeaderAndFooterAroundTheOpenGroup)
{
    struct Case {
        qint16 onTop;
        QString bands, ys, header, footer, current;
        QStringList items;
    };
    // onTop is how many buttons go into the header, and the last of them is the open group. A
    // button takes 64 units, so y is 3 + 64 * (n - 1) in the header and 5 + 64 * (n - 1) in the
    // footer, counted anew there. With 2 on top the header is 128 high and the footer 64; group_2
    // stands at 67 and group_3 at 5.
    const Case cases[] = {
        {1, "header\nfooter\nfooter", "3\n5\n69", "64", "128", "A", {"a1", "a2"}},
        {2, "header\nheader\nfooter", "3\n67\n5", "128", "64", "B", {"b1"}},
        {3, "header\nheader\nheader", "3\n67\n131", "192", "0", "C", {}},   // group-only rows show nothing
    };
    addThreeGroups();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.onTop);
        bar->ii_groupsontop = k.onTop;
        // The same bar is painted three times, so each repaint also has to move the buttons left
        // by the one before.
        ASSERT_EQ(bar->of_paint(), 1);
        EXPECT_EQ(d("group_1.band group_2.band group_3.band"), k.bands);
        EXPECT_EQ(d("group_1.y group_2.y group_3.y"), k.ys);
        EXPECT_EQ(d("group_1.text group_2.text group_3.text"), "A\nB\nC");
        EXPECT_EQ(d("group_1.width group_3.x group_3.height"), "375\n3\n50");
        EXPECT_EQ(d("DataWindow.Header.Height"), k.header);
        EXPECT_EQ(d("DataWindow.Footer.Height"), k.footer);
        EXPECT_EQ(bar->is_currentgroup, k.current);
        EXPECT_EQ(shown(), k.items);
        // The store is back whole, each group's rows together in order.
        EXPECT_EQ(column(bar->ids_data, "iconid"), QStringList({"1", "3", "2", "0", "0"}));
    }
    // Within a group the view follows the item numbers, not the store.
    bar->is_currentgroup = QStringLiteral("A");
    // Empties the view only; the items stay in ids_data for of_rebuild_icons to read.
    bar->reset();
    bar->ids_data->setSort(QStringLiteral("group_id A, iconid D"));
    bar->ids_data->sort();
    // Only the sort expression is put back. Without another sort() the rows of group A stay in the
    // order 3, 1, which the view must not follow.
    bar->ids_data->setSort(QStringLiteral("group_id A"));
    bar->of_rebuild_icons();   // the repaint sorts the store first; this reads it as it stands
    EXPECT_EQ(shown(), QStringList({"a1", "a2"}));
}

TEST_F(OutlookBar, EmptyStoreAndResetKeepNumbersAndState)
{
    EXPECT_EQ(bar->of_paint(), -1);
    EXPECT_EQ(bar->rowCount(), 0);
    EXPECT_EQ(d("DataWindow.Header.Height DataWindow.Footer.Height"), "0\n0");

    addThreeGroups();
    ASSERT_EQ(bar->of_paint(), 1);
    bar->of_smallicons();
    bar->of_reset();
    EXPECT_EQ(bar->ids_data->rowCount(), 0);
    EXPECT_EQ(bar->is_currentgroup, QString());
    // "!" shows that the group button is gone. The detail height tells the layouts apart: 256 is
    // the design, 257 is what of_largeicons writes and 100 is small icons.
    EXPECT_EQ(d("group_1.text DataWindow.Header.Height DataWindow.Detail.Height f_bitmap.width"),
              "!\n0\n256\n151");   // the design geometry, while small icons stay in force
    EXPECT_FALSE(bar->ib_largeicons);
    EXPECT_EQ(bar->of_additem(Value("Z"), Value("z"), Value("z.png"), Value("w_z")), 1);
    // Item numbers go on after a reset while group numbers start again: items 1 to 3 were used
    // before, so this one is 4, but its group is 1.
    EXPECT_EQ(bar->ids_data->getItem(1, QStringLiteral("iconid")).toLong(), 4);
    EXPECT_EQ(bar->ids_data->getItem(1, QStringLiteral("group_id")).toLong(), 1);
}

// The button statement, exactly as built, read from the error box of a view
// in which the button's name is taken by a column.
TEST_F(OutlookBar, AButtonThatCannotBeMadeIsReportedAndTheOthersStillAre)
{
    // The column group_1 is what matters here: it holds the name the first group's button needs,
    // so creating that text fails while group_2 is still free.
    rt::dw::registerObjectSource(QStringLiteral("d_fw_outlookbar_clash"), QStringLiteral(R"(
name: d_fw_outlookbar_clash
presentation: freeform
columns:
  - { name: icontext, type: char(30) }
  - { name: bitmapname, type: char(255) }
  - { name: iconid, type: long }
  - { name: wname, type: char(255) }
  - { name: opentype, type: number }
  - { name: parameter, type: char(254) }
  - { name: group_1, type: char(10), visible: no }
)"));
    ASSERT_EQ(bar->setDataObject(QStringLiteral("d_fw_outlookbar_clash")), 1);
    QStringList boxes;
    qarn_set_messagebox_hook([&](n_msgattributes& box) { boxes << box.is_title << box.is_text; });
    ASSERT_EQ(bar->of_additem(Value("系统")), 1);
    ASSERT_EQ(bar->of_additem(Value("B")), 1);
    EXPECT_EQ(bar->of_paint(), 1);
    // The hook adds a title and a text for each box, so two strings mean one box.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], "Create Group Error");
    // Compared character for character, double spaces included. The raw strings are joined with
    // nothing between them, so the space at the end of a piece is part of the statement.
    const QString statement = QStringLiteral(
        R"(create text(band=header y="3" alignment="2" text="系统"  border="6" color="0" x="3" height="50" )"
        R"(width="375"  font.face="宋体" font.height="-9" name=group_1 font.weight="400"  font.family="2" )"
        R"(font.pitch="2" font.charset="134" background.mode="2"  background.color="79741120"))");
    EXPECT_TRUE(boxes[1].endsWith(QStringLiteral("\n\n") + statement)) << boxes[1].toStdString();
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("already used")));
    // The second button stands where it would if the first had been made: at the top of the
    // footer.
    EXPECT_EQ(d("group_2.text group_2.band group_2.y"), "B\nfooter\n5");

    boxes.clear();
    // The column still holds the name, so the first button fails again; with ib_debug off no box
    // is raised, and of_paint returns 1 as before.
    bar->ib_debug = false;
    EXPECT_EQ(bar->of_paint(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

// Quotes of either kind, the escape character and a would-be clause in
// group names, captions and window names stay plain text.
TEST_F(OutlookBar, QuotesInNamesStayInsideTheirNames)
{
    const QString tricky = QStringLiteral(R"(o'k "x" ~ a)");
    const QString clause = QStringLiteral(R"(B" OR "1" = "1)");
    const QString clause1 = QStringLiteral(R"(B' OR '1' = '1)");
    ASSERT_EQ(bar->of_additem(Value("B"), Value("b"), Value("b.png"), Value("w_b"), Value(qint16(2))), 1);
    ASSERT_EQ(bar->of_additem(Value(tricky), Value(tricky), Value("t.png"), Value(tricky), Value(qint16(4))), 1);
    ASSERT_EQ(bar->of_additem(Value(clause), Value("c"), Value("c.png"), Value(clause), Value(qint16(5))), 1);
    ASSERT_EQ(bar->of_additem(Value(clause1), Value("c1"), Value("c.png"), Value(clause1), Value(qint16(3))), 1);
    // B comes first on purpose: if a later name were read as a condition, it would match B's row
    // and take group number 1 instead of one of its own.
    EXPECT_EQ(column(bar->ids_data, "group_id"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(bar->of_get_opentype(tricky), 4);
    EXPECT_EQ(bar->of_get_opentype(clause), 5);
    EXPECT_EQ(bar->of_get_iconid(clause1), 4);
    EXPECT_EQ(bar->of_finditem_wname(clause1.toUpper()), 4);
    // No item has this window name. Read as a condition it would be true for every row, so 0 shows
    // that it was compared as a whole.
    EXPECT_EQ(bar->of_finditem_wname(QStringLiteral(R"(x' OR '1' = '1)")), 0);

    QStringList boxes;
    qarn_set_messagebox_hook([&](n_msgattributes& box) { boxes << box.is_text; });
    bar->ii_groupsontop = 2;
    ASSERT_EQ(bar->of_paint(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_EQ(bar->describe(QStringLiteral("group_4.text")), clause1);
    // describe gives this text in escaped form, so it is unescaped before comparing. The name of
    // group 4 has single quotes alone and comes back as it went in.
    EXPECT_EQ(qarn_dwsvr_unescaped(bar->describe(QStringLiteral("group_2.text"))), tricky);
    EXPECT_EQ(bar->is_currentgroup, tricky);
    EXPECT_EQ(shown(), QStringList({tricky}));
}

// Large and small icons and the size change, with the values the bar writes.
TEST_F(OutlookBar, IconLayoutsAndResizeWriteTheirTable)
{
    // The lists of values below follow the order of these fourteen properties; a change here has
    // to be made in each of them.
    const QString geometry = QStringLiteral(
        "f_bitmap.x f_bitmap.width f_bitmap.height f_bitmap.y icontext.x icontext.y icontext.width icontext.height "
        "icontext.alignment DataWindow.Detail.Height st_up.x st_up.y st_down.x st_down.y");
    const QString design = d(geometry);
    bar->of_largeicons();   // already in force: nothing written
    EXPECT_EQ(d(geometry), design);

    addThreeGroups();
    ASSERT_EQ(bar->of_paint(), 1);
    bar->of_smallicons();
    const QStringList small = {"25", "70", "60", "4", "115", "4", "293", "57", "0", "100", "343", "12", "343", "12"};
    EXPECT_EQ(d(geometry).split('\n'), small);
    bar->of_smallicons();
    EXPECT_EQ(d(geometry).split('\n'), small);

    struct Case {
        int width;
        QStringList values;
    };
    // The picture is centred at (width - 151) / 2 and the caption is width - 100 wide: 402 gives
    // 125.5 and 302, 403 gives 126 and 303. The half unit must survive. The arrows keep x 343, as
    // switching the layout does not move them sideways.
    const Case large[] = {
        {402, {"125.5", "151", "129", "4", "50", "144", "302", "109", "2", "257", "343", "12", "343", "196"}},
        {403, {"126", "151", "129", "4", "50", "144", "303", "109", "2", "257", "343", "12", "343", "196"}},
    };
    for (const Case& k : large) {
        bar->setSize(k.width, 1352);
        // of_largeicons writes nothing while large icons are in force, so without this step the
        // second case would still show the values for 402.
        bar->of_smallicons();
        bar->of_largeicons();
        EXPECT_EQ(d(geometry).split('\n'), k.values) << k.width;
    }

    // A real size change raises resize: it re-fits the caption, the arrows
    // and every group button, in either layout.
    bar->widget()->show();
    // Qt holds back resize events while a widget is hidden, so the window must be on screen before
    // the sizes below can raise resize.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->widget()));
    bar->setSize(502, 1352);
    QApplication::processEvents();
    // For width 502 the picture is at (502 - 151) / 2 = 175.5, the caption is 402 wide, the arrows
    // stand at 502 - 100 = 402 and the buttons are 502 - 27 = 475 wide.
    EXPECT_EQ(d("f_bitmap.x icontext.x icontext.width st_up.x st_down.x group_1.width group_3.width"),
              "175.5\n50\n402\n402\n402\n475\n475");
    bar->of_smallicons();
    bar->setSize(602, 1352);
    QApplication::processEvents();
    // With small icons the picture and the caption keep their x, and the caption takes the rest:
    // 602 - 115 = 487.
    EXPECT_EQ(d("f_bitmap.x icontext.x icontext.width st_up.x st_down.x group_2.width"),
              "25\n115\n487\n502\n502\n575");
}

TEST_F(OutlookBar, PopupMenuSwitchesTheIconSize)
{
    addThreeGroups();
    ASSERT_EQ(bar->of_paint(), 1);
    // Opens a new menu on the bar, clicks the given entry and returns the entries that were shown.
    // If no entry matches, Escape closes the menu, so the test cannot hang on it.
    const auto choose = [&](const QString& entry) {
        auto* menu = qobject_cast<m_outlookbar_menu*>(rt::create(QStringLiteral("m_outlookbar_menu")));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return QStringList();
        menu->of_set_parent(bar);
        QStringList seen;
        testsupport::UiDriver driver;
        driver.onPopup([&](QMenu* m) {
            seen = testsupport::shownEntries(m);
            if (QAction* a = testsupport::menuEntry(m, entry))
                testsupport::mouseClick(m, m->actionGeometry(a).center());
            else
                testsupport::keyClick(m, Qt::Key_Escape);
        });
        // The handler is set before this call because the menu is worked while popMenu runs;
        // afterwards the list is filled and the menu can be destroyed.
        menu->m_outlook->popMenu(0, 0);
        rt::destroy(menu);
        return seen;
    };
    EXPECT_EQ(choose(QStringLiteral("小图标")), QStringList({"大图标", "小图标"}));
    EXPECT_FALSE(bar->ib_largeicons);
    EXPECT_EQ(d("DataWindow.Detail.Height"), "100");
    choose(QString());   // dismissed
    EXPECT_FALSE(bar->ib_largeicons);
    choose(QStringLiteral("大图标"));
    EXPECT_TRUE(bar->ib_largeicons);
    EXPECT_EQ(d("DataWindow.Detail.Height"), "257");
    EXPECT_EQ(shown(), QStringList({"a1", "a2"}));   // rows untouched

    // Without a bar, or once the bar is gone, the entries do nothing.
    auto* orphan = rt::create<m_outlookbar_menu>();
    // There is no value to compare from here on: the check is that the events return without a bar
    // to act on.
    orphan->m_smallicons->triggerEvent(QStringLiteral("clicked"));
    orphan->of_set_parent(bar);
    // The menu was given this bar just before, so the two events that follow meet a parent that no
    // longer exists.
    rt::destroy(bar);
    orphan->m_smallicons->triggerEvent(QStringLiteral("clicked"));
    orphan->m_largeicons->triggerEvent(QStringLiteral("clicked"));
    rt::destroy(orphan);
}

}  // namespace
