// The main menu on the main window: bar order and captions, the business
// items' state and toolbar, opening a sheet once per class, help (F1) and
// about (Shift+F1) with real keys.
#include "support/mainwindowfixture.h"

#include "runtime/ui/appearance.h"
#include "shell/sheets.h"
#include "support/helpviewer.h"
#include "support/shown.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <gtest/gtest.h>

using testsupport::settle;

// Business sheets of other libraries, as stand-ins: one titled as its item's
// caption, one titled otherwise ("退票" for the item "退    票").
class w_tkt_sk : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_sk(QObject* parent = nullptr) : w_main(parent) { setText(QStringLiteral("机票收款")); }
};
RT_REGISTER_CLASS(w_tkt_sk)

class w_tkt_refund : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_refund(QObject* parent = nullptr) : w_main(parent) { setText(QStringLiteral("退票")); }
};
RT_REGISTER_CLASS(w_tkt_refund)

class w_tkt_blank_waste_rp : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_blank_waste_rp(QObject* parent = nullptr) : w_main(parent)
    {
        setText(QStringLiteral("空白票作费报表"));
    }
};
RT_REGISTER_CLASS(w_tkt_blank_waste_rp)

// The about box, unless a library brings its own: closes as it opens.
class t_about : public rt::ui::Window {
    Q_OBJECT
    Q_CLASSINFO("name", "w_about")
public:
    explicit t_about(QObject* parent = nullptr) : rt::ui::Window(parent) { setWindowType(rt::ui::WindowType::Response); }
    Q_INVOKABLE qint32 open()
    {
        ++opened;
        postEvent(QStringLiteral("ue_close"));
        return 0;
    }
    Q_INVOKABLE void ue_close() { rt::ui::closeWithReturn(this, rt::Value()); }
    static inline int opened = 0;
};

namespace {

class MainMenu : public testsupport::MainWindowTest {
protected:
    int sheetsOf(const QString& className) const
    {
        int n = 0;
        for (rt::ui::Window* s : main->sheets())
            n += s->className() == className ? 1 : 0;
        return n;
    }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_TRUE(testsupport::makeActive(main->widget()));
        testsupport::keyClick(main->widget(), key, modifiers);
        settle();
    }
};

TEST_F(MainMenu, BarOrderCaptionsAndToolbar)
{
    ASSERT_TRUE(openMain("E02"));
    EXPECT_EQ(m_mdi_main::current(), menu());
    QStringList bar;
    for (rt::ui::MenuItem* top : menu()->items())
        bar << top->text();
    EXPECT_EQ(bar, (QStringList{"系统[&S]", "客户管理[&O]", "票证管理[&T]", "运行管理[&C]", "财务结算[&F]", "综合查询[&Q]",
                                "基础设置[&B]", "帮助[&H]"}));
    QStringList shown;
    for (QAction* a : main->menuBar()->actions())
        shown << a->text();
    EXPECT_EQ(shown, bar);

    EXPECT_FALSE(menuItem("m_qarn_system.m_qirn_exportprivate")->isVisible());
    EXPECT_FALSE(menuItem("m_qarn_system.m_qarn_importprivate")->isVisible());
    EXPECT_TRUE(menuItem("m_qarn_system.m_qarn_errorlog")->isVisible());
    ASSERT_EQ(m_mdi_main::businessPaths().size(), 36);
    EXPECT_EQ(enabledPaths(), QStringList{"m_ticket.m_blank_waste_ask"});  // no grant: 空票作废查询 alone
    EXPECT_EQ(menu()->item("m_ticket")->itemCount(), 7);
    EXPECT_EQ(menuItem("m_money.m_refund")->text(), QStringLiteral("退    票"));
    EXPECT_EQ(menuItem("m_money.m_cust_back")->microHelp(), QStringLiteral("客户后返"));

    // The toolbar: the six pictured business items (greyed while disabled),
    // then the framework's two hidden ones.
    QStringList texts;
    for (rt::ui::MenuItem* item : menu()->toolbarItems()) {
        texts << item->toolbarItemText();
        ASSERT_TRUE(item->toolbarAction());
        EXPECT_EQ(item->toolbarAction()->isEnabled(), item->isEnabled());
    }
    EXPECT_EQ(texts, (QStringList{"票号历史查询", "机票维护", "机票历史查询", "机票收款", "退票", "三字代码", "关闭窗口",
                                  "退出系统"}));
    EXPECT_EQ(menuItem("m_money.m_refund")->toolbarItemName(), QStringLiteral(":/pictures/shell/退    票m.BMP"));
    EXPECT_EQ(menuItem("m_base.m_ct_code3")->toolbarItemSpace(), 1);
    for (rt::ui::MenuItem* item : menu()->toolbarItems().mid(0, 6)) {
        EXPECT_FALSE(rt::ui::picture(item->toolbarItemName(), 32).isNull()) << qPrintable(item->toolbarItemName());
        EXPECT_FALSE(item->toolbarAction()->icon().isNull());
    }
}

