// Window layouts: a file builds its controls into the right parents with
// their properties set before their constructor events; control<T>() finds
// them by name and class; a refused file (unknown class or property, a
// value of the wrong type, a name used twice ...) names its file and line
// and builds nothing; layouts and DataWindow objects never pass for each
// other.
#include "runtime/application.h"
#include "runtime/dw/definition.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/buttons.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/layout.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/window.h"
#include "runtime/ui/windows.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace rt::ui;

namespace {

// A button that notes what it saw when its constructor event ran.
class ProbeButton : public CommandButton {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the method into the class's meta-object, where it can be found and called
    // by its name.
    Q_INVOKABLE void constructor()
    {
        // The parent's name is empty for a button without a parent. For cb_probe in kDialog the
        // entry is cb_probe:试:tabpage_1:300, so a property set too late or a parent not yet given
        // would show in the text.
        seen << QStringLiteral("%1:%2:%3:%4")
                    .arg(objectName(), text(), parentVisual() ? parentVisual()->objectName() : QString())
                    .arg(width());
        // The entry is added before the throw, so a button that fails its creation is still
        // counted in seen.
        if (text() == QLatin1String("fail"))
            throw std::runtime_error("probe refused");
    }
    // Shared by all ProbeButtons, because a test has no pointer to a button while its layout is
    // being built. SetUp empties it, or entries of an earlier test would stay.
    static inline QStringList seen;
};
RT_REGISTER_CLASS(ProbeButton)

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProbeButton::seen.clear();
        // The handler holds this fixture's address and counts each reported error, which lets a
        // test tell one report from none or two.
        rt::setSystemErrorHandler([this] { ++reported_; });
        window_ = rt::create<Window>();
        // A title no layout here sets: a refused file that still applied its window properties
        // would replace it.
        window_->setText(QStringLiteral("before"));
    }
    void TearDown() override
    {
        // The window goes while the counting handler is still installed. The handler must then be
        // removed, since googletest deletes the fixture after each test and the captured this
        // would dangle.
        rt::destroy(window_);
        rt::setSystemErrorHandler({});
    }

    Window* window_ = nullptr;
    int reported_ = 0;
};

// Controls nest two ways here: pages with a button under the Tab, and a check box under the
// GroupBox. sle_1 and cbx_1 both have TabOrder 10, which is accepted as they have different
// parents.
const char* const kDialog = R"(
layout: t_dialog
class: Window
properties: { Title: 对话框, Width: 2000, Height: 1200, WindowType: 5, ControlMenu: no }
controls:
  - { class: StaticText, name: st_1, X: 40, Y: 40, Width: 400, Height: 80, Text: 编码： }
  - { class: SingleLineEdit, name: sle_1, X: 460, Y: 36, Width: 600, Height: 96, TabOrder: 10, Limit: 8,
      Hint: 八位编码 }
  - class: Tab
    name: tab_1
    X: 40
    Y: 200
    Width: 1800
    Height: 800
    TabOrder: 20
    controls:
      - class: TabPage
        name: tabpage_1
        Text: 一般
        controls:
          - { class: ProbeButton, name: cb_probe, X: 20, Y: 20, Width: 300, Height: 100, Text: 试 }
      - { class: TabPage, name: tabpage_2, Text: 其它, Enabled: no }
  - class: GroupBox
    name: gb_1
    X: 40
    Y: 1020
    Width: 800
    Height: 160
    Text: 组
    controls:
      - { class: CheckBox, name: cbx_1, X: 20, Y: 40, Width: 300, Height: 80, Checked: yes, TabOrder: 10 }
)";

