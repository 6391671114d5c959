// The tab control's pop-up menu on a real tab control in a sheet, through
// real right clicks: its marks and enabled entries follow the tab's
// settings, each entry changes its own setting of the tab (and what the
// headers show) and nothing else; and the empty frame menu, which leaves a
// window's menu bar and toolbar empty.
#include "framework-ext/u_tab.h"
#include "framework-ext/w_main.h"
#include "framework/menus/qarn_m_empty.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using testsupport::menuEntry;

namespace {

const char* const kCascade = "标签位置";

// A pop-up's visible entries top to bottom: the text, " ✓" when checked,
// " (off)" when disabled, "-" for a separator.
QStringList entries(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        out << a->text() + (a->isChecked() ? QStringLiteral(" ✓") : QString())
                   + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return out;
}

// The tab's settings that the menu shows and changes, by property name.
const QStringList kSettings{"TabPosition", "ShowPicture",   "PictureOnRight", "PowerTips",     "ShowText",
                            "BoldSelectedText", "FixedWidth", "RaggedRight",   "Perpendicular", "MultiLine"};

QVariantMap settingsOf(const rt::ui::Tab* tab)
{
    QVariantMap out;
    for (const QString& name : kSettings)
        out[name] = tab->property(name.toLatin1());
    return out;
}

// Dark pixels of a caption as the bar's style draws it on a header in the
// given state.
int captionInk(QTabBar* bar, QStyle::State state)
{
    QStyleOptionTab option;
    option.initFrom(bar);
    option.state = QStyle::State_Enabled | state;
    option.text = QStringLiteral("航班信息");
    option.rect = QRect(0, 0, 160, 40);
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(bar->font());
    bar->style()->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter, bar);
    painter.end();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 96;
    return n;
}

void apply(rt::ui::Tab* tab, const QVariantMap& settings)
{
    for (auto it = settings.begin(); it != settings.end(); ++it)
        ASSERT_TRUE(tab->setProperty(it.key().toLatin1(), it.value())) << it.key().toStdString();
}

class TabMenuTest : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        sheet = openSheet<w_main>();
        ASSERT_NE(sheet, nullptr);
        sheet->setSize(3000, 2400);
        tab = sheet->createControl<u_tab>(QStringLiteral("tab_1"));
        ASSERT_NE(tab, nullptr);
        tab->move(100, 100);
        auto* second = tab->createControl<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
        second->setText(QStringLiteral("航班"));
        second->setPictureName(QStringLiteral("Save!"));
        second->setPowerTipText(QStringLiteral("航班信息"));
    }

    QTabBar* bar() const { return tab->tabWidget()->tabBar(); }

    struct Shown {
        QStringList top;        // the pop-up's entries
        QStringList positions;  // the entries of its position cascade
    };

    // Right-clicks header `header` (1-based) with `keys` held, the pointer
    // there too; gives what the pop-up showed, after choosing `choose` in it
    // or in its position cascade (Escape when empty).
    Shown rightClick(int header, const QString& choose = {}, Qt::KeyboardModifiers keys = {})
    {
        Shown shown;
        testsupport::UiDriver driver;
        driver.onPopup([&](QMenu* menu) {
            shown.top = entries(menu);
            QAction* cascade = menuEntry(menu, QString::fromUtf8(kCascade));
            EXPECT_TRUE(cascade && cascade->menu());
            if (!cascade || !cascade->menu())
                return testsupport::keyClick(menu, Qt::Key_Escape);
            QMenu* sub = cascade->menu();
            shown.positions = entries(sub);
            if (QAction* a = menuEntry(menu, choose))
                return testsupport::mouseClick(menu, menu->actionGeometry(a).center());
            QAction* inSub = menuEntry(sub, choose);
            if (!inSub)
                return testsupport::keyClick(menu, Qt::Key_Escape);
            // Into the cascade as the operator goes: open it, click the entry.
            testsupport::mouseClick(menu, menu->actionGeometry(cascade).center());
            driver.when([sub] { return testsupport::popupReady(sub); },
                        [sub, inSub] { testsupport::mouseClick(sub, sub->actionGeometry(inSub).center()); });
        });
        const QPoint at = bar()->tabRect(header - 1).center();
        QCursor::setPos(bar()->mapToGlobal(at));
        testsupport::mouseClick(bar(), at, Qt::RightButton, keys);
        testsupport::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu is gone";
        return shown;
    }

    w_main* sheet = nullptr;
    u_tab* tab = nullptr;
};