TEST_F(MainMenu, AnItemOpensItsSheetOnceAndBringsItForward)
{
    addOperator("E01", "张三", "pw");
    grant("E01", 18);   // m_money.m_tkt_sk
    grant("E01", 20);   // m_money.m_refund
    gnv_app->of_set_errorlogsvr(true);
    ASSERT_TRUE(openMain("E01"));
    ASSERT_TRUE(menuItem("m_money.m_tkt_sk")->isEnabled());

    // Found by its title, and (for 退    票, titled 退票) by its class.
    for (auto [path, cls] : {std::pair{"m_money.m_tkt_sk", "w_tkt_sk"}, std::pair{"m_money.m_refund", "w_tkt_refund"}}) {
        SCOPED_TRACE(path);
        menuItem(path)->action()->trigger();
        QPointer<rt::ui::Window> first = main->activeSheet();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->className(), QString::fromUtf8(cls));
        ASSERT_TRUE(rt::ui::openSheet(QStringLiteral("w_main"), main));   // another one in front
        menuItem(path)->action()->trigger();
        EXPECT_EQ(main->activeSheet(), first.data());
        EXPECT_EQ(sheetsOf(QString::fromUtf8(cls)), 1);
    }

    // A class that is not there opens nothing, with one log line (through
    // the opener every item uses: the items' classes are all built).
    EXPECT_FALSE(shell_open_sheet(main, QStringLiteral("w_not_built")));
    EXPECT_EQ(main->sheets().size(), 4);
    QFile log(appFolder() + QStringLiteral("error1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("w_not_built"), 1);
}

// 空票作废查询 is there to choose for every operator; its report opens only
// for one holding its grant (catalogue row 15) and tells the others why.
TEST_F(MainMenu, TheBlankVoidReportsItemIsEnabledAndItsSheetRefusesWhoLacksTheGrant)
{
    addOperator("E01", "张三", "pw");
    grant("E01", 15);
    const QString refused = QStringLiteral("错误信息|您没有使用《空票作废查询》的权限！！！");
    const struct {
        const char* userid;
        bool defaultOperator;
        int opened;
        QStringList shown;
    } cases[] = {
        {"E02", false, 0, {refused}},
        {"kadrun", true, 0, {refused}},
        {"E01", false, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userid);
        if (c.defaultOperator) {  // admitted as the login admits him on the first run
            gnv_app->of_set_defaultoperator(QString::fromLatin1(c.userid));
            main = qobject_cast<w_app_main*>(rt::ui::open(QStringLiteral("w_app_main")));
            ASSERT_TRUE(main);
            settle();
        } else {
            ASSERT_TRUE(openMain(QString::fromLatin1(c.userid)));
        }
        rt::ui::MenuItem* item = menuItem("m_ticket.m_blank_waste_ask");
        ASSERT_TRUE(item->isEnabled());
        clearMessages();
        item->action()->trigger();
        settle();
        EXPECT_EQ(sheetsOf(QStringLiteral("w_tkt_blank_waste_rp")), c.opened);
        QStringList shown;
        for (const auto& m : messages())
            shown << m.title + QLatin1Char('|') + m.text;
        EXPECT_EQ(shown, c.shown);
        rt::ui::close(main);
    }
}

TEST_F(MainMenu, F1OpensTheInstalledHelpAndShiftF1TheAboutBox)
{
    testsupport::HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.ok());
    ASSERT_TRUE(openMain("E02"));

    pressKey(Qt::Key_F1);   // no help file: nothing
    QTest::qWait(300);
    EXPECT_FALSE(viewer.started());

    const QString help = viewer.installFolder() + QStringLiteral("/kovhlp.html");
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    pressKey(Qt::Key_F1);
    ASSERT_TRUE(viewer.waitForViewer());
    EXPECT_EQ(viewer.recorded(), help + u'\n');

    if (!rt::findClass(QStringLiteral("w_about")))
        rt::registerClass(&t_about::staticMetaObject, [] { return new t_about; });
    const int before = t_about::opened;
    // The shared library's own box, when an earlier test loaded it, stays
    // open until it is closed: closed here as its control menu does.
    bool libraryBox = false;
    ui.onWindow(QStringLiteral("w_about"), [&](rt::ui::Window* window) {
        libraryBox = !qobject_cast<t_about*>(window);
        if (libraryBox)
            rt::ui::close(window);
    });
    pressKey(Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rt::ui::findOpenWindow(QStringLiteral("w_about")); }, 2000));
    if (rt::findClass(QStringLiteral("w_about")) == &t_about::staticMetaObject) {
        EXPECT_EQ(t_about::opened, before + 1);
    } else {
        EXPECT_TRUE(libraryBox);
    }
}

}  // namespace

#include "test_menu.moc"
