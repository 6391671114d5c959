/*
 * Keeps a tree of menu items in step with the Qt actions, pop-up menus, menu bars and tool bars
 * that show it. MenuItem holds the properties and pushes them into its QAction, and into a second
 * one for its tool bar button; Menu is the root of the tree, itself an item, and knows the window
 * and the bars. A change goes from the item up to the root found by menu(), which rebuilds the
 * bars concerned; clicks and hovering come back through the actions as events and micro help.
 * While platformCreate() builds the items, these rebuilds are held off by creating_, and the order
 * and the created events follow afterwards. Event handlers may destroy items or the whole menu, so
 * the code holds QPointers across such calls.
 */
#include "runtime/ui/menu.h"

#include "runtime/ui/appearance.h"
#include "runtime/ui/visual.h"
#include "runtime/ui/window.h"
#include "runtime/ui/windows.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QToolBar>
#include <QWidgetAction>

namespace rt::ui {

RT_REGISTER_CLASS(MenuItem)
RT_REGISTER_CLASS(Menu)

namespace {

// A caption without its access-key marks and shortcut text, for toolbar
// buttons that have no toolbar text of their own.
QString plainCaption(const QString& text)
{
    QString s = text.section(QLatin1Char('\t'), 0, 0);
    QString out;
    // "&Save\tCtrl+S" is cut at the tab and gives "Save"; "A && B" gives "A & B". An "&" that ends
    // the text has nothing to mark and is kept.
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;   // "&&" keeps one "&", "&x" keeps "x"
        }
        out += s[i];
    }
    return out;
}

}  // namespace

// MenuItem -------------------------------------------------------------------

MenuItem::MenuItem(QObject* parent) : Object(parent)
{
    action_ = new QAction(this);
    // The filter lets eventFilter() see a shortcut before the action turns it into triggered.
    action_->installEventFilter(this);
    connect(action_, &QAction::triggered, this, &MenuItem::onTriggered);
    connect(action_, &QAction::hovered, this, &MenuItem::onHovered);
}

// A shortcut reaches a QAction as a Shortcut event. The key is offered to the window first, and
// returning true ends the event here, so the item's clicked does not follow.
bool MenuItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == action_ && event->type() == QEvent::Shortcut) {
        // Of a shortcut made of several strokes, the last one is offered, being the key just
        // pressed.
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        QPointer<MenuItem> self(this);
        if (!key.isEmpty() && Window::offerShortcutKey(key[key.count() - 1]))
            return true;
        // The key's handler may have destroyed this item and, with it, the action being filtered;
        // neither may be touched then.
        if (!self)
            return true;
    }
    return Object::eventFilter(watched, event);
}

MenuItem::~MenuItem()
{
    if (subMenu_) {
        if (action_)
            action_->setMenu(static_cast<QMenu*>(nullptr));
        // The menu may be destroyed by the clicked event of one of its own
        // items, while Qt is still inside that pop-up's key or mouse handling.
        subMenu_->hide();
        // ensureSubMenu() creates the pop-up without a parent, so nothing else deletes it along
        // with the item.
        subMenu_->deleteLater();
    }
}

// An item directly below the Menu has no parent item: Menu is a MenuItem too, so the cast alone
// would return the root.
MenuItem* MenuItem::parentItem() const
{
    auto* p = qobject_cast<MenuItem*>(parent());
    if (!p || qobject_cast<Menu*>(p))
        return nullptr;
    return p;
}

// Walks up through the QObject parents and stops at the first that is not a MenuItem. An item
// outside a menu gives null, which callers must expect.
Menu* MenuItem::menu() const
{
    for (QObject* o = const_cast<MenuItem*>(this); o; o = o->parent()) {
        if (auto* m = qobject_cast<Menu*>(o))
            return m;
        if (!qobject_cast<MenuItem*>(o))
            break;
    }
    return nullptr;
}

Window* MenuItem::parentWindow() const
{
    Menu* m = menu();
    return m ? m->parentWindow() : nullptr;
}

QList<MenuItem*> MenuItem::items() const { return children_; }

int MenuItem::itemCount() const { return int(children_.size()); }

