// Menus: a menu object holding a tree of named items, shown as a window's
// menu bar and toolbar or popped up at a position.
//
// Menu is the class an application menu derives from; it is created by class
// name (rt::create("m_dw")) like any object. Its createItems() builds the
// item tree with addItem(); after that, the creation hooks run once per item
// in post-order (an item's sub-items before the item itself, siblings in
// order): first the item's own created(), then the menu's itemCreated().
// A descendant menu class extends createItems() (calling its ancestor's
// first) to add items, and overrides itemCreated() to adjust inherited items
// as they complete; the `constructor` event follows all of it.
//
// MenuItem is one item: its caption (Text; "-" makes a separator, "&" marks
// the access key, a tab separates the shortcut text shown at the right),
// Enabled, Visible, Checked, MicroHelp, the toolbar attributes and the
// Shortcut key ("F1", "Shift+F1", "Ctrl+S"). Items are found by name
// (case-insensitive), by dotted path ("m_customer.m_co_wh") or by position
// (from 1; separators and hidden items count). Each item raises `clicked`
// when chosen (from a menu, its toolbar button or its shortcut, always on
// the user-interface thread and synchronously; a shortcut's key goes first
// to the key event of the window holding the focus and of the windows
// around it, and the item runs only when none of them handled the key,
// see window.h) and `selected` when
// highlighted; while highlighted, its micro-help shows in the status line of
// the window that carries the menu (a sheet's frame for a sheet), and the
// earlier text comes back when the menu closes. A check mark never toggles
// by itself: Checked changes only when code sets it.
//
// Shift to right: at each level the items without the flag come before the
// items that carry it, each group in the order of creation (applied when
// createItems() is done, so the flags may be set after addItem()). So the
// items a descendant menu adds at a level land before the inherited flagged
// items: a menu bar keeps a flagged "Help" last, a drop-down whose inherited
// items are all flagged gets the descendant's items on top. An item added
// after creation goes before the first flagged sibling unless flagged
// itself; insertItem() places at a given position.
//
// Popping up: popMenu(x, y) shows an item's sub-items at (x, y), in layout
// units of the workspace of the given window (by default the active window,
// else the menu's parent window, else the screen), and returns only after
// the user chose an item, whose clicked event has then already run, or
// dismissed the menu. popMenuAtPointer() uses the pointer's position.
//
// On a window (attach): the window's menu bar shows the top-level items, the
// window's toolbar one button per item with a toolbar picture (in menu
// order, hidden items included, each after a gap of ToolbarItemSpace; the
// button is greyed while its item is disabled and hidden when
// ToolbarItemVisible is off), and the menu becomes the window's menu object,
// destroyed with the window. On an MDI frame the item at the frame's
// sheet-list position (Window::sheetListPosition, set by openSheet) lists
// the open sheets at its end, in opening order, the active one checked;
// choosing one activates it. While the active sheet has a menu of its own,
// the frame's menu bar shows that menu instead of the frame's.
#pragma once

#include "runtime/export.h"
#include "runtime/object.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QPoint;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace rt::ui {

class Menu;
class Window;

class RT_EXPORT MenuItem : public rt::Object {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(QString MicroHelp READ microHelp WRITE setMicroHelp)
    Q_PROPERTY(QString ToolbarItemName READ toolbarItemName WRITE setToolbarItemName)
    Q_PROPERTY(QString ToolbarItemText READ toolbarItemText WRITE setToolbarItemText)
    Q_PROPERTY(int ToolbarItemSpace READ toolbarItemSpace WRITE setToolbarItemSpace)
    Q_PROPERTY(bool ToolbarItemVisible READ toolbarItemVisible WRITE setToolbarItemVisible)
    Q_PROPERTY(QString Shortcut READ shortcutText WRITE setShortcut)
    Q_PROPERTY(bool ShiftToRight READ shiftToRight WRITE setShiftToRight)
    Q_PROPERTY(int MergeOption READ mergeOption WRITE setMergeOption)
    Q_PROPERTY(QString Tag READ tag WRITE setTag)
public:
    explicit MenuItem(QObject* parent = nullptr);
    ~MenuItem() override;

    QString name() const { return objectName(); }
    MenuItem* parentItem() const;          // null for a top-level item and for the menu
    Menu* menu() const;                    // the menu object the item belongs to
    Window* parentWindow() const;          // the window carrying the menu, or null

    // Sub-items ------------------------------------------------------------
    QList<MenuItem*> items() const;
    int itemCount() const;
    MenuItem* item(int position) const;              // from 1; null outside
    MenuItem* item(const QString& name) const;       // a direct sub-item
    MenuItem* findItem(const QString& path) const;   // "a.b.c" from here; one name: first match at any depth
    int position() const;                            // among its siblings, from 1

    // Adds a sub-item (placed by the shift-to-right rule) and gives it.
    MenuItem* addItem(const QString& name, const QString& text);
    template <class T> T* addItem(const QString& name, const QString& text)
    {
        T* item = new T;
        adopt(item, name, text, -1);
        return item;
    }
    // Inserts at a position (from 1; beyond the end appends), ignoring the
    // shift-to-right rule.
    MenuItem* insertItem(int position, const QString& name, const QString& text);

