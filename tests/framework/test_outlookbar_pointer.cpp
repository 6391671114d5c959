// The navigation bar driven by the mouse on its frame: hover, pressing an
// item's picture (each open type), group buttons, arrows, the right button,
// and the sheet functions the frame uses.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework-ext/w_outlook_main.h"
#include "framework/app/qarn_globals.h"
#include "framework/menus/qarn_popmenu.h"
#include "runtime/paths.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

// Windows the bar opens. Each takes its item's caption as its title, the way
// a window that is to be brought back must; w_bp_parm keeps its parameter.
class w_bp_sheet : public Window {
    Q_OBJECT
public:
    explicit w_bp_sheet(QObject* parent = nullptr) : Window(parent) { setText(QStringLiteral("订单")); }
};
RT_REGISTER_CLASS(w_bp_sheet)

class w_bp_retitled : public Window {
    Q_OBJECT
public:
    explicit w_bp_retitled(QObject* parent = nullptr) : Window(parent) { setText(QStringLiteral("另一个标题")); }
};
RT_REGISTER_CLASS(w_bp_retitled)

class w_bp_report : public Window {
    Q_OBJECT
public:
    explicit w_bp_report(QObject* parent = nullptr) : Window(parent) { setText(QStringLiteral("Report")); }
};
RT_REGISTER_CLASS(w_bp_report)

class w_bp_parm : public Window {
    Q_OBJECT
public:
    explicit w_bp_parm(QObject* parent = nullptr) : Window(parent) { setText(QStringLiteral("Parm")); }
    Q_INVOKABLE void open() { parm = rt::message()->stringParm(); }
    QString parm;
};
RT_REGISTER_CLASS(w_bp_parm)

namespace {

using testsupport::settle;

const QString kReady = QStringLiteral("准备就绪...按下鼠标右键弹出功能菜单!");
const QString kHover6 = QStringLiteral("0\tIF (CurrentRow() = GetRow(), 6, 0)");
const QString kPressed = QStringLiteral("0\tIF (CurrentRow() = GetRow(), 5, 0)");

int openCount(const QString& className)
{
    int n = 0;
    for (Window* w : openWindows())
        n += w->className() == className ? 1 : 0;
    return n;
}

class OutlookBarPointer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::madeFolder(dir_));
        rt::setAppFolder(dir_.path() + QLatin1Char('/'));
        gnv_app = rt::create<n_cst_appmanager>();
        before_ = openWindows();
        frame = qobject_cast<w_outlook_main*>(open(QStringLiteral("w_outlook_main")));
        ASSERT_TRUE(frame);
        bar = frame->dw_outlook;
        settle();
    }

    void TearDown() override
    {
        // Everything the test opened, newest first; a window that refuses
        // to close goes all the same.
        QList<Window*> opened = openWindows();
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
            QPointer<Window> w = *it;
            if (before_.contains(w.data()))
                continue;
            close(w);
            if (w)
                rt::destroy(w.data());
        }
        if (rt::isValid(gnv_app))
            rt::destroy(gnv_app.data());
        gnv_app = nullptr;
        rt::setAppFolder(QString());
    }

    // Group "系统" with the given items (caption, window, open type,
    // parameter), then the repaint.
    struct Item {
        const char* caption;
        const char* wname;
        int opentype;
        const char* parameter;
    };
    void fill(std::initializer_list<Item> items)
    {
        for (const Item& i : items)
            ASSERT_EQ(bar->of_additem(Value("系统"), Value(i.caption), Value("x.bmp"), Value(i.wname),
                                      Value::integer(qint16(i.opentype)), Value(i.parameter)),
                      1);
        ASSERT_EQ(bar->of_paint(), 1);
        settle();
    }

    QWidget* viewport() const { return bar->view()->viewport(); }
    QPoint at(long row, const char* object) const
    {
        // An arrow stands at the right edge, partly under the vertical
        // scroll bar when rows overflow: aim at its left part.
        const QRect r = bar->painter()->item(QString::fromUtf8(object))->rect;
        const bool arrow = qstrncmp(object, "st_", 3) == 0;
        const QPoint p = bar->viewportPoint(row, arrow ? QPoint(r.left() + 3, r.center().y()) : r.center());
        EXPECT_TRUE(viewport()->rect().contains(p)) << object << " of row " << row << " is not in view";
        return p;
    }
    // A group button's centre: the header lies at the top of the viewport,
    // the footer at its bottom edge.
    QPoint button(int group) const
    {
        const DwItem* it = bar->painter()->item(QStringLiteral("group_%1").arg(group));
        EXPECT_TRUE(it);
        QPoint p = it->rect.center();
        if (it->band == BandKind::Footer)
            p.ry() += viewport()->height() - bar->painter()->bandHeight(BandKind::Footer);
        return p;
    }
    void press(const QPoint& p) { testsupport::mousePress(viewport(), p); }
    void click(const QPoint& p) { testsupport::mouseClick(viewport(), p); }
    QString border() const { return bar->describe(QStringLiteral("f_bitmap.border")); }

    QTemporaryDir dir_;
    QList<Window*> before_;
    QPointer<w_outlook_main> frame;
    QPointer<u_dw_outlookbar> bar;
};