MenuItem* MenuItem::item(int position) const
{
    return position >= 1 && position <= children_.size() ? children_[position - 1] : nullptr;
}

// Looks at direct children, ignoring letter case; the first match wins. findItem() searches
// deeper.
MenuItem* MenuItem::item(const QString& name) const
{
    for (MenuItem* c : children_)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// A single name is searched depth first through the whole subtree, a child's own items before its
// next sibling. A dotted path such as "a.b.c" is followed strictly: "a" must be a child of this
// item, "b" a child of "a", and so on.
MenuItem* MenuItem::findItem(const QString& path) const
{
    const QStringList parts = path.trimmed().split(QLatin1Char('.'));
    if (parts.size() == 1) {
        for (MenuItem* c : children_) {
            if (c->name().compare(parts[0], Qt::CaseInsensitive) == 0)
                return c;
            if (MenuItem* deeper = c->findItem(parts[0]))
                return deeper;
        }
        return nullptr;
    }
    const MenuItem* at = this;
    for (const QString& part : parts) {
        at = at->item(part);
        if (!at)
            return nullptr;
    }
    return const_cast<MenuItem*>(at);
}

int MenuItem::position() const
{
    auto* p = qobject_cast<MenuItem*>(parent());
    // An item its parent does not list gives indexOf -1, hence 0, the same as an item without a
    // parent item.
    return p ? int(p->children_.indexOf(const_cast<MenuItem*>(this))) + 1 : 0;
}

MenuItem* MenuItem::addItem(const QString& name, const QString& text)
{
    auto* item = new MenuItem;
    adopt(item, name, text, -1);
    return item;
}

MenuItem* MenuItem::insertItem(int position, const QString& name, const QString& text)
{
    auto* item = new MenuItem;
    // Positions count from 1. With three children, position 1 gives index 0, position 9 is held to
    // 3 (append), and 0 or less goes to the front. Since the index is never negative, adopt()
    // leaves the shift-to-right order aside here.
    adopt(item, name, text, qBound(0, position - 1, int(children_.size())));
    return item;
}

// Puts a new child into the tree; a negative index means "append". The parent is set first,
// because menu() finds the root through it.
void MenuItem::adopt(MenuItem* child, const QString& name, const QString& text, int index)
{
    child->setObjectName(name);
    child->setParent(this);
    child->text_ = text;
    child->syncAction();
    Menu* root = menu();
    if (index < 0) {
        // Shift to right: an unflagged item goes before the first flagged
        // one. While the menu is being created the flags are not set yet:
        // the levels are put in that order once creation is done.
        index = int(children_.size());
        if (!child->shiftToRight_ && !(root && root->creating_)) {
            // With children A, B and a flagged H, a new unflagged item gets index 2 and lands
            // between B and H.
            for (int i = 0; i < children_.size(); ++i) {
                if (children_[i]->shiftToRight_) {
                    index = i;
                    break;
                }
            }
        }
    }
    // The child must be in the list before placeAction(), which takes the next sibling's action as
    // the place to insert at.
    children_.insert(index, child);
    placeAction(child);
    if (root)
        root->structureChanged(this);
}

// Moves the flagged items of every level behind the unflagged ones, keeping the order within both
// groups.
void MenuItem::applyShiftToRight()
{
    QList<MenuItem*> plain, shifted;
    for (MenuItem* c : children_)
        (c->shiftToRight_ ? shifted : plain).append(c);
    const QList<MenuItem*> ordered = plain + shifted;
    // An item without children compares equal here, so its subMenu_, which may not exist yet, is
    // not touched.
    if (ordered != children_) {
        children_ = ordered;
        for (MenuItem* c : children_) {
            subMenu_->removeAction(c->action_);
            // Each action in turn goes to the end of the items, ahead of the sheet list, so after
            // the loop the pop-up has the order of children_.
            subMenu_->insertAction(sheetActions_.isEmpty() ? nullptr : sheetActions_.first(), c->action_);
        }
    }
    for (MenuItem* c : children_)
        c->applyShiftToRight();
}

QMenu* MenuItem::ensureSubMenu()
{
    if (subMenu_)
        return subMenu_;
    subMenu_ = new QMenu;
    subMenu_->setObjectName(name());
    // The root's pop-up hangs on no action: its items are shown in menu bars, or the pop-up is run
    // by itself through popMenu().
    if (!qobject_cast<Menu*>(this))
        action_->setMenu(subMenu_);
    connect(subMenu_, &QMenu::aboutToShow, this, [this] {
        if (Menu* m = menu()) {
            // The sheet list is rebuilt just before it shows, so titles changed since the last
            // time and the mark of the active sheet are current.
            if (m->sheetListItem_ == this)
                m->refreshSheetList();
            m->menuShown();
        }
    });
    connect(subMenu_, &QMenu::aboutToHide, this, [this] {
        if (Menu* m = menu())
            m->menuHidden();
    });
    return subMenu_;
}

// Inserts the action ahead of the next sibling's. A last child goes ahead of the sheet list, which
// thus stays at the bottom.
void MenuItem::placeAction(MenuItem* child)
{
    QMenu* sub = ensureSubMenu();
    const int i = int(children_.indexOf(child));
    QAction* before = nullptr;
    if (i + 1 < children_.size())
        before = children_[i + 1]->action_;
    else if (!sheetActions_.isEmpty())
        before = sheetActions_.first();
    sub->insertAction(before, child->action_);
}

void MenuItem::syncAction()
{
    // A separator shows a line only: its "-" is not drawn as a caption.
    action_->setText(isSeparator() ? QString() : text_);
    action_->setSeparator(isSeparator());
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
    // Checkable follows Checked, so an unchecked item does not look like an empty check box.
    action_->setCheckable(checked_);
    action_->setChecked(checked_);
    action_->setShortcut(shortcut_);
    action_->setShortcutContext(Qt::WindowShortcut);
}

// Creates, updates or deletes the tool bar button's action. The action exists only while there is
// a toolbar name, so the other methods test the pointer to learn whether the item has a button.
void MenuItem::syncToolbarAction()
{
    if (toolbarName_.isEmpty()) {
        // A QAction that is deleted leaves the tool bars showing it; the pointer is cleared
        // because later calls test it.
        delete toolbarAction_;
        toolbarAction_ = nullptr;
        return;
    }
    if (!toolbarAction_) {
        toolbarAction_ = new QAction(this);
        connect(toolbarAction_, &QAction::triggered, this, &MenuItem::onTriggered);
    }
    const QString label = toolbarText_.isEmpty() ? plainCaption(text_) : toolbarText_;
    toolbarAction_->setIcon(pictureIcon(toolbarName_));
    toolbarAction_->setText(label);
    toolbarAction_->setToolTip(label);
    toolbarAction_->setEnabled(enabled_);
    toolbarAction_->setVisible(toolbarVisible_);
}

void MenuItem::setText(const QString& text)
{
    text_ = text;
    syncAction();
    if (toolbarAction_)
        syncToolbarAction();
}

void MenuItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
    action_->setEnabled(enabled);
    if (toolbarAction_)
        toolbarAction_->setEnabled(enabled);
}