TEST_F(LayoutTest, BuildsControlsIntoTheirParentsWithTheirProperties)
{
    registerLayoutSource(QStringLiteral("t_dialog"), QString::fromUtf8(kDialog));
    // Registered as t_dialog and asked for as T_Dialog: the case of a layout's name does not
    // matter.
    ASSERT_EQ(window_->createControls(QStringLiteral("T_Dialog")), 1);
    EXPECT_EQ(reported_, 0);

    EXPECT_EQ(window_->text(), QStringLiteral("对话框"));
    EXPECT_EQ(window_->width(), 2000);
    EXPECT_EQ(window_->height(), 1200);
    // The file gives WindowType as the number 5, which must arrive as the enum value Response.
    EXPECT_EQ(window_->windowType(), WindowType::Response);
    EXPECT_FALSE(window_->controlMenu());

    auto* sle = window_->control<SingleLineEdit>(QStringLiteral("sle_1"));
    ASSERT_TRUE(sle);
    EXPECT_EQ(sle->parentVisual(), window_);
    EXPECT_EQ(sle->x(), 460);
    EXPECT_EQ(sle->height(), 96);
    EXPECT_EQ(sle->tabOrder(), 10);
    EXPECT_EQ(sle->limit(), 8);
    EXPECT_EQ(sle->hint(), QStringLiteral("八位编码"));

    auto* tab = window_->control<Tab>(QStringLiteral("tab_1"));
    ASSERT_TRUE(tab);
    // Pages are numbered from 1, so page(1) is tabpage_1 and page(2) the disabled tabpage_2. The
    // file selects no page, and the first is expected to be selected.
    ASSERT_EQ(tab->pageCount(), 2);
    EXPECT_EQ(tab->page(1)->text(), QStringLiteral("一般"));
    EXPECT_FALSE(tab->page(2)->isEnabled());
    EXPECT_EQ(tab->selectedTab(), 1);

    // Nested at any depth, found from the window and from its container.
    auto* probe = window_->control<ProbeButton>(QStringLiteral("CB_PROBE"));
    // The file spells the name cb_probe; the search in capitals must find the same object as the
    // one started from its page.
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe, tab->page(1)->control<ProbeButton>(QStringLiteral("cb_probe")));
    EXPECT_EQ(probe->parentVisual(), tab->page(1));
    // Placed and set up before its constructor event ran.
    EXPECT_EQ(ProbeButton::seen, QStringList{QStringLiteral("cb_probe:试:tabpage_1:300")});

    auto* box = window_->control<CheckBox>(QStringLiteral("cbx_1"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->parentVisual(), window_->control<GroupBox>(QStringLiteral("gb_1")));
    EXPECT_TRUE(box->isChecked());

    // Absent, or of another class.
    EXPECT_EQ(window_->control<Visual>(QStringLiteral("cb_none")), nullptr);
    // The name exists but belongs to a SingleLineEdit, so asking for a CheckBox gives null. Asking
    // for the base class Visual, as below, finds it.
    EXPECT_EQ(window_->control<CheckBox>(QStringLiteral("sle_1")), nullptr);
    EXPECT_EQ(window_->control<Visual>(QStringLiteral("sle_1")), sle);
}

TEST_F(LayoutTest, BuiltControlsWorkWithRealInput)
{
    registerLayoutSource(QStringLiteral("t_dialog"), QString::fromUtf8(kDialog));
    ASSERT_EQ(window_->createControls(QStringLiteral("t_dialog")), 1);
    // The file makes this a Response window. The test needs open() to return before it can click,
    // so the type is changed to Main first.
    window_->setWindowType(WindowType::Main);
    ASSERT_EQ(open(window_), 1);
    auto* probe = window_->control<ProbeButton>(QStringLiteral("cb_probe"));
    int clicks = 0;
    // The click goes to the Qt widget and has to come back as the control's clicked event, so this
    // covers the link between the two.
    probe->onCall(QStringLiteral("clicked"), [&] { ++clicks; });
    testsupport::mouseClick(probe->widget());
    EXPECT_EQ(clicks, 1);
}

// A refused file: its file and line in the error, nothing built or changed.
struct Refused {
    const char* what;
    const char* yaml;
    // Counted from 1 in the yaml text.
    int line;
    // A part of the message only; the test checks the file and line in front of it separately.
    const char* says;
};

