// Each act of the clerk answered once, by the innermost control under the
// pointer or holding the keys, on every sheet of the catalogue opened from
// the main window as its menu opens it (every page of its tabs shown in
// turn), with real events through the test kit's mouse and keys:
// - a right-click on each grid (on its first row, else below its rows)
//   opens one menu, the grid's own, when the grid offers one and none when
//   it does not; a right-click on each tab's caption, on a tree's first
//   item and on the sheet's own surface opens at most one; a right-click on
//   the sheet's title bar (the sheet normal or minimised) and on its icon
//   in the main window's menu bar (the sheet maximised) opens one, the
//   sheet's own window menu; none stays after Escape;
// - a double-click on any cell of the first row of a grid that selects
//   rows by double-click takes that row's selection over once (selects it,
//   or takes its selection back), the cell's editor on top included, and
//   leaves the cell's value as it was;
// - Escape in a cell whose text the clerk changed puts the stored text
//   back, says nothing and leaves the sheet open;
// - F1 opens one help page: the sheet's own section where the business
//   help has one, else the program's help;
// - Enter in each edit and drop-down list (its text changed first, so its
//   modified runs) changes nothing in the controls its handler sent the
//   focus to: the key is answered by the handler, once.
// The same under a window manager (office_wm), where the window that takes
// the keys is the one the clerk clicked.
#include "office_fixture.h"
#include "sheetcontrols.h"

#include "support/helpviewer.h"
#include "support/mouse.h"

#include "framework-ext/dialog_help.h"
#include "framework/menus/qarn_m_win.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/tree.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

using namespace officetest;
using testsupport::mouseClick;
using testsupport::mouseDoubleClick;
using testsupport::mouseWidgetAt;
using testsupport::settle;

// What lies under a point: the widget and its parents up to the window.
QString under(QWidget* widget, QPoint at)
{
    QStringList chain;
    for (QWidget* w = mouseWidgetAt(widget, at); w && !w->isWindow(); w = w->parentWidget())
        chain << QString::fromUtf8(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    return chain.join(QStringLiteral(" < "));
}

// Every pop-up menu that opens while it lives, counted with what it showed
// and closed with Escape once it holds the keys, as the clerk closes it.
class MenusAnswered : public QObject {
public:
    MenusAnswered() { qApp->installEventFilter(this); }
    ~MenusAnswered() override { qApp->removeEventFilter(this); }
    int count() const { return int(shown.size()); }
    QStringList shown;
    // For each menu shown: the class of the window a window menu acts on,
    // empty for any other menu.
    QStringList actingOn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || !menu->isWindow())
            return false;
        shown << testsupport::shownEntries(menu).join(QLatin1Char('|'));
        actingOn << windowOfMenu(menu);
        QPointer<QMenu> open(menu);
        driver_.when([open] { return !open || !open->isVisible() || testsupport::popupReady(open); },
                     [open] {
                         if (open && open->isVisible())
                             testsupport::keyClick(open, Qt::Key_Escape);
                     });
        return false;
    }

private:
    static QString windowOfMenu(QMenu* menu)
    {
        for (QAction* a : menu->actions())
            if (auto* item = qobject_cast<rt::ui::MenuItem*>(a->parent()))
                if (auto* m = qobject_cast<qarn_m_win*>(item->menu()))
                    return m->iw_parent ? m->iw_parent->className() : QStringLiteral("no window");
        return {};
    }

    testsupport::UiDriver driver_;
};

// What a control the focus lands on shows, as a key could change it: a
// button's check and its clicks, an edit's or a list's text and item.
class LandingsWatched : public QObject {
public:
    LandingsWatched()
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { landed(now); });
    }
    // The controls landed on whose state differs now from when the focus
    // came to them, each with its state then and now.
    QStringList changed() const
    {
        QStringList out;
        for (const Landing& l : landings_)
            if (l.widget && stateOf(l.widget) != l.state)
                out << QString::fromStdString(testsupport::controlNameOf(l.widget)) + QStringLiteral(": \"") + l.state
                           + QStringLiteral("\" -> \"") + stateOf(l.widget) + QLatin1Char('"');
        return out;
    }