void MenuItem::setVisible(bool visible)
{
    visible_ = visible;
    action_->setVisible(visible);
}

void MenuItem::setChecked(bool checked)
{
    checked_ = checked;
    action_->setCheckable(checked);
    action_->setChecked(checked);
}

void MenuItem::setToolbarItemName(const QString& picture)
{
    const bool had = !toolbarName_.isEmpty();
    toolbarName_ = picture;
    syncToolbarAction();
    // Only a button that appears or goes changes the make-up of the tool bars. Swapping one
    // picture for another was already done on the existing action.
    if (had != !picture.isEmpty())
        if (Menu* m = menu())
            m->toolbarChanged();
}

void MenuItem::setToolbarItemText(const QString& text)
{
    toolbarText_ = text;
    if (toolbarAction_)
        syncToolbarAction();
}

void MenuItem::setToolbarItemSpace(int space)
{
    // The gap is a widget made in rebuildToolBar(), so a new width needs a rebuild. Negative
    // values count as 0, no gap.
    toolbarSpace_ = qMax(0, space);
    if (toolbarAction_)
        if (Menu* m = menu())
            m->toolbarChanged();
}

void MenuItem::setToolbarItemVisible(bool visible)
{
    toolbarVisible_ = visible;
    if (toolbarAction_) {
        toolbarAction_->setVisible(visible);
        if (Menu* m = menu())
            m->toolbarChanged();   // the gap in front follows the button
    }
}

