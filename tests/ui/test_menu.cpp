// Menus: item trees built by menu classes, the creation hooks, the merge of a
// descendant's items, real pop-ups driven by key presses, toolbars, the
// frame's menu bar with micro-help, the sheet list and the F1 shortcuts.
#include "runtime/ui/edits.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

QStringList g_log;

// Like the framework's main menu: a system menu whose items all shift right,
// a flagged help menu with F1 / Shift+F1 items and two hidden toolbar twins.
class TestFrameMenu : public Menu {
    Q_OBJECT
    Q_CLASSINFO("name", "m_test_framemenu")
public:
    explicit TestFrameMenu(QObject* parent = nullptr) : Menu(parent) {}

protected:
    void createItems() override
    {
        MenuItem* sys = addItem("m_system", "系统");
        for (const char* name : {"m_errorlog", "m_sep1", "m_printersetup", "m_close", "m_exit"}) {
            MenuItem* i = sys->addItem(name, name == QLatin1String("m_sep1") ? "-" : name);
            i->setShiftToRight(true);
        }
        sys->item("m_close")->setMicroHelp("关闭当前窗口");
        sys->item("m_close")->setToolbarItemText("关闭窗口");
        MenuItem* help = addItem("m_helpmenu", "帮助");
        help->setShiftToRight(true);
        help->addItem("m_help", "帮助\tF1")->setShortcut("F1");
        help->addItem("m_about", "关于\tShift+F1")->setShortcut("Shift+F1");
        for (auto [name, picture, text] : {std::tuple{"m_closetoolbar", "Continue!", "关闭窗口"},
                                           std::tuple{"m_exittoolbar", "Exit!", "退出系统"}}) {
            MenuItem* i = help->addItem(name, text);
            i->setVisible(false);
            i->setToolbarItemName(picture);
            i->setToolbarItemText(text);
            i->setToolbarItemSpace(1);
        }
    }
};

// An application menu on top of it: new bar menus, an item added to each of
// the two inherited drop-downs, a changed inherited caption.
class TestAppMenu : public TestFrameMenu {
    Q_OBJECT
    Q_CLASSINFO("name", "m_test_appmenu")
public:
    explicit TestAppMenu(QObject* parent = nullptr) : TestFrameMenu(parent) {}
    Q_INVOKABLE void constructor() { g_log << "constructor"; }

protected:
    void createItems() override
    {
        TestFrameMenu::createItems();
        MenuItem* customer = addItem("m_customer", "客户管理[&O]");
        customer->addItem("m_co_wh", "客户公司维护")->setEnabled(false);
        MenuItem* ticket = addItem("m_ticket", "票证管理[&T]");
        MenuItem* log = ticket->addItem("m_log_ask", "票号历史查询");
        log->setToolbarItemName("Query!");
        log->setToolbarItemText("票号历史查询");
        item("m_system")->addItem("m_app_first", "应用项");
        item("m_helpmenu")->addItem("m_manual", "手册");
    }
    void itemCreated(MenuItem* item) override
    {
        g_log << item->name();
        if (item->name() == "m_system")
            item->setText("系统[&S]");
    }
};

// A right-click menu shaped like the DataWindow's: one top item popped up.
class TestPopupMenu : public Menu {
    Q_OBJECT
    Q_CLASSINFO("name", "m_test_popup")
public:
    explicit TestPopupMenu(QObject* parent = nullptr) : Menu(parent) {}

protected:
    void createItems() override
    {
        MenuItem* table = addItem("m_table", "数据窗弹出菜单");
        table->addItem("m_undo", "撤消 (&U)")->setEnabled(false);
        table->addItem("m_dash11", "-");
        table->addItem("m_cut", "剪切 (&T)")->setMicroHelp("Moves the selection to the Clipboard");
        table->addItem("m_copy", "复制 (&C)")->setMicroHelp("Copies the selection to the Clipboard");
        MenuItem* sort = table->addItem("m_sort", "排序");
        sort->addItem("m_asc", "升序 (&A)");
        sort->addItem("m_desc", "降序 (&D)");
    }
};