// The line is that of the offending entry, not of its control: "Visible: maybe" stands on the
// second line of its control's braces and gives 5, not 4. The broken YAML has three lines, but its
// open brackets are only missed at the end of the text, after the last line break, hence 4. ST_1
// clashes with st_1 because names ignore case, and an empty controls list is still refused under a
// StaticText.
const Refused kRefused[] = {
    {"unknown class",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: StaticText, name: st_1 }\n"
     "  - { class: NoSuchControl, name: st_2 }\n",
     5, "unknown class \"NoSuchControl\""},
    {"unknown property",
     "layout: t_bad\nclass: Window\ncontrols:\n  - class: StaticText\n    name: st_1\n    Txet: a\n",
     6, "has no property \"Txet\""},
    {"unknown window property",
     "layout: t_bad\nclass: Window\nproperties:\n  Title: a\n  DataObject: d_x\n",
     5, "class \"Window\" has no property \"DataObject\""},
    {"flag of the wrong type",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: StaticText, name: st_1,\n      Visible: maybe }\n",
     5, "takes yes or no"},
    {"number of the wrong type",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: StaticText, name: st_1, X: 12.5 }\n",
     4, "takes a whole number"},
    {"number out of range",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: StaticText, name: st_1, Width: 99999999999 }\n",
     4, "takes a whole number"},
    {"text that is a list",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: StaticText, name: st_1, Text: [a, b] }\n",
     4, "takes a text"},
    {"name used twice, nested",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: StaticText, name: st_1 }\n"
     "  - class: GroupBox\n    name: gb_1\n    controls:\n      - { class: StaticText, name: ST_1 }\n",
     8, "the name \"ST_1\" is used twice (first at line 4)"},
    {"property set twice",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: StaticText, name: st_1, X: 1, x: 2 }\n",
     4, "\"X\" is set twice"},
    {"no control class",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: Transaction, name: tr_1 }\n",
     4, "is no control"},
    {"controls under a control that holds none",
     "layout: t_bad\nclass: Window\ncontrols:\n  - class: StaticText\n    name: st_1\n    controls: []\n",
     6, "holds no controls"},
    {"page outside a tab",
     "layout: t_bad\nclass: Window\ncontrols:\n  - { class: TabPage, name: tabpage_1 }\n",
     4, "a TabPage goes into a Tab only"},
    {"unknown key",
     "layout: t_bad\nclass: Window\ncontrol: []\n", 3, "unknown key \"control\""},
    {"another layout's name",
     "layout: t_other\nclass: Window\n", 1, "named \"t_other\""},
    {"DataWindow object", "name: d_x\npresentation: grid\ncolumns: []\n", 1, "not a window layout"},
    {"broken YAML", "layout: t_bad\nclass: Window\ncontrols: [ { class: StaticText\n", 4, "line 4:"},
};

TEST_F(LayoutTest, RefusesABadFileWithItsLineAndBuildsNothing)
{
    for (const Refused& r : kRefused) {
        SCOPED_TRACE(r.what);
        // Each round registers the same name again, so the new text must replace the one before.
        // The window is shared by all rounds too, and anything a refused file left on it would
        // fail the checks of its own round.
        registerLayoutSource(QStringLiteral("t_bad"), QString::fromUtf8(r.yaml));
        // Taken anew each round, as the count keeps growing; a refusal must report exactly one
        // error.
        const int before = reported_;
        EXPECT_EQ(window_->createControls(QStringLiteral("t_bad")), -1);
        EXPECT_EQ(reported_, before + 1);
        const rt::Error* e = rt::error();
        EXPECT_EQ(e->number(), int(rt::RuntimeError::BadLayout));
        EXPECT_EQ(e->line(), r.line) << qPrintable(e->text());
        EXPECT_TRUE(e->text().startsWith(QStringLiteral("t_bad: line %1: ").arg(r.line))) << qPrintable(e->text());
        EXPECT_TRUE(e->text().contains(QString::fromUtf8(r.says))) << qPrintable(e->text());
        EXPECT_EQ(e->objectEvent(), QStringLiteral("createControls"));
        EXPECT_TRUE(window_->controls().isEmpty());
        EXPECT_EQ(window_->text(), QStringLiteral("before"));

        QString error;
        // Asking for the layout directly, without a window, must refuse it with the very text that
        // createControls reported.
        EXPECT_EQ(findLayout(QStringLiteral("t_bad"), &error), nullptr);
        EXPECT_EQ(error, e->text());
    }
}

