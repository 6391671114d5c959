// The main window on real widgets: the navigation bar and menu from the
// operator's grants, the default operator, the idle time-out, the inspector
// switch, pictures by file name, the splash window, the bar's arrows
// reaching every item by clicks, and the bar's items opening sheets (one per
// class) and the lock item (open type 13).
#include "support/mainwindowfixture.h"

#include "framework-ext/n_tr.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_sle.h"
#include "runtime/dw/datastore.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/units.h"
#include "support/mouse.h"
#include "support/tempfolder.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolBar>
#include <gtest/gtest.h>

using testsupport::NavItem;
using testsupport::settle;

// A sheet the bar opens by class; its title differs from the item's caption.
class w_t_navsheet : public w_main {
    Q_OBJECT
public:
    explicit w_t_navsheet(QObject* parent = nullptr) : w_main(parent) { setText(QStringLiteral("导航窗口")); }
};
RT_REGISTER_CLASS(w_t_navsheet)

// A lock screen: answers the next answer as it opens.
class w_t_lock : public rt::ui::Window {
    Q_OBJECT
public:
    explicit w_t_lock(QObject* parent = nullptr) : rt::ui::Window(parent) { setWindowType(rt::ui::WindowType::Response); }
    Q_INVOKABLE qint32 open()
    {
        ++opened;
        postEvent(QStringLiteral("ue_answer"));
        return 0;
    }
    Q_INVOKABLE void ue_answer() { rt::ui::closeWithReturn(this, rt::Value(nextAnswer)); }
    static inline QString nextAnswer;
    static inline int opened = 0;
};
RT_REGISTER_CLASS(w_t_lock)

// The splash window, unless the shell has its own.
class t_splash : public rt::ui::Window {
    Q_OBJECT
    Q_CLASSINFO("name", "w_title")
public:
    explicit t_splash(QObject* parent = nullptr) : rt::ui::Window(parent) { setWindowType(rt::ui::WindowType::Popup); }
};

namespace {

const QString kReady = QStringLiteral("准备就绪...按下鼠标右键弹出功能菜单!");

const std::vector<NavItem> kSystemItems{
    {"系统", "当前操作员口令更改", ":/pictures/shell/口令更改.bmp", "w_change_password", 2},
    {"系统", "暂时离开", ":/pictures/shell/暂时离开.bmp", "w_sys_hangup", 13},
    {"系统", "应用错误日志查看", ":/pictures/shell/应用日志.bmp", "w_view_errorlog", 1},
    {"系统", "数据库错误日志查看", ":/pictures/shell/数据库日志.bmp", "w_view_dberrorlog", 1},
};
// The business item enabled whatever the grants (its sheet checks them).
const char* const kAlwaysEnabled = "m_ticket.m_blank_waste_ask";

const std::vector<NavItem> kOperatorItems{
    {"操作员管理", "部门资料维护", ":/pictures/shell/部门维护.bmp", "w_wh_bmb", 1},
    {"操作员管理", "操作员资料维护", ":/pictures/shell/员工维护.bmp", "w_wh_ygb", 1},
    {"操作员管理", "操作员权限设置", ":/pictures/shell/权限设置.bmp", "w_tree_set_ygqx", 1},
};

class MainWindow : public testsupport::MainWindowTest {
protected:
    // The grants as the grant object's own SELECT gives them, in the order
    // the bar should show them.
    std::vector<NavItem> grantedItems(const QString& empNo)
    {
        rt::dw::DataStore ds;
        EXPECT_EQ(ds.setDataObject(QStringLiteral("dw_czyqx_outlook")), 1);
        EXPECT_EQ(ds.setTransObject(&tr()), 1);
        std::vector<NavItem> items;
        for (long r = 1, n = ds.retrieve({empNo}); r <= n; ++r) {
            const QString file =
                ds.getItemString(r, QStringLiteral("b_name")).section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
            if (!file.isEmpty())
                items.push_back({ds.getItemString(r, QStringLiteral("g_name")),
                                 ds.getItemString(r, QStringLiteral("w_title")), QStringLiteral(":/pictures/shell/") + file,
                                 ds.getItemString(r, QStringLiteral("w_name")),
                                 int(ds.getItemNumber(r, QStringLiteral("open_type")))});
        }
        tr().rollback();
        return items;
    }