// An item class of its own, whose creation hook records itself.
class TestTabItem : public MenuItem {
    Q_OBJECT
protected:
    void created() override { g_log << "item:" + name(); }
};

// A descendant that gives every item a setting of its own, as the extension
// layer's menus do.
class TestTabMenu : public Menu {
    Q_OBJECT
    Q_CLASSINFO("name", "m_test_tab")
public:
    explicit TestTabMenu(QObject* parent = nullptr) : Menu(parent) {}
    QMap<QString, int> subItemsSeen;

protected:
    void createItems() override
    {
        MenuItem* top = addItem<TestTabItem>("m_tabproperties", "TAB属性");
        MenuItem* position = top->addItem<TestTabItem>("m_1", "标签位置");
        position->addItem<TestTabItem>("m_t", "顶部");
        position->addItem<TestTabItem>("m_b", "底部");
        top->addItem<TestTabItem>("m_-", "-");
        top->addItem<TestTabItem>("m_show_p", "显示图形");
    }
    void itemCreated(MenuItem* item) override
    {
        g_log << item->name();
        subItemsSeen[item->name()] = item->itemCount();
        item->setMergeOption(5);
    }
};

RT_REGISTER_CLASS(TestFrameMenu)
RT_REGISTER_CLASS(TestAppMenu)
RT_REGISTER_CLASS(TestPopupMenu)
RT_REGISTER_CLASS(TestTabMenu)

template <class T> struct Destroyer {
    void operator()(T* o) const
    {
        if (rt::isValid(o))
            rt::destroy(o);
    }
};
template <class T> using Owned = std::unique_ptr<T, Destroyer<T>>;

QStringList names(const QList<MenuItem*>& items)
{
    QStringList out;
    for (MenuItem* i : items)
        out << i->name();
    return out;
}

QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}


}  // namespace

// Building -------------------------------------------------------------------

TEST(MenuBuild, DescendantItemsMergeBeforeShiftToRightItems)
{
    g_log.clear();
    Owned<Menu> menu(qobject_cast<Menu*>(rt::create("M_TEST_APPMENU")));
    ASSERT_TRUE(menu);
    EXPECT_EQ(names(menu->items()), QStringList({"m_system", "m_customer", "m_ticket", "m_helpmenu"}));
    EXPECT_EQ(names(menu->item("m_system")->items()),
              QStringList({"m_app_first", "m_errorlog", "m_sep1", "m_printersetup", "m_close", "m_exit"}));
    EXPECT_EQ(names(menu->item("m_helpmenu")->items()),
              QStringList({"m_help", "m_about", "m_closetoolbar", "m_exittoolbar", "m_manual"}));
    // The drop-down's actions follow the same order; positions count separators.
    EXPECT_EQ(actionTexts(menu->item("m_system")->subMenu()->actions()),
              QStringList({"应用项", "m_errorlog", "-", "m_printersetup", "m_close", "m_exit"}));
    EXPECT_EQ(menu->item("m_system")->item(3)->name(), QString("m_sep1"));
    EXPECT_TRUE(menu->item("m_system")->item(3)->isSeparator());
    EXPECT_EQ(menu->item(2)->position(), 2);
    EXPECT_EQ(menu->item(9), nullptr);
    // Paths and names, case-insensitively.
    EXPECT_EQ(menu->findItem("m_customer.M_CO_WH"), menu->item("m_customer")->item(1));
    EXPECT_EQ(menu->findItem("m_log_ask")->parentItem(), menu->item("m_ticket"));
    EXPECT_EQ(menu->findItem("m_customer.m_nothing"), nullptr);
    EXPECT_EQ(menu->findItem("m_co_wh")->menu(), menu.get());
    // The descendant's hook changed the inherited caption; the constructor came last.
    EXPECT_EQ(menu->item("m_system")->text(), QString("系统[&S]"));
    EXPECT_EQ(g_log.last(), QString("constructor"));
    // An item added later keeps the rule: before the flagged help menu.
    menu->addItem("m_late", "后加");
    EXPECT_EQ(names(menu->items()).indexOf("m_late"), 3);
}