TEST_F(OutlookBarPointer, HoverBordersThePictureAndShowsTheCaption)
{
    fill({{"订单", "w_bp_sheet", 1, ""}, {"报表", "w_bp_report", 2, ""}});
    testsupport::mouseMove(viewport(), at(2, "f_bitmap"));
    EXPECT_EQ(bar->getRow(), 2);
    EXPECT_EQ(border(), kHover6);
    EXPECT_EQ(frame->microHelp(), QStringLiteral("报表"));

    // The caption, like empty space, is no picture: no border, the ready text.
    testsupport::mouseMove(viewport(), at(1, "icontext"));
    EXPECT_EQ(border(), QStringLiteral("0"));
    EXPECT_EQ(frame->microHelp(), kReady);
    EXPECT_EQ(bar->getRow(), 2);

    // Without the application manager the border still follows, the
    // micro-help is left alone.
    frame->setMicroHelp(QStringLiteral("x"));
    rt::destroy(gnv_app.data());
    testsupport::mouseMove(viewport(), at(1, "f_bitmap"));
    EXPECT_EQ(bar->getRow(), 1);
    EXPECT_EQ(border(), kHover6);
    EXPECT_EQ(frame->microHelp(), QStringLiteral("x"));
}

TEST_F(OutlookBarPointer, PressOpensTheItemByItsOpenType)
{
    fill({{"订单", "w_bp_sheet", 1, ""},
          {"Report", "w_bp_report", 2, ""},
          {"Report", "w_bp_report", 3, ""},
          {"Parm", "w_bp_parm", 4, "p4"},
          {"Parm", "w_bp_parm", 5, "p5"},
          {"未知", "w_bp_report", 9, ""}});
    struct Case {
        long row;
        const char* wname;
        int afterFirst, afterSecond;   // open windows of the class after one and two presses
    };
    const Case cases[] = {
        {1, "w_bp_sheet", 1, 1},    // a sheet, brought back the second time
        {2, "w_bp_report", 1, 1},   // opened once: the title is found
        {3, "w_bp_report", 2, 3},   // a new one every time
        {4, "w_bp_parm", 1, 1},
        {5, "w_bp_parm", 2, 3},
        {6, "w_bp_report", 3, 3},   // an unknown open type opens nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString wname = QString::fromUtf8(c.wname);
        ASSERT_EQ(bar->scrollToRow(c.row), 1);
        for (int n : {c.afterFirst, c.afterSecond}) {
            testsupport::mouseMove(viewport(), at(c.row, "f_bitmap"));
            press(at(c.row, "f_bitmap"));
            // Opened on the press, before the release.
            EXPECT_EQ(openCount(wname), n);
            testsupport::mouseRelease(viewport(), at(c.row, "f_bitmap"));
            settle();
        }
    }
    ASSERT_EQ(frame->sheets().size(), 1);
    EXPECT_EQ(frame->sheets().front()->className(), QStringLiteral("w_bp_sheet"));
    QStringList parms;
    for (Window* w : openWindows())
        if (auto* p = qobject_cast<w_bp_parm*>(w))
            parms << p->parm;
    parms.sort();
    EXPECT_EQ(parms, (QStringList{QStringLiteral("p4"), QStringLiteral("p5"), QStringLiteral("p5")}));
}