private:
    struct Landing {
        QPointer<QWidget> widget;
        QString state;
    };
    void landed(QWidget* now)
    {
        if (!now)
            return;
        for (const Landing& l : landings_)
            if (l.widget == now)
                return;
        if (auto* button = qobject_cast<QAbstractButton*>(now))
            connect(button, &QAbstractButton::clicked, this, [this, button] { ++clicks_[button]; });
        landings_.push_back({now, stateOf(now)});
    }
    QString stateOf(QWidget* w) const
    {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return QStringLiteral("checked %1, clicked %2").arg(b->isChecked()).arg(clicks_.value(b));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return QStringLiteral("%1 %2").arg(c->currentIndex()).arg(c->currentText());
        return {};
    }
    std::vector<Landing> landings_;
    QHash<const QObject*, int> clicks_;
};

// A modal window that opens while it lives (a handler's dialog or finder)
// is closed once it shows, its title kept.
class ModalsEnded {
public:
    ModalsEnded() { arm(); }
    QStringList ended;

private:
    void arm()
    {
        driver_.when([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible(); },
                     [this] {
                         ended << QApplication::activeModalWidget()->windowTitle();
                         testsupport::UiDriver::closeLeftOpen();
                         arm();
                     });
    }
    testsupport::UiDriver driver_;
};

class SheetActs : public testsupport::SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        ASSERT_NO_FATAL_FAILURE(addListRowsAndOpenMain());
    }

    // Runs `act` on every catalogue sheet, opened from the main window and
    // closed after.
    void onEverySheet(const std::function<void(rt::ui::Window*, const Controls&)>& act)
    {
        const QStringList sheets = catalogueSheets();
        ASSERT_GE(sheets.size(), 37);
        for (const QString& name : sheets) {
            SCOPED_TRACE(qPrintable(name));
            rt::ui::Window* w = openFromCatalogue(name);
            ASSERT_TRUE(w) << "did not open";
            ASSERT_TRUE(testsupport::makeActive(w->widget()));
            Controls controls;
            collect(w, nullptr, 0, controls);
            act(w, controls);
            QPointer<rt::ui::Window> sheet(w);
            answerWith({2, 2, 2});  // a question on closing: not saved
            if (sheet)
                EXPECT_EQ(rt::ui::close(sheet), 1);
            clearMessages();
            settle();
        }
    }

    // A right-click at `at` of `widget`: the menus it opened, each closed
    // with Escape; a pop-up left on screen is a fault. `actingOn` (when
    // given) gets, for each menu, the class of the window a window menu
    // acts on (empty for another menu).
    QStringList rightClick(QWidget* widget, QPoint at, const QString& where, QStringList* actingOn = nullptr)
    {
        MenusAnswered menus;
        mouseClick(widget, at, Qt::RightButton);
        settle();
        if (const QString left = popupLeft(); !left.isEmpty()) {
            faults << where + QStringLiteral(": a ") + left + QStringLiteral(" stays on screen after Escape");
            testsupport::UiDriver::closeLeftOpen();
        }
        if (actingOn)
            *actingOn = menus.actingOn;
        return menus.shown;
    }

    // A right-click on a part of the sheet's frame opens one menu, the
    // sheet's own window menu, with the entry of its state greyed; the
    // sheet stays as it was and the main window is not touched.
    void expectTheSheetsWindowMenu(rt::ui::Window* w, QWidget* widget, QPoint at, const QString& part,
                                   const QString& greyed)
    {
        const QString where = w->className() + QStringLiteral(" (") + part + QLatin1Char(')');
        const rt::ui::WindowState sheetState = w->windowState();
        const rt::ui::WindowState mainState = main->windowState();
        QStringList actingOn;
        const QStringList menus = rightClick(widget, at, where, &actingOn);
        if (menus.size() != 1 || actingOn.value(0) != w->className()
            || !menus.first().split(QLatin1Char('|')).contains(greyed))
            faults << QStringLiteral("%1: a right-click opened %2 menus (one, the sheet's window menu with \"%3\" "
                                     "greyed, expected): %4 (acting on: %5)")
                          .arg(where)
                          .arg(menus.size())
                          .arg(greyed, menus.join(QStringLiteral(" / ")), actingOn.join(QStringLiteral(", ")));
        if (w->windowState() != sheetState || main->windowState() != mainState)
            faults << where + QStringLiteral(": a right-click changed the state of the sheet or the main window");
    }

    QStringList faults;  // what went wrong, one line each
};

