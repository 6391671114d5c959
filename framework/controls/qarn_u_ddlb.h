// The framework's drop-down list box: the runtime's DropDownListBox in
// 9-point "宋体" with the window-text colour and a vertical scroll bar,
// carrying the framework's constants and message-box family, and adding:
// - type-ahead (of_set_searchsvr): each change of the edit text by the
//   operator (qarn_editchanged, from the control's editchanged) completes it
//   to the first item that begins with it: the edit text becomes the item's
//   text, selectionchanged is raised with the item's number (so descendants
//   see it as a choice), and the completed tail is selected (from the byte
//   after the typed part) or, when nothing was added, the caret stands at
//   the end. Nothing is completed while Backspace or Delete is down or when
//   the text is empty. The list is not asked to choose the item;
// - the current item's number, li_currentindex (0 for none), kept by
//   selectionchanged, of_selectitem, and the modified and losefocus events
//   (both re-select by the edit text);
// - a filler service, n_cst_ddlbsvr_datastoreinsert, created by that name
//   and owned by the list box (inv_datastoreinsert): of_set_datastoreinsertsvr
//   switches it on (an existing filler stays) and off (destroys it; the items
//   stay); the list box's destructor event, and its deletion, switch it off.
// Positions and lengths of the edit text count GBK bytes (a Chinese
// character 2). The events answer the message object's ReturnValue (0
// without one); nothing here shows a message.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/lists.h"

#include <QPointer>

class n_cst_ddlbsvr_datastoreinsert;
namespace rt::dw {
class DataStore;
}

class qarn_u_ddlb : public rt::ui::DropDownListBox, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_ddlb(QObject* parent = nullptr);
    ~qarn_u_ddlb() override;

    // Type-ahead -----------------------------------------------------------
    Q_INVOKABLE void of_set_searchsvr(bool ab_searchsvr) { ib_searchsvr = ab_searchsvr; }
    Q_INVOKABLE bool of_is_searchsvr() const { return ib_searchsvr; }

    // The filler -----------------------------------------------------------
    Q_INVOKABLE void of_set_datastoreinsertsvr(bool ab_datastoreinsertsvr);
    // The switch is on and a filler exists.
    Q_INVOKABLE bool of_is_datastoreinsertsvr() const;
    // Fills the list from column as_colname of ads_parent through the filler
    // (its of_init); nothing while of_is_datastoreinsertsvr is false.
    Q_INVOKABLE void of_init_datastoreinsertsvr(rt::dw::DataStore* ads_parent, const QString& as_colname);

    // Selection ------------------------------------------------------------
    // Chooses item ai_indexnumber (0: none). The list's answer: the item
    // chosen, 0 for none, -1 for a bad number; the current index becomes it
    // when it is 1 or more, else 0.
    Q_INVOKABLE int of_selectitem(int ai_indexnumber);
    // Chooses the first item after item as_index (0: the whole list) whose
    // text begins with as_item; result and current index as above (0 when no
    // item begins so).
    Q_INVOKABLE int of_selectitem(const QString& as_item, int as_index);
    Q_INVOKABLE int of_get_currentindex() const { return li_currentindex; }

    // Events ---------------------------------------------------------------
    Q_INVOKABLE virtual qint32 qarn_editchanged();
    // The current index becomes index.
    Q_INVOKABLE virtual qint32 selectionchanged(int index);
    // Both: of_selectitem(the edit text, 0); an empty text chooses none.
    Q_INVOKABLE virtual qint32 modified();
    Q_INVOKABLE virtual qint32 losefocus();
    // Hands the runtime's editchanged to qarn_editchanged.
    Q_INVOKABLE qint32 editchanged();
    // Switches the filler off.
    Q_INVOKABLE qint32 destructor();

    QPointer<n_cst_ddlbsvr_datastoreinsert> inv_datastoreinsert;   // owned

protected:
    bool ib_searchsvr = false;
    bool ib_datastoreinsertsvr = false;
    int li_currentindex = 0;

private:
    void selectTyped();
};
