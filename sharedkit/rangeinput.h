// A ticket-number range input, as every stock sheet and every ticket query
// carries them: a stock-code list (u_ddlb), a first and a last number (u_em,
// "##########") and the button they govern. The sheet keeps its own
// `<control>_<event>` members bound to the controls and calls the steps below
// from them, then adds what is its own (emptying a list, another rule).
//
// bind(owner, store, list, start, end, button): keeps the controls and builds
// the list: a datastore of its own into `store` (the sheet's ids_pzh1 or
// ids_pzh2; parented to owner, so it lives as long as the sheet) on
// dw_pzh_for_ddlb, bound to sqlca and retrieved once (a failed
// retrieval is reported by the datastore and leaves the list empty), the
// type-ahead and the filler switched on, one item per row in row order with
// the row's "view" text. `end` may be null: a single-number input (code and
// number, as the maintenance lookup).
//
// The rule (applyRule): the button is enabled exactly when the first number
// is filled, the last number is filled (when there is one) and the list has a
// current item; disabled otherwise. A number is filled when its text,
// trimmed of blanks, is not empty. The rule judges nothing else: length,
// equal lengths and order are the reading action's checks
// (sharedkit/ticketrange.h).
//
// The steps, each after the base's part where the control has one:
//   selectionChanged(index)  the list's base records the item; the rule
//   listModified()           the list's base selects by text (0 when none
//                            begins so); no rule (the button keeps its state)
//   numberEdited()           the rule (a number's qarn_editchanged)
//   startModified()          focus to the last number (with none: to the
//                            button) when the first is filled
//   endModified()            focus to the button when the last is filled
//
// code(column): the value of `column` (by default "air_code3") in the row
// behind the current item; null when no item is current or the row holds
// null there. chosen(): an item is current.
#pragma once

#include "framework-ext/n_ds.h"

#include "runtime/value.h"

#include <QPointer>
#include <QString>

class u_cb;
class u_ddlb;
class u_em;
class QObject;

class TicketRangeInput {
public:
    void bind(QObject* owner, QPointer<n_ds>& store, u_ddlb* list, u_em* start, u_em* end, u_cb* button);

    void applyRule() const;
    void selectionChanged(int index) const;
    void listModified() const;
    void numberEdited() const { applyRule(); }
    void startModified() const;
    void endModified() const;

    rt::Value code(const QString& column = QStringLiteral("air_code3")) const;
    bool chosen() const;
    static bool filled(const u_em* number);

    u_ddlb* list() const { return list_; }
    u_em* start() const { return start_; }
    u_em* end() const { return end_; }
    u_cb* button() const { return button_; }

private:
    QPointer<u_ddlb> list_;
    QPointer<u_em> start_;
    QPointer<u_em> end_;
    QPointer<u_cb> button_;
};