void MenuItem::setShortcut(const QKeySequence& key)
{
    shortcut_ = key;
    action_->setShortcut(key);
}

// Serves both the menu action and the tool bar action. Nothing follows the event, whose handler
// may destroy this item.
void MenuItem::onTriggered()
{
    // Qt toggles a checkable action by itself; the check mark follows Checked only.
    action_->setChecked(checked_);
    if (!enabled_)
        return;
    triggerEvent(QStringLiteral("clicked"));
}

void MenuItem::onHovered()
{
    QPointer<MenuItem> self(this);
    triggerEvent(QStringLiteral("selected"));
    // The handler of selected may have destroyed the item, so this is checked before its micro
    // help is read.
    if (!self || !rt::isValid(this))
        return;
    if (Menu* m = menu())
        m->showMicroHelp(microHelp_);
}

// Raises created from the leaves up: an item's children have had theirs before it gets its own.
// The loop runs over a copy, since a handler may add items and so change children_.
void MenuItem::runCreated()
{
    for (MenuItem* c : QList<MenuItem*>(children_))
        c->runCreated();
    created();
    if (Menu* m = menu())
        m->itemCreated(this);
}

bool MenuItem::hasVisibleItems() const
{
    for (MenuItem* c : children_)
        if (c->visible_)
            return true;
    return false;
}

// Shows the pop-up at a point in units, relative to the window's container area, or to the screen
// when there is no window. The window is the one passed, else the menu's own, else the active one.
// Gives -1 without showing anything when no direct child is visible.
int MenuItem::popMenu(int x, int y, Window* window)
{
    if (!subMenu_ || !hasVisibleItems())
        return -1;
    Menu* root = menu();
    Window* w = window;
    if (!w && root)
        w = root->parentWindow();
    if (!w)
        w = activeWindow();
    const QPoint local(unitsToPixelsX(x), unitsToPixelsY(y));
    QWidget* area = w ? w->containerWidget() : nullptr;
    execAt(area ? area->mapToGlobal(local) : local, w);
    return 1;
}

int MenuItem::popMenuAtPointer()
{
    if (!subMenu_ || !hasVisibleItems())
        return -1;
    Menu* root = menu();
    Window* w = root ? root->parentWindow() : nullptr;
    execAt(QCursor::pos(), w ? w : activeWindow());
    return 1;
}

// Sets the window that receives micro help while the pop-up is open. The former value is put back
// afterwards, so a pop-up opened from within another leaves the outer one's window in place. An
// item's handler may destroy the menu during exec(), so root is checked again and no member of
// this item is used after it.
void MenuItem::execAt(const QPoint& global, Window* window)
{
    QPointer<Menu> root(menu());
    QPointer<Window> saved;
    if (root) {
        saved = root->popupWindow_;
        root->popupWindow_ = window;
    }
    subMenu_->exec(global);   // modal: the chosen item's clicked has run when it returns
    if (root)
        root->popupWindow_ = saved;
}

// Menu -----------------------------------------------------------------------

Menu::Menu(QObject* parent) : MenuItem(parent)
{
    // This must run in Menu's constructor: during MenuItem's, the qobject_cast in ensureSubMenu()
    // would not yet see a Menu.
    ensureSubMenu();
}

Menu::~Menu() = default;

// The order counts: items first, without a rebuild per item, then the shift-to-right order, then
// the created events, whose handlers find the items at their final positions.
bool Menu::platformCreate()
{
    creating_ = true;
    createItems();
    creating_ = false;
    applyShiftToRight();
    for (MenuItem* c : QList<MenuItem*>(children_))
        c->runCreated();
    return true;
}

QList<MenuItem*> Menu::allItems() const
{
    QList<MenuItem*> out;
    // Lists an item ahead of its own children, so the result reads as the menu does from top to
    // bottom. The Menu itself is not in it. A std::function is used because the lambda calls
    // itself.
    std::function<void(const MenuItem*)> walk = [&](const MenuItem* at) {
        for (MenuItem* c : at->children_) {
            out.append(c);
            walk(c);
        }
    };
    walk(this);
    return out;
}