TEST_F(SheetActs, ARightClickOpensOneMenuTheOneOfWhatWasClicked)
{
    onEverySheet([&](rt::ui::Window* w, const Controls& controls) {
        for (const auto& g : controls.grids) {
            show(g, controls);
            u_dw* dw = g.control;
            if (!dw->widget()->isVisible())
                continue;
            QWidget* viewport = dw->view()->viewport();
            const auto columns = columnsShown(dw, 1);
            const QPoint at = dw->rowCount() > 0 && !columns.isEmpty()
                                  ? cellPoint(dw, 1, *columns.first())
                                  : QPoint(viewport->width() / 2, viewport->height() - 4);
            const QString where = nameOf(dw);
            const QString onto = under(viewport, at);
            const QStringList menus = rightClick(viewport, at, where);
            // A disabled grid takes no press: at most the surface's menu.
            const int expected = dw->of_is_allowpopmenu() ? 1 : 0;
            if (dw->isEnabled() ? menus.size() != expected : menus.size() > 1)
                faults << QStringLiteral("%1: a right-click (on %2) opened %3 menus (%4 expected): %5")
                              .arg(where, onto)
                              .arg(menus.size())
                              .arg(expected)
                              .arg(menus.join(QStringLiteral(" / ")));
        }
        for (const auto& t : controls.tabs) {
            show(t, controls);
            auto* bar = t.control->tabWidget()->tabBar();
            if (!bar->isVisible() || bar->count() == 0)
                continue;
            const QStringList menus = rightClick(bar, bar->tabRect(bar->currentIndex()).center(), nameOf(t.control));
            if (menus.size() > 1)
                faults << QStringLiteral("%1: a right-click on the tab opened %2 menus: %3")
                              .arg(nameOf(t.control))
                              .arg(menus.size())
                              .arg(menus.join(QStringLiteral(" / ")));
        }
        for (const auto& t : controls.trees) {
            show(t, controls);
            QTreeWidget* tree = t.control->treeWidget();
            if (!tree->isVisible() || tree->topLevelItemCount() == 0)
                continue;
            const QRect item = tree->visualItemRect(tree->topLevelItem(0));
            const QStringList menus = rightClick(tree->viewport(), item.center(), nameOf(t.control));
            if (menus.size() > 1)
                faults << QStringLiteral("%1: a right-click on an item opened %2 menus: %3")
                              .arg(nameOf(t.control))
                              .arg(menus.size())
                              .arg(menus.join(QStringLiteral(" / ")));
        }
        // The sheet's own surface: a point no control covers.
        QWidget* surface = w->containerWidget();
        for (int y = 4; y < surface->height(); y += 12) {
            QPoint free;
            for (int x = 4; x < surface->width() && free.isNull(); x += 12)
                if (mouseWidgetAt(surface, QPoint(x, y)) == surface)
                    free = QPoint(x, y);
            if (free.isNull())
                continue;
            const QStringList menus = rightClick(surface, free, w->className());
            if (menus.size() != 1)
                faults << QStringLiteral("%1: a right-click on the sheet opened %2 menus: %3")
                              .arg(w->className())
                              .arg(menus.size())
                              .arg(menus.join(QStringLiteral(" / ")));
            break;
        }
        // The sheet's frame: its title bar while it is normal, its icon at
        // the left of the main window's menu bar while it is maximised.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->widget()->parentWidget());
        if (!sub || !sub->isVisible())
            return;  // a sheet that is never shown
        w->setWindowState(rt::ui::WindowState::Normal);
        settle();
        expectTheSheetsWindowMenu(w, sub, QPoint(sub->width() / 2, w->widget()->y() / 2), QStringLiteral("title bar"),
                                  QStringLiteral("还原 (off)"));
        w->setWindowState(rt::ui::WindowState::Minimized);
        settle();
        expectTheSheetsWindowMenu(w, sub, QPoint(sub->width() / 2, sub->height() / 2),
                                  QStringLiteral("title bar, minimised"), QStringLiteral("最小化 (off)"));
        w->setWindowState(rt::ui::WindowState::Maximized);
        settle();
        QWidget* icon = main->menuBar()->cornerWidget(Qt::TopLeftCorner);
        if (!icon || !icon->isVisible())
            faults << w->className() + QStringLiteral(": maximised, it shows no icon in the menu bar");
        else
            expectTheSheetsWindowMenu(w, icon, icon->rect().center(), QStringLiteral("icon in the menu bar"),
                                      QStringLiteral("最大化 (off)"));
        w->setWindowState(rt::ui::WindowState::Normal);
        settle();
    });
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

TEST_F(SheetActs, ADoubleClickOnAnyCellOfARowTakesItsSelectionOverOnce)
{
    int checked = 0;
    onEverySheet([&](rt::ui::Window*, const Controls& controls) {
        for (const auto& g : controls.grids) {
            show(g, controls);
            u_dw* dw = g.control;
            if (!dw->widget()->isVisible() || !dw->of_is_rowselectsvr() || dw->rowCount() < 1)
                continue;
            QWidget* viewport = dw->view()->viewport();
            for (const rt::ui::DwItem* column : columnsShown(dw, 1)) {
                const QPoint at = cellPoint(dw, 1, *column);
                const QString where = nameOf(dw) + QLatin1Char('.') + column->name;
                const QString value = dw->getItemString(1, column->name);
                const bool before = dw->isSelected(1);
                mouseDoubleClick(viewport, at);
                settle();
                ++checked;
                if (const QString left = popupLeft(); !left.isEmpty()) {
                    faults << where + QStringLiteral(": a double-click left a ") + left + QStringLiteral(" open");
                    testsupport::UiDriver::closeLeftOpen();
                }
                if (dw->isSelected(1) == before)
                    faults << where
                                  + (before ? QStringLiteral(": a double-click left the row selected")
                                            : QStringLiteral(": a double-click did not select the row"));
                if (dw->getItemString(1, column->name) != value)
                    faults << where + QStringLiteral(": a double-click changed the cell's value from \"") + value
                                  + QStringLiteral("\" to \"") + dw->getItemString(1, column->name)
                                  + QStringLiteral("\"");
            }
        }
    });
    EXPECT_GT(checked, 10);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

TEST_F(SheetActs, EscapeInAChangedCellPutsTheStoredTextBackAndKeepsTheSheet)
{
    int checked = 0;
    onEverySheet([&](rt::ui::Window* w, const Controls& controls) {
        QPointer<rt::ui::Window> sheet(w);
        for (const auto& g : controls.grids) {
            show(g, controls);
            u_dw* dw = g.control;
            if (!dw->widget()->isVisible() || dw->rowCount() < 1)
                continue;
            QWidget* viewport = dw->view()->viewport();
            for (const rt::ui::DwItem* column : columnsShown(dw, 1)) {
                if (column->editStyle != QLatin1String("edit"))
                    continue;
                const QPoint at = cellPoint(dw, 1, *column);
                mouseClick(viewport, at);
                settle();
                auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (!editor || !viewport->isAncestorOf(editor) || editor->isReadOnly())
                    continue;  // a cell that takes no text
                const QString where = nameOf(dw) + QLatin1Char('.') + column->name;
                const QString shown = editor->text();
                const std::size_t said = messages().size();
                testsupport::keyClick(Qt::Key_End);
                testsupport::keyClicks(QStringLiteral("9"));
                testsupport::keyClick(Qt::Key_Escape);
                settle();
                ++checked;
                if (!sheet || !sheet->isOpen()) {
                    faults << where + QStringLiteral(": Escape closed the sheet");
                    return;
                }
                if (messages().size() != said)
                    faults << where + QStringLiteral(": Escape said \"") + messages().back().text
                                  + QStringLiteral("\"");
                if (dw->getText() != shown)
                    faults << where + QStringLiteral(": after Escape the cell shows \"") + dw->getText()
                                  + QStringLiteral("\", not \"") + shown + QStringLiteral("\"");
                break;  // one cell a grid
            }
        }
    });
    EXPECT_GT(checked, 10);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

TEST_F(SheetActs, F1OpensOneHelpPageTheSheetsOwnSectionWhereItHasOne)
{
    testsupport::HelpViewerStandIn installed;
    ASSERT_TRUE(installed.ok());
    ASSERT_TRUE(installed.putShippedHelp());
    rt::ui::setHelpViewer(rt::ui::kBuiltinHelpViewer);
    // The browser counts each page it is asked to show (the count checked
    // by two requests of the same page).
    ASSERT_EQ(rt::ui::showHelp(installed.installFolder() + QStringLiteral("/kovhlp.html")), 1);
    auto* browser = rt::ui::helpBrowser() ? rt::ui::helpBrowser()->findChild<QTextBrowser*>() : nullptr;
    ASSERT_TRUE(browser);
    int pages = 0;
    QObject::connect(browser, &QTextBrowser::sourceChanged, browser, [&] { ++pages; });
    rt::ui::showHelp(installed.installFolder() + QStringLiteral("/kovhlp.html"));
    rt::ui::showHelp(installed.installFolder() + QStringLiteral("/kovhlp.html"));
    ASSERT_EQ(pages, 2);

    const QString business = installed.installFolder() + QStringLiteral("/orvexhelp.html");
    onEverySheet([&](rt::ui::Window* w, const Controls&) {
        if (!w->widget()->isVisible())
            return;  // a sheet that is never shown (the serial capture) takes no key
        ASSERT_TRUE(testsupport::makeActive(w->widget()));
        QWidget* focus = QApplication::focusWidget();
        QStringList chain;
        for (QWidget* f = focus; f; f = f->parentWidget())
            chain << QString::fromUtf8(f->metaObject()->className()) + QLatin1Char(' ') + f->objectName();
        const QString holder = focus ? chain.join(QStringLiteral(" < ")) : QStringLiteral("nothing");
        pages = 0;
        testsupport::keyClick(Qt::Key_F1);
        settle();
        // The sale entry's own section is its keyword's.
        const QString key = w->className() == QLatin1String("w_tkt_input") ? QStringLiteral("票面信息录入")
                                                                           : w->className();
        const QString anchor = rt::ui::helpAnchor(business, key);
        const QString expected = anchor.isEmpty() ? QStringLiteral("kovhlp.html")
                                                  : QStringLiteral("orvexhelp.html#") + anchor;
        if (pages != 1 || !browser->source().toString().endsWith(expected))
            faults << QStringLiteral("%1 (the keys in %2): F1 showed %3 pages, the last %4 (%5 expected)")
                          .arg(w->className(), holder)
                          .arg(pages)
                          .arg(browser->source().toString(), expected);
        // The page shown asked for its window to be made active; under a
        // window manager that comes later: wait for it, so that the next
        // sheet's keys are not taken by the browser made active meanwhile.
        if (pages > 0)
            ASSERT_TRUE(testsupport::makeActive(rt::ui::helpBrowser()));
        ASSERT_TRUE(testsupport::makeActive(main->widget()));
    });
    rt::ui::closeHelpBrowser();
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

TEST_F(SheetActs, EnterInAnEditOrListChangesNothingWhereTheFocusLands)
{
    int checked = 0;
    int movedOn = 0;
    onEverySheet([&](rt::ui::Window* w, const Controls& controls) {
        QPointer<rt::ui::Window> sheet(w);
        ModalsEnded modals;
        for (const auto& f : controls.fields) {
            if (!sheet)
                return;
            show(f, controls);
            rt::ui::Control* field = f.control;
            auto* edit = qobject_cast<rt::ui::SingleLineEdit*>(field);
            auto* list = qobject_cast<rt::ui::DropDownListBox*>(field);
            if (!field->widget()->isVisible() || !field->widget()->isEnabled() || (edit && edit->displayOnly()))
                continue;
            QWidget* into = edit ? static_cast<QWidget*>(edit->lineEdit()) : list->lineEdit();
            mouseClick(into ? into : field->widget());
            settle();
            if (!field->hasFocus())
                continue;  // its own getfocus sent the focus on
            // A change, so that Enter raises modified: the last character
            // taken away, else a first one typed (an entry's own first).
            const QString text = field->text();
            if (edit || list->allowEdit()) {
                if (!text.isEmpty()) {
                    testsupport::keyClick(Qt::Key_End);
                    testsupport::keyClick(Qt::Key_Backspace);
                } else {
                    const QString first = list && list->totalItems() > 0 ? list->itemText(1).left(1) : QString();
                    testsupport::keyClicks(first.isEmpty() ? QStringLiteral("1") : first);
                }
                settle();
                if (!field->hasFocus())
                    continue;  // a full field moved on by itself
            }
            const QString where = nameOf(field);
            LandingsWatched landings;
            testsupport::keyClick(Qt::Key_Return);
            settle();
            ++checked;
            if (!field->hasFocus())
                ++movedOn;
            if (const QStringList changed = landings.changed(); !changed.isEmpty())
                faults << where + QStringLiteral(": Enter changed where the focus went: ")
                              + changed.join(QStringLiteral("; "));
            if (!sheet || !sheet->isOpen()) {
                faults << where + QStringLiteral(": Enter closed the sheet");
                return;
            }
            ASSERT_TRUE(testsupport::makeActive(sheet->widget()));
        }
    });
    EXPECT_GT(checked, 60);
    EXPECT_GT(movedOn, 20);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

}  // namespace