TEST(MenuBuild, CreationHooksRunSubItemsBeforeTheirParent)
{
    g_log.clear();
    Owned<TestTabMenu> menu(rt::create<TestTabMenu>());
    ASSERT_TRUE(menu);
    EXPECT_EQ(g_log, QStringList({"item:m_t", "m_t", "item:m_b", "m_b", "item:m_1", "m_1", "item:m_-", "m_-",
                                  "item:m_show_p", "m_show_p", "item:m_tabproperties", "m_tabproperties"}));
    // Each hook saw its item complete, sub-items included.
    EXPECT_EQ(menu->subItemsSeen.value("m_1"), 2);
    EXPECT_EQ(menu->subItemsSeen.value("m_tabproperties"), 3);
    for (MenuItem* i : menu->allItems())
        EXPECT_EQ(i->mergeOption(), 5) << i->name().toStdString();
    EXPECT_EQ(menu->allItems().size(), 6);
    EXPECT_TRUE(qobject_cast<TestTabItem*>(menu->findItem("m_t")));
}

TEST(MenuBuild, ItemStateIsReflectedInItsAction)
{
    Owned<Menu> menu(qobject_cast<Menu*>(rt::create("m_test_popup")));
    ASSERT_TRUE(menu);
    MenuItem* undo = menu->findItem("m_undo");
    MenuItem* cut = menu->findItem("m_cut");
    EXPECT_FALSE(undo->action()->isEnabled());
    EXPECT_TRUE(menu->findItem("m_dash11")->action()->isSeparator());
    EXPECT_EQ(undo->enable(), 1);
    EXPECT_TRUE(undo->action()->isEnabled());
    EXPECT_FALSE(cut->action()->isChecked());
    cut->check();
    EXPECT_TRUE(cut->action()->isChecked());
    cut->setVisible(false);
    EXPECT_FALSE(cut->action()->isVisible());
    cut->setText("剪切");
    EXPECT_EQ(cut->action()->text(), QString("剪切"));
    // Choosing a checked item neither unchecks it nor is it missed.
    int clicks = 0;
    cut->on("clicked", [&](rt::Object*, const rt::Args&) {
        ++clicks;
        return Value();
    });
    cut->action()->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(cut->isChecked());
    EXPECT_TRUE(cut->action()->isChecked());
    // By name, as the platform's properties.
    EXPECT_TRUE(cut->setProperty("Enabled", false));
    EXPECT_FALSE(cut->action()->isEnabled());
    cut->action()->trigger();
    EXPECT_EQ(clicks, 1);   // a disabled item runs nothing
}

// Popping up -----------------------------------------------------------------

