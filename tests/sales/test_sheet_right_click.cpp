// One right click on 机票维护, opened from the main window, opens one menu:
// the sheet's own on its surface, the face tab's on the tab strip, never the
// main window's after it; the sheet's 最大化 and 还原 change the sheet alone
// and leave no pop-up behind.
#include "save_support.h"
#include "support/menubar.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include "runtime/ui/windows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <vector>

namespace {

class SheetRightClick : public savetest::SaveTest {
protected:
    bool openOnSetUp() const override { return false; }

    // A right click at `at` of `widget`: the entries of each menu that
    // opened, "|"-joined, in order; the first menu's entry `choose` clicked
    // (each other menu closed as the operator dismisses it).
    QStringList rightClick(QWidget* widget, QPoint at, const QString& choose = {})
    {
        QStringList menus;
        testsupport::UiDriver ui;
        for (int k = 0; k < 3; ++k)
            ui.onPopup([&menus, choose](QMenu* m) {
                menus << testsupport::shownEntries(m).join(QLatin1Char('|'));
                QAction* entry = menus.size() == 1 && !choose.isEmpty() ? testsupport::menuEntry(m, choose) : nullptr;
                if (entry)
                    testsupport::mouseClick(m, m->actionGeometry(entry).center());
                else
                    m->close();
            });
        testsupport::mouseClick(widget, at, Qt::RightButton);
        testsupport::settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && (qobject_cast<QMenu*>(w) || w->windowFlags().testFlag(Qt::Popup)))
                << "a pop-up stays: " << w->metaObject()->className();
        return menus;
    }
    // A point of the sheet's surface in view that no control covers.
    static QPoint bareSurface(QWidget* surface)
    {
        const QRegion shown = surface->visibleRegion();
        const QRect r = shown.boundingRect();
        for (int y = r.bottom() - 4; y > r.top(); y -= 8)
            for (int x = r.right() - 4; x > r.left(); x -= 8)
                if (shown.contains(QPoint(x, y)) && !surface->childAt(x, y))
                    return {x, y};
        ADD_FAILURE() << "no bare point on the sheet";
        return {};
    }
};

TEST_F(SheetRightClick, OneRightClickOpensOneMenuTheInnermostOnes)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票维护"));
    w = sheet<w_tkt_input>();
    ASSERT_TRUE(w);
    QMdiArea* area = main->mdiClient()->area();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return area->activeSubWindow() && area->activeSubWindow()->isAncestorOf(w->widget()); }, 5000));
    testsupport::settle();
    QWidget* surface = w->containerWidget();
    const rt::ui::WindowState mainState = main->windowState();

    QStringList menus = rightClick(surface, bareSurface(surface));
    ASSERT_EQ(menus.size(), 1) << menus.join(QLatin1String(" / ")).toStdString();
    EXPECT_TRUE(menus[0].startsWith(QStringLiteral("还原"))) << menus[0].toStdString();  // the window menu

    auto* strip = qobject_cast<QTabWidget*>(w->tab_face->widget());
    ASSERT_TRUE(strip);
    const QRect bar = strip->tabBar()->geometry();
    ASSERT_LT(bar.right() + 10, strip->width()) << "the strip reaches past its tabs";
    menus = rightClick(strip, QPoint(strip->width() - 6, bar.center().y()));
    EXPECT_EQ(menus.size(), 1) << menus.join(QLatin1String(" / ")).toStdString();

    // 还原 and 最大化 from the sheet's menu, whichever it offers first: the
    // sheet's state alone changes.
    const bool maximized = w->windowState() == rt::ui::WindowState::Maximized;
    for (const char* entry : maximized ? std::vector{"还原", "最大化"} : std::vector{"最大化", "还原"}) {
        SCOPED_TRACE(entry);
        menus = rightClick(surface, bareSurface(surface), QString::fromUtf8(entry));
        EXPECT_EQ(menus.size(), 1) << menus.join(QLatin1String(" / ")).toStdString();
        EXPECT_EQ(w->windowState(), QString::fromUtf8(entry) == QStringLiteral("还原")
                                        ? rt::ui::WindowState::Normal
                                        : rt::ui::WindowState::Maximized);
        EXPECT_EQ(main->windowState(), mainState) << "the main window stays as it was";
    }
    EXPECT_TRUE(main->isOpen());
    EXPECT_TRUE(plain.isEmpty()) << plain.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