TEST_F(OutlookBarPointer, PressedBorderLastsUntilReleaseWhenNothingOpens)
{
    fill({{"订单", "w_bp_sheet", 1, ""}});
    const QPoint picture = at(1, "f_bitmap");
    testsupport::mouseMove(viewport(), picture);
    press(picture);
    // Opened: no picture keeps a border, the next hover raises it.
    EXPECT_EQ(border(), QStringLiteral("0"));
    EXPECT_EQ(bar->is_pictureborder, QStringLiteral("6"));
    testsupport::mouseRelease(viewport(), picture);
    EXPECT_EQ(border(), QStringLiteral("0"));

    // The sheet is open: the press only brings it back and stays pressed.
    press(picture);
    EXPECT_EQ(border(), kPressed);
    EXPECT_EQ(bar->is_pictureborder, QStringLiteral("5"));
    testsupport::mouseRelease(viewport(), at(1, "icontext"));
    EXPECT_EQ(border(), kHover6);
    EXPECT_EQ(bar->is_pictureborder, QStringLiteral("6"));

    // A click on the caption opens nothing and presses nothing.
    ASSERT_EQ(rt::ui::close(frame->sheets().front()), 1);
    click(at(1, "icontext"));
    EXPECT_TRUE(frame->sheets().isEmpty());
    EXPECT_EQ(bar->is_pictureborder, QStringLiteral("6"));
}

TEST_F(OutlookBarPointer, SecondPressBringsTheSheetBackEvenFromMinimised)
{
    fill({{"订单", "w_bp_sheet", 1, ""}, {"另一个", "w_bp_retitled", 1, ""}});
    press(at(1, "f_bitmap"));
    testsupport::mouseRelease(viewport(), at(1, "f_bitmap"));
    QPointer<Window> sheet = frame->sheets().front();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(bar->of_set_sheet_min(QStringLiteral("订单")));
    EXPECT_EQ(sheet->windowState(), WindowState::Minimized);

    // The retitled window is never recognised: a new sheet on each press.
    for (int i = 0; i < 2; ++i) {
        press(at(2, "f_bitmap"));
        testsupport::mouseRelease(viewport(), at(2, "f_bitmap"));
    }
    EXPECT_EQ(frame->sheets().size(), 3);

    press(at(1, "f_bitmap"));
    testsupport::mouseRelease(viewport(), at(1, "f_bitmap"));
    settle();
    EXPECT_EQ(frame->sheets().size(), 3);
    EXPECT_EQ(sheet->windowState(), WindowState::Normal);
    EXPECT_EQ(frame->activeSheet(), sheet.data());
    EXPECT_TRUE(bar->of_is_first_sheet(QStringLiteral("订单")));
    EXPECT_FALSE(bar->of_is_first_sheet(QStringLiteral("另一个标题")));
}

TEST_F(OutlookBarPointer, OpenTypesTwoAndFourSeeOnlyTopLevelWindowsOfThisProgram)
{
    fill({{"Report", "w_bp_report", 2, ""}});
    // A sheet with the caption as its title is no top-level window.
    auto* sheet = rt::create<w_bp_report>();
    ASSERT_EQ(openSheet(sheet, frame), 1);
    EXPECT_FALSE(bar->of_is_windowopen(QStringLiteral("Report")));
    press(at(1, "f_bitmap"));
    EXPECT_EQ(openCount(QStringLiteral("w_bp_report")), 2);
    // The top-level one is found, letter case aside; the wrapper is off again.
    EXPECT_TRUE(bar->of_is_windowopen(QStringLiteral("REPORT")));
    EXPECT_FALSE(gnv_app->of_is_user32svr());
    EXPECT_FALSE(bar->of_is_windowopen(QStringLiteral("Repor")));
}