TEST(MenuPopup, ChosenItemRunsBeforePopMenuReturns)
{
    Owned<Menu> menu(qobject_cast<Menu*>(rt::create("m_test_popup")));
    ASSERT_TRUE(menu);
    QStringList log;
    for (const char* name : {"m_cut", "m_copy", "m_asc", "m_desc"})
        menu->findItem(name)->on("clicked", [&log](rt::Object* self, const rt::Args&) {
            log << "clicked " + static_cast<MenuItem*>(self)->name();
            return Value();
        });
    {
        testsupport::UiDriver driver;
        driver.onPopup([](QMenu* popup) { testsupport::keyClick(popup, Qt::Key_C); });   // the access key of 复制 (&C)
        EXPECT_EQ(menu->item("m_table")->popMenu(200, 120), 1);
        log << "returned";
    }
    EXPECT_EQ(log, QStringList({"clicked m_copy", "returned"}));

    // Into a cascade with the arrow keys: 排序 -> 降序.
    log.clear();
    {
        testsupport::UiDriver driver;
        driver.onPopup([](QMenu* popup) {
            testsupport::keyClick(popup, Qt::Key_Up);      // from nothing to the last item, 排序
            testsupport::keyClick(popup, Qt::Key_Right);   // opens the cascade
            QTimer::singleShot(0, [] {
                if (auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    testsupport::keyClick(sub, Qt::Key_D);
            });
        });
        EXPECT_EQ(menu->item("m_table")->popMenu(0, 0), 1);
        log << "returned";
    }
    EXPECT_EQ(log, QStringList({"clicked m_desc", "returned"}));

    // Dismissed: nothing runs.
    log.clear();
    {
        testsupport::UiDriver driver;
        driver.onPopup([](QMenu* popup) { testsupport::keyClick(popup, Qt::Key_Escape); });
        EXPECT_EQ(menu->item("m_table")->popMenu(10, 10), 1);
    }
    EXPECT_TRUE(log.isEmpty());
    // An item without sub-items has nothing to show.
    EXPECT_EQ(menu->findItem("m_cut")->popMenu(0, 0), -1);
}

TEST(MenuPopup, HandlerMayDestroyTheMenuAfterItsChoice)
{
    // The host destroys the menu right after PopMenu; a clicked handler that
    // already did so must not bring the pop-up down with it.
    QPointer<Menu> menu(qobject_cast<Menu*>(rt::create("m_test_popup")));
    ASSERT_TRUE(menu);
    bool ran = false;
    menu->findItem("m_copy")->on("clicked", [&](rt::Object*, const rt::Args&) {
        ran = true;
        rt::destroy(menu.data());
        return Value();
    });
    testsupport::UiDriver driver;
    driver.onPopup([](QMenu* popup) { testsupport::keyClick(popup, Qt::Key_C); });
    menu->item("m_table")->popMenu(0, 0);
    EXPECT_TRUE(ran);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

// Toolbar ----------------------------------------------------------------------

TEST(MenuToolbar, PicturedItemsInMenuOrderWithGaps)
{
    Owned<Menu> menu(qobject_cast<Menu*>(rt::create("m_test_appmenu")));
    ASSERT_TRUE(menu);
    EXPECT_EQ(names(menu->toolbarItems()), QStringList({"m_log_ask", "m_closetoolbar", "m_exittoolbar"}));
    QMainWindow host;
    QToolBar* bar = host.addToolBar("main");
    menu->fillToolBar(bar);
    QStringList shown;
    for (QAction* a : bar->actions())
        shown << (a->text().isEmpty() ? QString("gap") : a->text());
    EXPECT_EQ(shown, QStringList({"票号历史查询", "gap", "关闭窗口", "gap", "退出系统"}));
    QAction* exitButton = menu->findItem("m_exittoolbar")->toolbarAction();
    ASSERT_TRUE(exitButton);
    EXPECT_FALSE(exitButton->icon().isNull());
    EXPECT_TRUE(exitButton->isVisible());   // the item is hidden, its button is not
    EXPECT_EQ(menu->findItem("m_close")->toolbarAction(), nullptr);   // toolbar text alone gives no button

    // Disabled item, greyed button; a click on an enabled button runs clicked.
    menu->findItem("m_exittoolbar")->disable();
    EXPECT_FALSE(exitButton->isEnabled());
    int clicks = 0;
    menu->findItem("m_closetoolbar")->on("clicked", [&](rt::Object*, const rt::Args&) {
        ++clicks;
        return Value();
    });
    host.show();
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(menu->findItem("m_closetoolbar")->toolbarAction()));
    ASSERT_TRUE(button);
    testsupport::mouseClick(button);
    EXPECT_EQ(clicks, 1);

    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    menu->setToolbarText(true);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // A picture given later joins the toolbar at its place.
    menu->findItem("m_errorlog")->setToolbarItemName("Exit!");
    EXPECT_EQ(names(menu->toolbarItems()).indexOf("m_errorlog"), 0);
    EXPECT_EQ(bar->actions().first(), menu->findItem("m_errorlog")->toolbarAction());
}

// On a frame window ----------------------------------------------------------------

class MenuFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = rt::create<Window>();
        ASSERT_TRUE(frame);
        frame->setWindowType(WindowType::MdiHelp);
        menu = qobject_cast<Menu*>(rt::create("m_test_appmenu"));
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->attach(frame));
        ASSERT_EQ(open(frame.data()), 1);
    }
    void TearDown() override
    {
        if (frame && rt::isValid(frame))
            close(frame.data());
    }
    Window* newSheet(const QString& title)
    {
        auto* sheet = rt::create<Window>();
        sheet->setText(title);
        EXPECT_EQ(openSheet(sheet, frame.data(), 1), 1);
        return sheet;
    }

    QPointer<Window> frame;
    QPointer<Menu> menu;
};