    QWidget* viewport() const { return main->dw_outlook->view()->viewport(); }
    // Presses and releases the picture of the bar's row.
    void pressItem(long row)
    {
        u_dw_outlookbar* bar = main->dw_outlook;
        ASSERT_EQ(bar->scrollToRow(row), 1);
        const QPoint p = bar->viewportPoint(row, bar->painter()->item(QStringLiteral("f_bitmap"))->rect.center());
        testsupport::mouseMove(viewport(), p);
        testsupport::mouseClick(viewport(), p);  // the item may open a dialog, or close the window
        settle();
    }
    // The bar's row (of the open group) showing the caption.
    long rowOf(const QString& caption) const
    {
        for (long r = 1; r <= main->dw_outlook->rowCount(); ++r)
            if (main->dw_outlook->getItemString(r, QStringLiteral("icontext")) == caption)
                return r;
        return 0;
    }
};

TEST_F(MainWindow, GrantsFillTheBarInCatalogueOrderAndEnableTheirMenuItems)
{
    addOperator("E01", "张三", "pw");
    // A path in upper case still matches, one with a blank does not; an
    // empty picture enables the item without a navigation item; a picture
    // of another folder is the shipped one of that file name.
    addFunction(40, "测试", "w_t_navsheet", "收款二", "C:/elsewhere/pics/机票收款.bmp", 1, "M_CUSTOMER.M_CO_ASK");
    addFunction(41, "测试", "w_t_navsheet", "空图", "", 1, "m_customer.m_co_wh");
    addFunction(42, "测试", "w_t_navsheet", "带空格", "退票.bmp", 1, " m_money.m_cust_back");
    for (int xh : {18, 40, 32, 41, 42})
        grant("E01", xh);
    grant("E02", 19);

    ASSERT_TRUE(openMain("E01"));
    std::vector<NavItem> expected = grantedItems("E01");
    ASSERT_EQ(expected.size(), 4u);
    QStringList captions;
    for (const NavItem& item : expected)
        captions << item.caption;
    EXPECT_EQ(captions, (QStringList{"机票收款", "权限设置", "收款二", "带空格"})) << "the catalogue's order";
    expected.insert(expected.end(), kSystemItems.begin(), kSystemItems.end());
    EXPECT_EQ(navItems(), expected);
    for (const NavItem& item : navItems())
        EXPECT_FALSE(rt::ui::picture(item.picture, 32).isNull()) << qPrintable(item.picture);

    EXPECT_EQ(enabledPaths(), (QStringList{"m_customer.m_co_wh", "m_customer.m_co_ask", "m_ticket.m_blank_waste_ask",
                                           "m_money.m_tkt_sk", "m_base.m_emp_power"}));
    EXPECT_EQ(rt::ui::idleSeconds(), 300);
    EXPECT_TRUE(gnv_app->of_is_dwpropertiesedit());
    EXPECT_EQ(gnv_app->of_get_mainwindow(), main.data());
    EXPECT_EQ(w_app_main::running(), main.data());

    // The frame itself.
    EXPECT_EQ(main->text(), QStringLiteral("ticketry 机票代理业务管理系统"))
        << "the shipped settings name no support line";
    EXPECT_EQ(main->windowState(), rt::ui::WindowState::Maximized);
    EXPECT_EQ(main->windowType(), rt::ui::WindowType::MdiHelp);
    EXPECT_EQ(main->microHelp(), kReady);
    EXPECT_TRUE(menu()->toolbarText());
    EXPECT_FALSE(main->toolBar()->isMovable());
    EXPECT_FALSE(main->toolBar()->isFloatable());

    rt::ui::close(main);
    EXPECT_EQ(w_app_main::running(), nullptr);
}

TEST_F(MainWindow, TheTitleCarriesTheOfficesOwnSupportLineOnly)
{
    const QString product = QStringLiteral("ticketry 机票代理业务管理系统");
    const QString blanks(40, QLatin1Char(' '));
    struct Case {
        const char* what;
        const char* file;  // database.ini; null: none yet (seeded from the shipped defaults)
        QString title;
    };
    const Case cases[] = {
        {"shipped defaults", nullptr, product},
        {"a support line", "[database]\ndatabase=ticketry\n[office]\nsupport=  技术支持：王工 010-12345678 \n",
         product + blanks + QStringLiteral("技术支持：王工 010-12345678")},
        {"commas unquoted", "[database]\ndatabase=ticketry\n[office]\nsupport=技术支持：王工, 010-12345678\n",
         product + blanks + QStringLiteral("技术支持：王工, 010-12345678")},
        {"a quoted line", "[database]\ndatabase=ticketry\n[office]\nsupport=\"技术支持：王工; 李工\"\n",
         product + blanks + QStringLiteral("技术支持：王工; 李工")},
        {"blanks only", "[database]\ndatabase=ticketry\n[office]\nsupport=   \n", product},
        {"no office section", "[database]\ndatabase=ticketry\n", product},
    };
    const QString file = config_.filePath(QStringLiteral("database.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        if (c.file)
            putFile(file, c.file);
        ASSERT_TRUE(openMain(QStringLiteral("kadrun")));
        EXPECT_EQ(main->text(), c.title);
        rt::ui::close(main);
    }
}

TEST_F(MainWindow, TheBarShowsItsGroupButtonsAndWholeCaptions)
{
    addOperator("E01", "张三", "pw");
    for (int xh = 1; xh <= 36; ++xh)
        grant("E01", xh);
    ASSERT_TRUE(openMain("E01"));
    u_dw_outlookbar* bar = main->dw_outlook;
    rt::ui::DwPainter* painter = bar->painter();
    painter->sync();

    // The open group's button stands in the header, below the toolbar.
    const rt::ui::DwItem* button = painter->item(QStringLiteral("group_1"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->band, rt::ui::BandKind::Header);
    EXPECT_GT(painter->bandHeight(rt::ui::BandKind::Header), button->rect.bottom());
    QToolBar* toolbar = main->toolBar();
    ASSERT_TRUE(toolbar && toolbar->isVisible());
    EXPECT_GE(viewport()->mapToGlobal(QPoint(0, 0)).y(), toolbar->mapToGlobal(QPoint(0, toolbar->height())).y());

    // No scroll bar takes the bar's width: every caption fits its place.
    EXPECT_FALSE(bar->view()->verticalScrollBar()->isVisible());
    const rt::ui::DwItem* caption = painter->item(QStringLiteral("icontext"));
    ASSERT_TRUE(caption);
    EXPECT_LE(caption->rect.right(), viewport()->width());
    const QFontMetrics metrics(caption->font);
    for (const QString& text : bar->is_icontext)
        EXPECT_LE(metrics.horizontalAdvance(text), caption->rect.width() - 4) << text.toStdString();
}

TEST_F(MainWindow, TheBarsArrowsReachEveryItemOfALongGroupByClicks)
{
    addOperator("E01", "张三", "pw");
    for (int i = 1; i <= 12; ++i) {
        addFunction(39 + i, "测试", "w_t_navsheet", QStringLiteral("功能%1").arg(i), "F:\\ticketry\\bmp\\票号查询.bmp",
                    1, "");
        grant("E01", 39 + i);
    }
    ASSERT_TRUE(openMain("E01"));
    u_dw_outlookbar* bar = main->dw_outlook;
    ASSERT_EQ(bar->rowCount(), 12);
    ASSERT_LT(bar->lastRowOnPage(), 12);  // the real window shows fewer

    // An object's centre in a row, from its geometry as Describe gives it,
    // and what the pointer finds there.
    const auto point = [&](const char* object, long row) {
        const QStringList g =
            bar->describe(QStringLiteral("%1.x %1.y %1.width %1.height").arg(QLatin1String(object))).split(u'\n');
        const auto n = [&](int i) { return int(g[i].toDouble()); };  // the picture's x may hold a half
        const QRect r(rt::unitsToPixelsX(n(0)), rt::unitsToPixelsY(n(1)), rt::unitsToPixelsX(n(2)),
                      rt::unitsToPixelsY(n(3)));
        const QPoint p = bar->viewportPoint(row, r.center());
        EXPECT_TRUE(viewport()->rect().contains(p)) << object << " of row " << row;
        return p;
    };
    // The pointer moved onto a point of the bar and what the bar finds
    // there.
    const auto objectAt = [&](const QPoint& p) {
        testsupport::mouseMove(viewport(), p);
        return bar->getObjectAtPointer().section(u'\t', 0, 0);
    };
    const auto caption = [&](long row) { return bar->getItemString(row, QStringLiteral("icontext")); };
    const auto pressPicture = [&](long row) {
        const QPoint p = point("f_bitmap", row);
        EXPECT_EQ(objectAt(p), QStringLiteral("f_bitmap"));
        EXPECT_EQ(main->microHelp(), caption(row));
        testsupport::mouseClick(viewport(), p);
        settle();
    };

    // At the top: no up arrow; the down arrow on the last row of the page.
    EXPECT_EQ(bar->firstRowOnPage(), 1);
    EXPECT_NE(objectAt(point("st_up", 1)), QStringLiteral("st_up"));
    int clicks = 0;
    for (long last = bar->lastRowOnPage(); last < 12; last = bar->lastRowOnPage()) {
        const QPoint down = point("st_down", last);
        ASSERT_EQ(objectAt(down), QStringLiteral("st_down")) << "row " << last;
        testsupport::mouseClick(viewport(), down);
        settle();
        ASSERT_EQ(bar->lastRowOnPage(), last + 1);  // one row a click
        ASSERT_LT(++clicks, 12);
    }
    EXPECT_NE(objectAt(point("st_down", 12)), QStringLiteral("st_down"));
    EXPECT_EQ(objectAt(point("st_up", bar->firstRowOnPage())), QStringLiteral("st_up"));
    pressPicture(12);
    ASSERT_EQ(main->sheets().size(), 1);
    QPointer<rt::ui::Window> sheet = main->sheets().front();
    EXPECT_EQ(sheet->className(), QStringLiteral("w_t_navsheet"));

    // And back up to the first item.
    for (long first = bar->firstRowOnPage(); first > 1; first = bar->firstRowOnPage()) {
        const QPoint up = point("st_up", first);
        ASSERT_EQ(objectAt(up), QStringLiteral("st_up")) << "row " << first;
        testsupport::mouseClick(viewport(), up);
        settle();
        ASSERT_EQ(bar->firstRowOnPage(), first - 1);
        ASSERT_LT(++clicks, 24);
    }
    EXPECT_NE(objectAt(point("st_up", 1)), QStringLiteral("st_up"));
    EXPECT_EQ(objectAt(point("st_down", bar->lastRowOnPage())), QStringLiteral("st_down"));
    sheet->setWindowState(rt::ui::WindowState::Minimized);
    pressPicture(1);
    EXPECT_EQ(main->sheets().size(), 1);  // the sheet of its class, brought forward
    EXPECT_NE(sheet->windowState(), rt::ui::WindowState::Minimized);
}

// Only the login's first-run admission makes the default operator; an
// employee whose number reads the same is an ordinary operator with his
// grants, the group "系统" (password change, lock screen), the idle
// time-out, and the inspector only by his grants.
TEST_F(MainWindow, DefaultOperatorAndOperatorsWithoutGrants)
{
    addOperator("E02", "李四", "pw");
    addOperator("kadrun", "管理员", "pw");
    grant("kadrun", 18);  // counts for the employee, for nothing in the admission
    grant("E02", 18, 2);  // grants of another application id without a catalogue row count for nothing
    std::vector<NavItem> employeeItems = grantedItems("kadrun");
    ASSERT_EQ(employeeItems.size(), 1u);
    employeeItems.insert(employeeItems.end(), kSystemItems.begin(), kSystemItems.end());
    struct Case {
        const char* userid;
        bool admitted;
        std::vector<NavItem> items;
        QStringList enabled;
        int idle;
        bool inspector;
    };
    const Case cases[] = {
        {"kadrun", true, kOperatorItems, {kAlwaysEnabled}, 0, true},
        {"KadRun", true, kOperatorItems, {kAlwaysEnabled}, 0, true},
        {"kadrun", false, employeeItems, {kAlwaysEnabled, "m_money.m_tkt_sk"}, 300, false},
        {"E02", false, kSystemItems, {kAlwaysEnabled}, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.userid) + (c.admitted ? " admitted" : " employee"));
        gnv_app->of_set_dwpropertiesedit(!c.inspector);
        if (c.admitted)
            gnv_app->of_set_defaultoperator(QString::fromUtf8(c.userid));
        else
            gnv_app->of_set_userid(QString::fromUtf8(c.userid));
        main = qobject_cast<w_app_main*>(rt::ui::open(QStringLiteral("w_app_main")));
        ASSERT_TRUE(main);
        settle();
        EXPECT_EQ(navItems(), c.items);
        EXPECT_EQ(enabledPaths(), c.enabled);
        EXPECT_EQ(rt::ui::idleSeconds(), c.idle);
        EXPECT_EQ(gnv_app->of_is_dwpropertiesedit(), c.inspector);
        rt::ui::close(main);
        rt::ui::setIdle(0, {});
    }
}

// The employee "kadrun" reaches his lock screen and his password change
// from the bar, as every operator does.
TEST_F(MainWindow, AnEmployeeNumberedLikeTheDefaultOperatorLocksAndChangesHisPassword)
{
    addOperator("kadrun", "管理员", "pw");
    gnv_app->of_set_userid(QStringLiteral("kadrun"));
    gnv_app->of_set_username(QStringLiteral("管理员"));
    gnv_app->of_set_userpwd(QStringLiteral("pw"));
    main = qobject_cast<w_app_main*>(rt::ui::open(QStringLiteral("w_app_main")));
    ASSERT_TRUE(main);
    settle();
    ASSERT_GT(rowOf(QStringLiteral("暂时离开")), 0);
    ASSERT_GT(rowOf(QStringLiteral("当前操作员口令更改")), 0);

    // The lock screen shows his number and gives the window back on his password.
    QString lockedFor;
    bool locked = false;
    ui.onWindow(QStringLiteral("w_sys_hangup"), [&](rt::ui::Window* lock) {
        auto* number = lock->control<u_sle>(QStringLiteral("sle_czybm"));
        auto* password = lock->control<u_sle>(QStringLiteral("sle_pwd"));
        auto* ok = lock->control<u_cb>(QStringLiteral("cb_ok"));
        ASSERT_TRUE(number && password && ok);
        lockedFor = number->text();
        locked = main->of_is_locked();
        password->widget()->setFocus();
        testsupport::keyClicks(password->widget(), QStringLiteral("pw"));
        testsupport::mouseClick(ok->widget());
    });
    pressItem(rowOf(QStringLiteral("暂时离开")));
    EXPECT_EQ(lockedFor, QStringLiteral("kadrun"));
    EXPECT_TRUE(locked);
    ASSERT_TRUE(rt::isValid(main));
    EXPECT_FALSE(main->of_is_locked());
    EXPECT_EQ(rt::ui::idleSeconds(), 300);

    // The password change opens for him with his number.
    QString changingFor;
    ui.onWindow(QStringLiteral("w_change_password"), [&](rt::ui::Window* change) {
        auto* number = change->control<u_sle>(QStringLiteral("sle_1"));
        ASSERT_TRUE(number);
        changingFor = number->text();
        rt::ui::close(change);
    });
    pressItem(rowOf(QStringLiteral("当前操作员口令更改")));
    EXPECT_EQ(changingFor, QStringLiteral("kadrun"));
}

TEST_F(MainWindow, FailedRetrieveLeavesOnlyTheSystemGroup)
{
    addOperator("E01", "张三", "pw");
    grant("E01", 18);
    QPointer<n_tr> offline = rt::create<n_tr>();   // never connected
    sqlca = offline.data();
    ASSERT_TRUE(openMain("E01"));
    sqlca = &trans();
    EXPECT_EQ(navItems(), kSystemItems);
    EXPECT_EQ(enabledPaths(), QStringList{kAlwaysEnabled});
    rt::destroy(offline.data());
}

TEST_F(MainWindow, SplashClosesAfterOpenAndWithTheWindow)
{
    if (!rt::findClass(QStringLiteral("w_title")))
        rt::registerClass(&t_splash::staticMetaObject, [] { return new t_splash; });
    QPointer<rt::ui::Window> splash = rt::ui::open(QStringLiteral("w_title"));
    ASSERT_TRUE(splash);
    ASSERT_TRUE(openMain("E01"));
    EXPECT_FALSE(rt::isValid(splash));
    EXPECT_EQ(main->microHelp(), kReady);

    splash = rt::ui::open(QStringLiteral("w_title"));
    ASSERT_TRUE(splash);
    rt::ui::close(main);
    EXPECT_FALSE(rt::isValid(splash));
}

TEST_F(MainWindow, ANavigationItemBringsForwardTheSheetOfItsClass)
{
    addOperator("E01", "张三", "pw");
    addFunction(40, "测试", "w_t_navsheet", "导航", "F:\\ticketry\\bmp\\票号查询.bmp", 1, "");
    addFunction(41, "测试", "w_t_missing", "缺失", "F:\\ticketry\\bmp\\票号查询.bmp", 1, "");
    addFunction(42, "测试", "w_t_missing", "缺失窗口", "F:\\ticketry\\bmp\\票号查询.bmp", 3, "");
    for (int xh : {40, 41, 42})
        grant("E01", xh);
    gnv_app->of_set_errorlogsvr(true);
    ASSERT_TRUE(openMain("E01"));

    // Opened once; the second press brings it forward (its title is not the caption).
    pressItem(rowOf(QStringLiteral("导航")));
    ASSERT_EQ(main->sheets().size(), 1);
    QPointer<rt::ui::Window> sheet = main->sheets().front();
    EXPECT_EQ(sheet->className(), QStringLiteral("w_t_navsheet"));
    sheet->setWindowState(rt::ui::WindowState::Minimized);
    pressItem(rowOf(QStringLiteral("导航")));
    ASSERT_EQ(main->sheets().size(), 1);
    EXPECT_EQ(main->activeSheet(), sheet.data());
    EXPECT_NE(sheet->windowState(), rt::ui::WindowState::Minimized);

    // A class that is not there opens nothing and leaves one log line each.
    const int windows = int(rt::ui::openWindows().size());
    pressItem(rowOf(QStringLiteral("缺失")));
    pressItem(rowOf(QStringLiteral("缺失窗口")));
    EXPECT_EQ(int(rt::ui::openWindows().size()), windows);
    QFile log(appFolder() + QStringLiteral("error1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("w_t_missing"), 2);
}

TEST_F(MainWindow, TheLockItemClosesTheWindowUnlessTheAnswerIsOk)
{
    addOperator("E01", "张三", "pw");
    addFunction(40, "测试", "w_t_lock", "锁屏", "F:\\ticketry\\bmp\\暂时离开.bmp", 13, "");
    grant("E01", 40);
    ASSERT_TRUE(openMain("E01"));
    const long row = rowOf(QStringLiteral("锁屏"));
    ASSERT_GT(row, 0);

    struct Case {
        const char* answer;
        bool stays;
    };
    for (const Case& c : {Case{" ok ", true}, Case{"OK", false}}) {
        SCOPED_TRACE(c.answer);
        w_t_lock::nextAnswer = QString::fromUtf8(c.answer);
        const int before = w_t_lock::opened;
        pressItem(row);
        EXPECT_EQ(w_t_lock::opened, before + 1);
        EXPECT_EQ(rt::isValid(main), c.stays);
        if (c.stays) {
            EXPECT_EQ(main->dw_outlook->describe(QStringLiteral("f_bitmap.border")), QStringLiteral("0"));
            EXPECT_EQ(main->dw_outlook->is_pictureborder, QStringLiteral("6"));
        }
    }
}

}  // namespace

#include "test_mainwindow.moc"