QList<MenuItem*> Menu::toolbarItems() const
{
    QList<MenuItem*> out;
    for (MenuItem* i : allItems())
        if (!i->toolbarItemName().isEmpty())
            out.append(i);
    return out;
}

bool Menu::attach(Window* window)
{
    if (!window)
        return false;
    // The old window's signals must be cut while window_ still points to it, or it would go on
    // refreshing this menu.
    if (window_ && window_ != window)
        disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    setParent(window);
    window->setMenu(this);
    connect(window, &Window::sheetsChanged, this, [this] {
        refreshSheetList();
        refreshBars();
    });
    connect(window, &Window::opened, this, [this] {
        refreshBars();
        toolbarChanged();
    });
    // A sheet does not get a tool bar of its own from its menu.
    if (!window->isSheet() && !toolbarItems().isEmpty())
        fillToolBar(window->toolBar());
    refreshBars();
    refreshSheetList();
    return true;
}

void Menu::fillMenuBar(QMenuBar* bar)
{
    if (!bar)
        return;
    // The bar is remembered, so later changes refill it too.
    if (!bars_.contains(bar))
        bars_.append(bar);
    refreshBars();
}

// Refills the menu bars with the top-level items. A sheet's menu passes the call on to its frame's
// menu, which then picks the active sheet's menu as the source.
void Menu::refreshBars()
{
    bars_.removeAll(QPointer<QMenuBar>());
    Window* w = window_.data();
    if (w && w->isSheet()) {
        // A sheet's menu shows in its frame's menu bar, not inside the sheet.
        if (ownBar_)
            ownBar_->clear();
        if (Window* frame = w->frame())
            if (auto* frameMenu = qobject_cast<Menu*>(frame->menu()); frameMenu && frameMenu != this)
                frameMenu->refreshBars();
    } else if (w) {
        ownBar_ = w->menuBar();
    }
    // A frame shows the active sheet's own menu while it has one.
    Menu* source = this;
    if (w && w->isMdiFrame()) {
        if (Window* active = w->activeSheet())
            if (auto* sheetMenu = qobject_cast<Menu*>(active->menu()); sheetMenu && sheetMenu != this)
                source = sheetMenu;
    }
    QList<QMenuBar*> targets;
    for (const QPointer<QMenuBar>& bar : bars_)
        targets.append(bar.data());
    if (ownBar_ && w && !w->isSheet() && !targets.contains(ownBar_.data()))
        targets.append(ownBar_.data());
    for (QMenuBar* bar : targets) {
        // The actions belong to their items, so clearing takes them off the bar without destroying
        // them.
        bar->clear();
        for (MenuItem* top : source->children_)
            bar->addAction(top->action_);
    }
}

void Menu::fillToolBar(QToolBar* bar)
{
    if (!bar)
        return;
    if (!toolBars_.contains(bar))
        toolBars_.append(bar);
    rebuildToolBar(bar);
}