TEST_F(MenuFrameTest, MenuBarToolbarAndParentWindow)
{
    EXPECT_EQ(menu->parentWindow(), frame.data());
    EXPECT_EQ(frame->menu(), menu.data());
    EXPECT_EQ(menu->findItem("m_co_wh")->parentWindow(), frame.data());
    EXPECT_EQ(actionTexts(frame->menuBar()->actions()),
              QStringList({"系统[&S]", "客户管理[&O]", "票证管理[&T]", "帮助"}));
    ASSERT_TRUE(frame->toolBar());
    EXPECT_EQ(frame->toolBar()->actions().first(), menu->findItem("m_log_ask")->toolbarAction());
    // The menu dies with its window.
    close(frame.data());
    EXPECT_TRUE(menu.isNull());
}

TEST_F(MenuFrameTest, SelectedItemShowsMicroHelpUntilTheMenuCloses)
{
    Owned<Menu> popup(qobject_cast<Menu*>(rt::create("m_test_popup")));
    QStringList selected;
    popup->findItem("m_cut")->on("selected", [&](rt::Object*, const rt::Args&) {
        selected << "m_cut";
        return Value();
    });
    frame->setMicroHelp("Ready");
    QString during;
    testsupport::UiDriver driver;
    driver.onPopup([&](QMenu* m) {
        testsupport::keyClick(m, Qt::Key_Down);   // the first selectable item
        if (!selected.isEmpty())
            during = frame->microHelp();
        else {   // styles that stop on disabled items: one more
            testsupport::keyClick(m, Qt::Key_Down);
            testsupport::keyClick(m, Qt::Key_Down);
            during = frame->microHelp();
        }
        testsupport::keyClick(m, Qt::Key_Escape);
    });
    popup->item("m_table")->popMenu(100, 100, frame.data());
    EXPECT_EQ(selected, QStringList({"m_cut"}));
    EXPECT_EQ(during, QString("Moves the selection to the Clipboard"));
    EXPECT_EQ(frame->microHelp(), QString("Ready"));
}

TEST_F(MenuFrameTest, OpenSheetsAreListedAtTheSheetListPosition)
{
    QPointer<Window> first = newSheet("客户公司维护");
    QPointer<Window> second = newSheet("票证入库");
    ASSERT_EQ(frame->sheetListPosition(), 1);
    QMenu* system = menu->item(1)->subMenu();
    QStringList texts = actionTexts(system->actions());
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.mid(texts.size() - 3), QStringList({"-", "&1 客户公司维护", "&2 票证入库"}));
    EXPECT_TRUE(system->actions().last()->isChecked());   // the active sheet
    EXPECT_FALSE(system->actions().at(texts.size() - 2)->isChecked());
    // Choosing a title activates that sheet.
    system->actions().at(texts.size() - 2)->trigger();
    EXPECT_EQ(frame->activeSheet(), first.data());
    // A closed sheet leaves the list; a new item still goes above the list.
    close(second.data());
    texts = actionTexts(system->actions());
    EXPECT_EQ(texts.mid(texts.size() - 2), QStringList({"-", "&1 客户公司维护"}));
    menu->item(1)->insertItem(100, "m_more", "更多");   // at the end
    texts = actionTexts(system->actions());
    EXPECT_EQ(texts.mid(texts.size() - 3), QStringList({"更多", "-", "&1 客户公司维护"}));
    close(first.data());
    EXPECT_EQ(actionTexts(system->actions()).last(), QString("更多"));
}