TEST_F(OutlookBarPointer, SheetFunctionsActOnTheFirstSheetOfThatTitle)
{
    QPointer<Window> older = rt::create<w_bp_sheet>();
    ASSERT_EQ(openSheet(older, frame), 1);
    QPointer<Window> newer = rt::create<w_bp_sheet>();
    ASSERT_EQ(openSheet(newer, frame), 1);
    ASSERT_EQ(getFirstSheet(frame), newer.data());

    EXPECT_TRUE(bar->of_set_sheet_min(QStringLiteral("订单")));
    EXPECT_EQ(newer->windowState(), WindowState::Minimized);
    EXPECT_NE(older->windowState(), WindowState::Minimized);
    EXPECT_FALSE(bar->of_set_sheet_min(QStringLiteral("订 单")));
    EXPECT_FALSE(bar->of_is_sheetopen(QString()));

    // A sheet that refuses to close is still there: false.
    int asked = 0;
    newer->on("closequery", [&asked](rt::Object*, const rt::Args&) { ++asked; return Value(1); });
    EXPECT_FALSE(bar->of_close_sheet(QStringLiteral("订单")));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(newer && newer->isOpen());
    EXPECT_TRUE(older && older->isOpen());

    newer->on("closequery", [](rt::Object*, const rt::Args&) { return Value(0); });
    EXPECT_TRUE(bar->of_close_sheet(QStringLiteral("订单")));
    EXPECT_FALSE(newer);
    EXPECT_TRUE(older && older->isOpen());
    EXPECT_TRUE(bar->of_close_sheet(QStringLiteral("订单")));
    EXPECT_FALSE(bar->of_close_sheet(QStringLiteral("订单")));

    // Without the application manager nothing is found.
    QPointer<Window> again = rt::create<w_bp_sheet>();
    ASSERT_EQ(openSheet(again, frame), 1);
    rt::destroy(gnv_app.data());
    EXPECT_FALSE(bar->of_is_sheetopen(QStringLiteral("订单")));
    EXPECT_FALSE(bar->of_close_sheet(QStringLiteral("订单")));
    EXPECT_FALSE(bar->of_is_windowopen(QStringLiteral("订单")));
    EXPECT_TRUE(again && again->isOpen());
}

TEST_F(OutlookBarPointer, GroupButtonsOpenTheirGroup)
{
    for (int g = 1; g <= 12; ++g)
        ASSERT_EQ(bar->of_additem(Value(QStringLiteral("组%1").arg(g)), Value(QStringLiteral("项%1").arg(g)),
                                  Value("x.bmp"), Value("w_bp_report")),
                  1);
    ASSERT_EQ(bar->of_additem(Value("组2"), Value("项2b"), Value("x.bmp"), Value("w_bp_report")), 1);
    ASSERT_EQ(bar->of_paint(), 1);
    frame->setSize(frame->width(), 4000);
    settle();

    click(button(2));
    EXPECT_EQ(bar->describe(QStringLiteral("group_2.band group_3.band")), QStringLiteral("header\nfooter"));
    ASSERT_EQ(bar->rowCount(), 2);
    EXPECT_EQ(bar->getItemString(2, QStringLiteral("icontext")), QStringLiteral("项2b"));

    // The open group's own button repaints nothing: the current row stays.
    ASSERT_EQ(bar->setRow(2), 1);
    click(button(2));
    EXPECT_EQ(bar->getRow(), 2);

    // Two digits after "group_": the twelfth group, not the first.
    click(button(12));
    EXPECT_EQ(bar->describe(QStringLiteral("group_12.band")), QStringLiteral("header"));
    ASSERT_EQ(bar->rowCount(), 1);
    EXPECT_EQ(bar->getItemString(1, QStringLiteral("icontext")), QStringLiteral("项12"));
    click(button(1));
    EXPECT_EQ(bar->getItemString(1, QStringLiteral("icontext")), QStringLiteral("项1"));
}