    // Attributes -----------------------------------------------------------
    QString text() const { return text_; }
    void setText(const QString& text);
    bool isSeparator() const { return text_ == QLatin1String("-"); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    bool isChecked() const { return checked_; }
    void setChecked(bool checked);
    QString microHelp() const { return microHelp_; }
    void setMicroHelp(const QString& text) { microHelp_ = text; }
    QString toolbarItemName() const { return toolbarName_; }
    void setToolbarItemName(const QString& picture);
    QString toolbarItemText() const { return toolbarText_; }
    void setToolbarItemText(const QString& text);
    int toolbarItemSpace() const { return toolbarSpace_; }
    void setToolbarItemSpace(int space);
    bool toolbarItemVisible() const { return toolbarVisible_; }
    void setToolbarItemVisible(bool visible);
    QKeySequence shortcut() const { return shortcut_; }
    QString shortcutText() const { return shortcut_.toString(QKeySequence::PortableText); }
    void setShortcut(const QKeySequence& key);
    void setShortcut(const QString& key) { setShortcut(QKeySequence(key, QKeySequence::PortableText)); }
    bool shiftToRight() const { return shiftToRight_; }
    void setShiftToRight(bool on) { shiftToRight_ = on; }
    int mergeOption() const { return mergeOption_; }   // kept for the application; no effect here
    void setMergeOption(int option) { mergeOption_ = option; }
    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // The platform's item functions; each gives 1.
    Q_INVOKABLE int enable() { setEnabled(true); return 1; }
    Q_INVOKABLE int disable() { setEnabled(false); return 1; }
    Q_INVOKABLE int check() { setChecked(true); return 1; }
    Q_INVOKABLE int uncheck() { setChecked(false); return 1; }
    Q_INVOKABLE int show() { setVisible(true); return 1; }
    Q_INVOKABLE int hide() { setVisible(false); return 1; }

    // Pops the sub-items up (see the header comment): 1 when shown, -1 when
    // there is nothing to show.
    int popMenu(int x, int y, Window* window = nullptr);
    int popMenuAtPointer();

    // Peers: the item's action in menus, its drop-down (null until it has
    // sub-items) and its toolbar action (null without a toolbar picture).
    QAction* action() const { return action_; }
    QMenu* subMenu() const { return subMenu_; }
    QAction* toolbarAction() const { return toolbarAction_; }

protected:
    // The item's own creation hook (see Menu), for item classes.
    virtual void created() {}
    // The shortcut's key goes to the windows' key handling first
    // (Window::offerShortcutKey).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Menu;
    void adopt(MenuItem* child, const QString& name, const QString& text, int index);
    QMenu* ensureSubMenu();
    void placeAction(MenuItem* child);
    void syncAction();
    void syncToolbarAction();
    void onTriggered();
    void onHovered();
    void runCreated();
    bool hasVisibleItems() const;
    void execAt(const QPoint& global, Window* window);
    void applyShiftToRight();

    QList<MenuItem*> children_;
    QAction* action_ = nullptr;
    QMenu* subMenu_ = nullptr;
    QAction* toolbarAction_ = nullptr;
    QList<QAction*> sheetActions_;   // the sheet list at the end of the drop-down
    QString text_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    QString microHelp_;
    QString toolbarName_;
    QString toolbarText_;
    int toolbarSpace_ = 0;
    bool toolbarVisible_ = true;
    QKeySequence shortcut_;
    bool shiftToRight_ = false;
    int mergeOption_ = 0;
    QString tag_;
};

class RT_EXPORT Menu : public MenuItem {
    Q_OBJECT
public:
    explicit Menu(QObject* parent = nullptr);
    ~Menu() override;

    Window* parentWindow() const { return window_.data(); }   // the platform's ParentWindow

    // Puts the menu on a window (see the header comment); the menu becomes
    // the window's QObject child. False for a null window.
    bool attach(Window* window);

    // The same, by hand: fill a menu bar with the top-level items, or a
    // toolbar with the pictured items (both kept up to date with later
    // changes); the toolbar shows its texts under the pictures when asked.
    void fillMenuBar(QMenuBar* bar);
    void fillToolBar(QToolBar* bar);
    QList<MenuItem*> toolbarItems() const;   // the items that have a toolbar picture, in menu order
    bool toolbarText() const { return toolbarTextShown_; }
    void setToolbarText(bool shown);
    static int toolbarSpacePixels() { return 8; }   // one unit of ToolbarItemSpace

    // Every item in menu order (pre-order), the menu itself excluded.
    QList<MenuItem*> allItems() const;

protected:
    // Builds the item tree; runs once, at creation.
    virtual void createItems() {}
    // The menu's creation hook, once per item in post-order.
    virtual void itemCreated(MenuItem* item) { Q_UNUSED(item); }

    bool platformCreate() override;

private:
    friend class MenuItem;
    void structureChanged(MenuItem* where);
    void toolbarChanged();
    void rebuildToolBar(QToolBar* bar);
    void refreshBars();
    void refreshSheetList();
    void showMicroHelp(const QString& text);
    void menuShown();
    void menuHidden();
    Window* microHelpWindow() const;

    QPointer<Window> window_;
    QPointer<Window> popupWindow_;          // the window of the running popMenu
    QList<QPointer<QMenuBar>> bars_;        // bars filled by hand
    QPointer<QMenuBar> ownBar_;             // the window's own bar
    QList<QPointer<QToolBar>> toolBars_;
    QList<QPointer<Window>> sheetOrder_;    // sheets in opening order (frame menus)
    QPointer<MenuItem> sheetListItem_;
    bool toolbarTextShown_ = false;
    bool creating_ = false;
    int openMenus_ = 0;
    QString savedMicroHelp_;
};

}  // namespace rt::ui