TEST_F(MenuFrameTest, ActiveSheetWithItsOwnMenuShowsItInTheFrame)
{
    QPointer<Window> plain = newSheet("plain");
    auto* withMenu = rt::create<Window>();
    withMenu->setText("with menu");
    Menu* sheetMenu = qobject_cast<Menu*>(rt::create("m_test_popup"));
    sheetMenu->attach(withMenu);
    ASSERT_EQ(openSheet(withMenu, frame.data(), 1), 1);
    EXPECT_EQ(actionTexts(frame->menuBar()->actions()), QStringList({"数据窗弹出菜单"}));
    plain->setFocus();
    EXPECT_EQ(frame->activeSheet(), plain.data());
    EXPECT_EQ(actionTexts(frame->menuBar()->actions()).first(), QString("系统[&S]"));
}

TEST_F(MenuFrameTest, F1AndShiftF1RunTheirItems)
{
    ASSERT_TRUE(testsupport::makeActive(frame->widget()));
    QStringList log;
    for (const char* name : {"m_help", "m_about", "m_co_wh"})
        menu->findItem(name)->on("clicked", [&log](rt::Object* self, const rt::Args&) {
            log << static_cast<MenuItem*>(self)->name();
            return Value();
        });
    testsupport::keyClick(frame->widget(), Qt::Key_F1);
    testsupport::keyClick(frame->widget(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(log, QStringList({"m_help", "m_about"}));
    // A disabled item's shortcut does nothing.
    menu->findItem("m_co_wh")->setShortcut("Ctrl+K");
    testsupport::keyClick(frame->widget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(log.size(), 2);
    menu->findItem("m_co_wh")->enable();
    testsupport::keyClick(frame->widget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(log.last(), QString("m_co_wh"));
}

// A shortcut's key pressed in a control of a sheet goes to the sheet's key
// event, then the frame's, as a key the control left unhandled; the item
// runs only when neither answered 1.
TEST_F(MenuFrameTest, ShortcutKeysReachTheSheetsKeyEventFirst)
{
    Window* sheet = newSheet("sheet");
    auto* edit = sheet->createControl<SingleLineEdit>("sle_1");
    ASSERT_TRUE(edit);
    QStringList log;
    int handledBy = 0;  // 1 the sheet, 2 the frame answers 1
    for (auto [window, who] : {std::pair{sheet, 1}, std::pair{frame.data(), 2}})
        window->on("key", [&, who = who](rt::Object*, const rt::Args& a) {
            if (a.at(0).toLong() != keys::F1)
                return Value(0);  // the Shift key's own press
            log << QStringLiteral("%1 F1/%2").arg(who == 1 ? "sheet" : "frame").arg(a.at(1).toLong());
            return Value(handledBy == who ? 1 : 0);
        });
    for (const char* name : {"m_help", "m_about"})
        menu->findItem(name)->on("clicked", [&log](rt::Object* self, const rt::Args&) {
            log << static_cast<MenuItem*>(self)->name();
            return Value();
        });
    ASSERT_TRUE(testsupport::makeActive(frame->widget()));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit->widget());
    const struct {
        int handledBy;
        Qt::KeyboardModifiers modifiers;
        QStringList log;
    } cases[] = {
        {0, Qt::NoModifier, {"sheet F1/0", "frame F1/0", "m_help"}},
        {0, Qt::ShiftModifier, {"sheet F1/1", "frame F1/1", "m_about"}},
        {1, Qt::NoModifier, {"sheet F1/0"}},
        {1, Qt::ShiftModifier, {"sheet F1/1"}},
        {2, Qt::NoModifier, {"sheet F1/0", "frame F1/0"}},
    };
    for (const auto& c : cases) {
        log.clear();
        handledBy = c.handledBy;
        testsupport::keyClick(Qt::Key_F1, c.modifiers);
        EXPECT_EQ(log.join(u','), c.log.join(u',')) << c.handledBy << " " << int(c.modifiers);
    }
    // A disabled item takes no key: the press goes the ordinary way.
    menu->findItem("m_help")->setEnabled(false);
    log.clear();
    handledBy = 0;
    testsupport::keyClick(Qt::Key_F1);
    EXPECT_EQ(log.join(u','), QStringLiteral("sheet F1/0,frame F1/0"));
}

#include "test_menu.moc"