TEST_F(OutlookBarPointer, ArrowsShowAtTheEdgesOfThePageAndScrollByOneRow)
{
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(bar->of_additem(Value("系统"), Value(QStringLiteral("项%1").arg(i)), Value("x.bmp"),
                                  Value("w_bp_report")),
                  1);
    ASSERT_EQ(bar->of_paint(), 1);
    // Three rows and a part of the fourth in view.
    const DwPainter* painter = bar->painter();
    const int detail = painter->bandHeight(BandKind::Detail);
    const int bands = painter->bandHeight(BandKind::Header) + painter->bandHeight(BandKind::Footer);
    frame->setSize(frame->width(),
                   frame->height() - pixelsToUnitsY(viewport()->height() - bands - 3 * detail - detail / 2));
    settle();
    ASSERT_EQ(bar->lastRowOnPage(), 3);
    ASSERT_EQ(bar->describe(QStringLiteral("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage")),
              QStringLiteral("1\n3"));

    // The arrows each rule shows among the rows in view, whole or in part.
    const auto shownWith = [&](const char* arrow) {
        const DwItem* item = painter->item(QString::fromUtf8(arrow));
        QList<long> rows;
        for (long r = 1; r <= bar->rowCount(); ++r) {
            const int y = bar->viewportPoint(r, QPoint(0, 0)).y();
            if (y + detail > painter->bandHeight(BandKind::Header) && y < viewport()->height()
                && painter->isVisible(*item, r))
                rows << r;
        }
        return rows;
    };
    QScrollBar* scroll = bar->view()->verticalScrollBar();
    EXPECT_EQ(shownWith("st_up"), QList<long>{});
    EXPECT_EQ(shownWith("st_down"), QList<long>{3});

    // Down by one row a click, up to the last row; the up arrow appears.
    for (long last = 3; last < 10; ++last) {
        SCOPED_TRACE(last);
        click(at(last, "st_down"));
        EXPECT_EQ(bar->getRow(), last + 1);
        EXPECT_EQ(bar->lastRowOnPage(), last + 1);
        EXPECT_EQ(bar->firstRowOnPage(), last - 1);
        EXPECT_EQ(bar->describe(QStringLiteral("st_down.border")), QStringLiteral("6"));
        EXPECT_EQ(shownWith("st_up"), QList<long>{last - 1});
    }
    EXPECT_EQ(shownWith("st_down"), QList<long>{});

    // And up again, a row a click, until the first row shows no arrow.
    for (long first = bar->firstRowOnPage(); first > 1; --first) {
        SCOPED_TRACE(first);
        click(at(first, "st_up"));
        EXPECT_EQ(bar->getRow(), first - 1);
        EXPECT_EQ(bar->firstRowOnPage(), first - 1);
        EXPECT_EQ(bar->lastRowOnPage(), first + 1);
        EXPECT_EQ(shownWith("st_down"), QList<long>{first + 1});
    }
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(shownWith("st_up"), QList<long>{});
    EXPECT_EQ(bar->describe(QStringLiteral("st_up.border")), QStringLiteral("6"));
}

TEST_F(OutlookBarPointer, HoveringAPictureCutByTheEdgeDoesNotScroll)
{
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(
            bar->of_additem(Value("系统"), Value(QStringLiteral("项%1").arg(i)), Value("x.bmp"), Value("w_bp_report")),
            1);
    ASSERT_EQ(bar->of_paint(), 1);
    settle();
    // The row after the page shows the top of its picture at the bottom edge.
    QScrollBar* scroll = bar->view()->verticalScrollBar();
    const DwPainter* painter = bar->painter();
    const QRect picture = painter->item(QStringLiteral("f_bitmap"))->rect;
    const int body = viewport()->height() - painter->bandHeight(BandKind::Header)
                     - painter->bandHeight(BandKind::Footer);
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(painter->rowTop(5) + picture.top() + picture.height() / 2 - body);
    settle();
    const long cut = bar->lastRowOnPage() + 1;
    ASSERT_EQ(cut, 5);
    const int before = scroll->value();

    const QPoint top = bar->viewportPoint(cut, picture.topLeft() + QPoint(picture.width() / 2, 2));
    ASSERT_LT(top.y(), viewport()->height() - painter->bandHeight(BandKind::Footer));
    testsupport::mouseMove(viewport(), top);
    EXPECT_EQ(bar->getObjectAtPointer(), QStringLiteral("f_bitmap\t5"));
    EXPECT_EQ(bar->getRow(), cut);
    EXPECT_EQ(border(), kHover6);
    EXPECT_EQ(frame->microHelp(), QStringLiteral("项5"));
    EXPECT_EQ(scroll->value(), before);
}

TEST_F(OutlookBarPointer, RightButtonShowsTheBarsOwnMenu)
{
    fill({{"订单", "w_bp_sheet", 1, ""}});
    testsupport::UiDriver ui;
    QStringList shown;
    ui.onPopup([&shown](QMenu* m) {
        shown = testsupport::shownEntries(m);
        QAction* small = testsupport::menuEntry(m, QStringLiteral("小图标"));
        ASSERT_TRUE(small);
        testsupport::mouseClick(m, m->actionGeometry(small).center());
    });
    testsupport::mouseClick(viewport(), at(1, "f_bitmap"), Qt::RightButton);
    settle();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("大图标"), QStringLiteral("小图标")}));
    EXPECT_EQ(bar->describe(QStringLiteral("datawindow.detail.height")), QStringLiteral("100"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace

#include "test_outlookbar_pointer.moc"