void Menu::setToolbarText(bool shown)
{
    toolbarTextShown_ = shown;
    for (const QPointer<QToolBar>& bar : toolBars_)
        if (bar)
            bar->setToolButtonStyle(shown ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void Menu::rebuildToolBar(QToolBar* bar)
{
    bar->clear();   // our actions stay with their items; the gaps go
    bar->setToolButtonStyle(toolbarTextShown_ ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    for (MenuItem* i : toolbarItems()) {
        if (i->toolbarItemSpace() > 0) {
            auto* gap = new QWidget;
            gap->setFixedWidth(i->toolbarItemSpace() * toolbarSpacePixels());
            QAction* gapAction = bar->addWidget(gap);
            // A widget in a QToolBar is hidden through its action, not through the widget itself,
            // so the gap goes along with its button.
            gapAction->setVisible(i->toolbarItemVisible());
        }
        bar->addAction(i->toolbarAction());
    }
}

void Menu::toolbarChanged()
{
    if (creating_)
        return;
    toolBars_.removeAll(QPointer<QToolBar>());
    // A menu attached without any buttons took no tool bar; the window's is taken up once the
    // first button appears.
    if (toolBars_.isEmpty() && window_ && !window_->isSheet() && !toolbarItems().isEmpty())
        toolBars_.append(window_->toolBar());
    for (const QPointer<QToolBar>& bar : toolBars_)
        rebuildToolBar(bar);
}

void Menu::structureChanged(MenuItem* where)
{
    if (creating_)
        return;
    // Menu bars show the top level only; deeper changes are already in the pop-ups through
    // placeAction(). Tool bar buttons may come from any level, so those bars are rebuilt either
    // way.
    if (where == this)
        refreshBars();
    toolbarChanged();
}

// Rebuilds the list of open sheets at the bottom of the item the frame names by position. A
// position without an item gives no list.
void Menu::refreshSheetList()
{
    Window* frame = window_.data();
    MenuItem* target = nullptr;
    QList<Window*> open;
    if (frame && frame->isMdiFrame()) {
        target = item(frame->sheetListPosition());
        open = frame->sheets();
    }
    // Opening order: keep the known sheets, add new ones at the end.
    sheetOrder_.removeIf([&](const QPointer<Window>& s) { return !s || !open.contains(s.data()); });
    // Known sheets A, B, C with B closed and D opened become A, C, D, whatever order the frame
    // gives them in.
    for (Window* s : open)
        if (!sheetOrder_.contains(QPointer<Window>(s)))
            sheetOrder_.append(s);

    // When the list moves to another item, or to none, the former item must lose its entries.
    if (sheetListItem_ && sheetListItem_ != target) {
        qDeleteAll(sheetListItem_->sheetActions_);
        sheetListItem_->sheetActions_.clear();
    }
    sheetListItem_ = target;
    if (!target)
        return;
    qDeleteAll(target->sheetActions_);
    target->sheetActions_.clear();
    if (sheetOrder_.isEmpty())
        return;
    QMenu* sub = target->ensureSubMenu();
    auto* separator = new QAction(sub);
    separator->setSeparator(true);
    target->sheetActions_.append(separator);
    Window* active = frame->activeSheet();
    int n = 0;
    for (const QPointer<Window>& s : sheetOrder_) {
        ++n;
        QString title = s->text();
        // The title "A & B" of the second sheet becomes "&2 A && B": its "&" is shown and the
        // access key stays on the number.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        // From the tenth sheet on there is no access key, as a single digit no longer names the
        // entry. The title is filled in last, so a "%1" inside it stays as it is.
        auto* a = new QAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : QStringLiteral("%1 %2").arg(n).arg(title), sub);
        a->setCheckable(true);
        a->setChecked(s == active);
        // The sheet may be closed while its entry still exists, hence the guarded pointer.
        QPointer<Window> sheet = s;
        connect(a, &QAction::triggered, this, [sheet] {
            if (sheet && rt::isValid(sheet))
                sheet->setFocus();
        });
        target->sheetActions_.append(a);
    }
    sub->addActions(target->sheetActions_);
}

// The window a pop-up was opened for comes before the menu's own; for a sheet, its frame shows the
// text.
Window* Menu::microHelpWindow() const
{
    Window* w = popupWindow_ ? popupWindow_.data() : window_.data();
    if (w && w->isSheet())
        w = w->frame();
    return w;
}

void Menu::showMicroHelp(const QString& text)
{
    if (Window* w = microHelpWindow())
        w->setMicroHelp(text);
}

// Counts open pop-ups, submenus included. A menu opening (1) and then its submenu (2) saves the
// text once; it is restored when the count is back at 0, so the help of hovered items is not taken
// for the original text.
void Menu::menuShown()
{
    if (openMenus_++ == 0) {
        Window* w = microHelpWindow();
        savedMicroHelp_ = w ? w->microHelp() : QString();
    }
}

void Menu::menuHidden()
{
    // The test for more than 0 keeps an unmatched hide from driving the count negative, which
    // would upset the next save.
    if (openMenus_ > 0 && --openMenus_ == 0)
        if (Window* w = microHelpWindow())
            w->setMicroHelp(savedMicroHelp_);
}

}  // namespace rt::ui
