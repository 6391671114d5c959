// The DataWindow control's right-click menu (the control creates its twin
// m_dw anew for every right click and destroys it after the popup). Its
// one top item m_table ("数据窗弹出菜单", never shown itself) holds the
// edit entries of the focus cell (undo, cut, copy, paste, clear, select
// all), the row entries (insert, add, delete), save, save as, and the
// entries of the service dialog and the property inspector.
//
// Every entry is created disabled; of_init enables those that suit the
// clicked place and the control's state and flags, and disables none:
// - edit entries only when the click hit the focus cell (current row and
//   current column's name): undo when the edit can be undone; when the
//   control's of_is_colallowedit answers true for that column, paste with
//   text on the clipboard, select all with edit text, cut / copy / clear
//   with selected text;
// - add with the insert flag, insert and delete with their flags when the
//   click hit the current row;
// - save when every control the save would write and that holds modified
//   or deleted rows allows update, and there is at least one: the control
//   itself, or, with its linkage service on, the controls of the service's
//   update order (of_savable);
// - save as, services (of_is_havesvr) and properties by the control's flags.
//
// Entries act on idw_parent, each call finished when the action ends:
// the control's undo / cut / copy / paste / clear, select all of the edit
// text, the events qarn_insert / qarn_add / qarn_delete (missing ones do
// nothing), of_update(true, true, true, false) after of_savable answers
// true once more, and the runtime's save-as dialog. The service and
// properties entries open the response windows "w_dwsvr" and
// "w_dwpropertites" by name with the control as their parameter; while no
// such class is registered they do nothing.
// The menu carries no result constants and no message-box family.
#pragma once

#include "runtime/ui/datawindow.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

#include <QPointer>
#include <functional>

class qarn_u_dw;

class qarn_m_dw : public rt::ui::Menu {
    Q_OBJECT
public:
    explicit qarn_m_dw(QObject* parent = nullptr);
    ~qarn_m_dw() override;

    Q_INVOKABLE void of_set_parent(qarn_u_dw* adw_parent);
    // False, and nothing else, without a live control; otherwise keeps the
    // four values, enables the entries (see above) and gives true.
    Q_INVOKABLE bool of_init(int ai_xpos, int ai_ypos, qint32 al_row, rt::ui::DwObjectRef* adwo_dwo);
    // May the save entry save now (see above); false without a live control.
    Q_INVOKABLE bool of_savable() const;

    QPointer<qarn_u_dw> idw_parent;   // not owned
    int ii_xpos = 0;
    int ii_ypos = 0;
    qint32 il_row = 0;
    QPointer<rt::ui::DwObjectRef> idwo_dwo;

    // The items, as built at creation.
    rt::ui::MenuItem* m_table = nullptr;
    rt::ui::MenuItem* m_undo = nullptr;
    rt::ui::MenuItem* m_cut = nullptr;
    rt::ui::MenuItem* m_copy = nullptr;
    rt::ui::MenuItem* m_paste = nullptr;
    rt::ui::MenuItem* m_clear = nullptr;
    rt::ui::MenuItem* m_selectall = nullptr;
    rt::ui::MenuItem* m_insert = nullptr;
    rt::ui::MenuItem* m_add = nullptr;
    rt::ui::MenuItem* m_delete = nullptr;
    rt::ui::MenuItem* m_update = nullptr;
    rt::ui::MenuItem* m_saveas = nullptr;
    rt::ui::MenuItem* m_service = nullptr;
    rt::ui::MenuItem* m_properties = nullptr;

protected:
    void createItems() override;

private:
    rt::ui::MenuItem* entry(const char* name, const QString& text, const QString& microHelp,
                            std::function<void(qarn_u_dw*)> action);
};