TEST_F(LayoutTest, RefusesAnOwnerOfAnotherClassAndNamesAlreadyTaken)
{
    // This layout is well formed; it is refused only because its class is not that of the window
    // asking for it.
    registerLayoutSource(QStringLiteral("t_button_layout"),
                         QStringLiteral("layout: t_button_layout\nclass: CommandButton\n"));
    EXPECT_EQ(window_->createControls(QStringLiteral("t_button_layout")), -1);
    EXPECT_TRUE(rt::error()->text().contains(QStringLiteral("for class \"CommandButton\", not for \"Window\"")));

    EXPECT_EQ(window_->createControls(QStringLiteral("t_no_such_layout")), -1);
    EXPECT_TRUE(rt::error()->text().contains(QStringLiteral("no window layout \"t_no_such_layout\"")));

    registerLayoutSource(QStringLiteral("t_dialog"), QString::fromUtf8(kDialog));
    ASSERT_EQ(window_->createControls(QStringLiteral("t_dialog")), 1);
    const auto count = window_->controls().size();
    // The second build meets st_1, the first control of the file, already on the window. The count
    // before and after shows that the first build's controls stay and none are added.
    EXPECT_EQ(window_->createControls(QStringLiteral("t_dialog")), -1);
    EXPECT_TRUE(rt::error()->text().contains(QStringLiteral("already has a control named \"st_1\"")));
    EXPECT_EQ(window_->controls().size(), count);
    // One each for the wrong class, the unknown name and the name taken; the build that succeeded
    // reports nothing.
    EXPECT_EQ(reported_, 3);
}

TEST_F(LayoutTest, AControlThatFailsItsCreationUndoesTheCall)
{
    // The order matters: st_1 and gb_1 with its nested cb_ok are built before cb_bad throws, so
    // there is something to undo, and st_2 comes after the failure.
    registerLayoutSource(QStringLiteral("t_failing"), QStringLiteral(R"(
layout: t_failing
class: Window
controls:
  - { class: StaticText, name: st_1 }
  - { class: GroupBox, name: gb_1, controls: [ { class: ProbeButton, name: cb_ok, Text: ok } ] }
  - { class: ProbeButton, name: cb_bad, Text: fail }
  - { class: StaticText, name: st_2 }
)"));
    // Made before the call, so the undo must spare it. The QPointer turns null if the control is
    // deleted, and the comparison below then fails instead of using a dangling pointer.
    QPointer<Visual> kept = window_->createControl<StaticText>(QStringLiteral("st_kept"));
    EXPECT_EQ(window_->createControls(QStringLiteral("t_failing")), -1);
    EXPECT_EQ(window_->controls(), QList<Visual*>{kept.data()});
    EXPECT_EQ(ProbeButton::seen.size(), 2);   // cb_ok and cb_bad ran; st_2 was never built
}

TEST(LayoutKinds, ADataWindowObjectIsNeverALayoutNorTheOtherWay)
{
    QString error;
    // The opposite case, a DataWindow object taken for a layout, is the "DataWindow object" entry
    // of kRefused. The text is parsed directly, so neither a window nor the fixture is needed.
    EXPECT_EQ(rt::dw::parseDefinition(QStringLiteral("layout: w_x\nclass: Window\n"), QString(), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("line 1: this is a window layout"))) << qPrintable(error);
}

}  // namespace

#include "support/mouse.h"
#include "test_layout.moc"
