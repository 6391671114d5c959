// The framework's tab control, the ancestor of every tabbed control of the
// system, on the runtime's Tab:
// - its first page, tabpage_1, is made with the control and placed first,
//   so pages that a descendant or a layout adds come after it;
// - a right click on the header row pops the tab menu m_tab (the protocol
//   of qarn_popmenu.h: nothing without a valid gnv_app or while the pop-up
//   flag is off), whose item m_tabproperties is shown at the pointer;
// - before a page change qarn_before_selectionchanged may keep the current
//   page by returning prevent_action (0); after it the posted
//   qarn_after_selectionchanged records the new index, which
//   of_get_indexpage gives (0 until the first posted hook has run, so
//   during selectionchanged it still gives the previous index);
// - qarn_resize, on the control and on tabpage_1, is an empty hook raised
//   after a size change, for descendants.
// The runtime events that this class answers give the message object's
// ReturnValue (0 without one) unless stated.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/tabs.h"

#include <QPointer>

// The first page of qarn_u_tab: captioned "none", window text on button
// face, with its own empty resize hook.
class qarn_u_tab_tabpage_1 : public rt::ui::TabPage, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_tab_tabpage_1(QObject* parent = nullptr);

    Q_INVOKABLE virtual qint32 qarn_resize(quint32 sizetype, int newwidth, int newheight);
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight);
};

class qarn_u_tab : public rt::ui::Tab, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_tab(QObject* parent = nullptr);

    // Hooks and events for descendants ------------------------------------
    // Pops the tab menu with flags, xpos and ypos handed to its of_init.
    Q_INVOKABLE virtual qint32 qarn_rbuttondown(quint32 flags, int xpos, int ypos);
    // continue_action here; prevent_action keeps the current page.
    Q_INVOKABLE virtual qint32 qarn_before_selectionchanged(int oldindex, int newindex);
    // Records newindex for of_get_indexpage.
    Q_INVOKABLE virtual void qarn_after_selectionchanged(int oldindex, int newindex);
    Q_INVOKABLE virtual qint32 qarn_resize(quint32 sizetype, int newwidth, int newheight);

    Q_INVOKABLE bool of_is_allowpopmenu() const { return ib_allowpopmenu; }
    Q_INVOKABLE void of_set_allowpopmenu(bool ab_allowpopmenu) { ib_allowpopmenu = ab_allowpopmenu; }
    Q_INVOKABLE int of_get_indexpage() const { return ii_indexpage; }

    // The runtime's events, handed to the hooks above -------------------
    Q_INVOKABLE qint32 rbuttondown(quint32 flags, int xpos, int ypos);
    // 1 (the page stays) when the before hook gives prevent_action.
    Q_INVOKABLE qint32 selectionchanging(int oldindex, int newindex);
    // Posts the after hook.
    Q_INVOKABLE qint32 selectionchanged(int oldindex, int newindex);
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight);

    QPointer<qarn_u_tab_tabpage_1> tabpage_1;  // placed into the control, dies with it

protected:
    bool ib_allowpopmenu = true;
    int ii_indexpage = 0;
};