// The position entry's caption for a position.
QString positionEntry(int position)
{
    const char* const captions[] = {"顶部", "左边", "右边", "底部", "左边和右边", "顶部和底部", "右边和左边", "底部和顶部"};
    return QString::fromUtf8(captions[position]);
}

}  // namespace

TEST_F(TabMenuTest, MarksAndEnabledEntriesFollowTheTab)
{
    const QStringList positionOrder{"顶部", "底部", "顶部和底部", "底部和顶部", "左边", "右边", "左边和右边", "右边和左边"};
    struct Case {
        const char* what;
        QVariantMap settings;
        QStringList top;
    };
    const Case cases[] = {
        {"as made", {},
         {"标签位置", "-", "显示图形 ✓", "图形在右", "-", "标签提示", "标签文字显示 ✓", "标签选中突出", "标签固定宽度",
          "标签标题等宽", "-", "标签竖置", "多行标签"}},
        {"pictures hidden, on the right, rows stretched",
         {{"ShowPicture", false}, {"PictureOnRight", true}, {"RaggedRight", false}, {"ShowText", false},
          {"TabPosition", 5}},
         {"标签位置", "-", "显示图形", "图形在右 ✓ (off)", "-", "标签提示", "标签文字显示", "标签选中突出",
          "标签固定宽度", "标签标题等宽 ✓", "-", "标签竖置", "多行标签"}},
        {"everything on",
         {{"ShowPicture", true}, {"PictureOnRight", true}, {"PowerTips", true}, {"ShowText", true},
          {"BoldSelectedText", true}, {"FixedWidth", true}, {"RaggedRight", true}, {"Perpendicular", true},
          {"MultiLine", true}, {"TabPosition", 6}},
         {"标签位置", "-", "显示图形 ✓", "图形在右 ✓", "-", "标签提示 ✓", "标签文字显示 ✓", "标签选中突出 ✓",
          "标签固定宽度 ✓", "标签标题等宽", "-", "标签竖置 ✓", "多行标签 ✓"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apply(tab, c.settings);
        const Shown shown = rightClick(2);
        EXPECT_EQ(shown.top, c.top);
        QStringList positions = positionOrder;
        const int position = c.settings.value("TabPosition", 0).toInt();
        positions[positionOrder.indexOf(positionEntry(position))] += QStringLiteral(" ✓");
        EXPECT_EQ(shown.positions, positions);
    }

    // Every position checks its own entry alone, whichever header is
    // pressed with whichever keys held.
    for (int position = 0; position <= 7; ++position) {
        SCOPED_TRACE(position);
        tab->setTabPosition(position);
        const Shown shown = rightClick(1 + position % 2, {}, position % 3 ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(shown.positions.filter(QStringLiteral(" ✓")), QStringList{positionEntry(position) + " ✓"});
    }
}

TEST_F(TabMenuTest, ChoosingAnEntryChangesItsOwnSettingOnly)
{
    // A starting point where no toggle is at its default, so a toggle that
    // merely set its setting would show.
    const QVariantMap start{{"TabPosition", 3},        {"ShowPicture", true},  {"PictureOnRight", false},
                            {"PowerTips", true},       {"ShowText", false},    {"BoldSelectedText", true},
                            {"FixedWidth", true},      {"RaggedRight", false}, {"Perpendicular", true},
                            {"MultiLine", false}};
    const QString tip = QStringLiteral("航班信息");
    struct Case {
        const char* entry;
        const char* setting;  // null: nothing changes
        QVariant value;
        std::function<bool(QTabBar*)> shows;  // what the second header shows then
    };
    const Case cases[] = {
        {"左边", "TabPosition", 1, [](QTabBar* b) { return b->shape() == QTabBar::RoundedWest; }},
        {"右边和左边", "TabPosition", 6, [](QTabBar* b) { return b->shape() == QTabBar::RoundedEast; }},
        {"底部", nullptr, {}, [](QTabBar* b) { return b->shape() == QTabBar::RoundedSouth; }},
        {"显示图形", "ShowPicture", false, [](QTabBar* b) { return b->tabIcon(1).isNull(); }},
        {"图形在右", "PictureOnRight", true,
         [](QTabBar* b) {
             auto* right = qobject_cast<QLabel*>(b->tabButton(1, QTabBar::RightSide));
             return b->tabIcon(1).isNull() && right && !right->pixmap().isNull();
         }},
        {"标签提示", "PowerTips", false, [](QTabBar* b) { return b->tabToolTip(1).isEmpty(); }},
        {"标签文字显示", "ShowText", true, [](QTabBar* b) { return b->tabText(1) == QStringLiteral("航班"); }},
        {"标签选中突出", "BoldSelectedText", false,
         [](QTabBar* b) { return captionInk(b, QStyle::State_Selected) == captionInk(b, QStyle::State_None); }},
        {"标签固定宽度", "FixedWidth", false, [](QTabBar* b) { return b->tabRect(1).width() != 96; }},
        {"标签标题等宽", "RaggedRight", true, [](QTabBar* b) { return !b->expanding(); }},
        {"标签竖置", "Perpendicular", false, nullptr},
        {"多行标签", "MultiLine", true, nullptr},
        {"", nullptr, {}, nullptr},  // dismissed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        apply(tab, start);
        ASSERT_FALSE(bar()->tabIcon(1).isNull());
        ASSERT_EQ(bar()->tabToolTip(1), tip);
        ASSERT_EQ(bar()->tabRect(1).width(), 96);
        ASSERT_GT(captionInk(bar(), QStyle::State_Selected), captionInk(bar(), QStyle::State_None));
        QVariantMap expected = start;
        if (c.setting)
            expected[c.setting] = c.value;
        rightClick(1, QString::fromUtf8(c.entry));
        EXPECT_EQ(settingsOf(tab), expected);
        if (c.shows) {
            EXPECT_TRUE(c.shows(bar()));
        }
    }
}

// The empty frame menu ---------------------------------------------------------------

TEST(EmptyFrameMenu, WindowShowsNoMenuTitleAndNoToolbarButton)
{
    QPointer<rt::ui::Window> w = rt::create<rt::ui::Window>();
    ASSERT_TRUE(w);
    auto* menu = qobject_cast<qarn_m_empty*>(rt::create("qarn_m_empty"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->attach(w.data()));
    ASSERT_EQ(rt::ui::open(w.data()), 1);
    testsupport::settle();

    const auto titles = [&] {
        QStringList out;
        for (QAction* a : w->menuBar()->actions())
            if (a->isVisible())
                out << a->text();
        return out;
    };
    const auto buttons = [&] {
        int out = 0;
        for (QToolBar* bar : w->widget()->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                out += a->isVisible() && bar->isVisible();
        return out;
    };
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(buttons(), 0);
    EXPECT_EQ(menu->findItem(QStringLiteral("m_mdi"))->text(), "mdi");
    // The bar is the window's own: the item shown, its title shows there.
    menu->m_mdi->setVisible(true);
    EXPECT_EQ(titles(), QStringList({"mdi"}));
    rt::ui::close(w.data());
    EXPECT_TRUE(w.isNull() || !rt::isValid(w.data()));
}
