// The tab of the airline sheet (w_wh_airlines): page 1 "航空公司" holds the
// airline list dw_1 (dw_airlines), page 2 "办事处" the office list dw_2
// (dw_air_china); each list fills its page as the page is resized.
//
// dw_1 is the master of dw_2 (linkage by filter, dw_1's office_code against
// the offices' air_code2): dw_2 shows the offices of dw_1's current airline,
// the others wait behind the filter. An airline row's office_code (hidden)
// is the code its offices stand under on the sheet: the stored code as read,
// none for a new row, the code it takes when a code is typed. Both
// lists allow insert, update and delete, scroll to inserted rows and offer
// column selection, drop-down search, print preview, print and sort (dw_1
// filter too, not save-as); both save through the linkage in the order dw_1,
// dw_2 (deletes first, offices before airlines; then inserts and updates,
// airlines before offices), in one transaction, one commit; any failure
// rolls back whole and both lists keep every row as it was.
//
// Airline code (dw_1's air_code2, checked as typed):
// - a code another row of the list holds is refused with "航空公司二字码不能
//   重复！\r\n重复位置：第N行" (N its row); a code a row hidden by the
//   operator's filter holds with "...重复位置：过滤缓冲区第N行", and the
//   row's code becomes null. Re-typing the row's own code is accepted. The
//   typed text goes into the search as a quoted literal, so any text is
//   searched for as it is and never changes the expression;
// - a code another airline's offices still stand under (its own code was
//   emptied) is refused too: "航空公司二字码不能重复！\r\n第N行的航空公司的
//   办事处仍用此二字码" (过滤缓冲区第N行 for a filtered row);
// - an accepted code carries the row's offices, those under its office
//   code, to the new code at once, so they stay with it and are written
//   with it by the same save. A carried office keeps its number unless an
//   office of the new code already holds it, then it takes the lowest
//   number free there. An emptied code (and the null above) carries
//   nothing: the offices wait under the earlier code, still the row's, and
//   follow the next code typed into that row, never into another.
//
// Offices: the airline code of an office is protected. A new office
// (inserted or appended alike) needs a current airline: without one nothing
// is added and nothing said; with an empty code "城市信息中必须先录入航空公司
// 二字码和所属国家！！" under "提示信息" and nothing is added. A new office
// takes the airline's code and its number office_id: the lowest positive
// number no office of that airline on the sheet holds (in view or behind the
// filter; offices deleted but not yet saved do not count). Offices are
// identified by code and number, so changing or deleting one never reaches
// another. Of two operators adding an office to one airline at once the
// later save is refused by the key (the framework reports it), rolled back
// whole, and the sheet keeps its rows.
//
// Deleting an airline with offices asks "删除航空公司将同时删除该航空公司的
// 所有办事处信息！\r\n是否确定删除？" (确定/取消, 取消 the default): 确定
// deletes its offices and the airline without the framework's own row
// question, 取消 deletes nothing. An airline without offices gets only the
// framework's question.
//
// Leaving a page accepts its list's pending entry; a refused entry keeps
// the page.
#pragma once

#include "framework-ext/u_dw.h"
#include "framework-ext/u_tab.h"

class u_tab_airlines : public u_tab {
    Q_OBJECT
public:
    explicit u_tab_airlines(QObject* parent = nullptr);

    // 1 keeps the page: the tab base kept it, or the list of the page being
    // left refused its pending entry.
    Q_INVOKABLE qint32 selectionchanging(int oldindex, int newindex);
    // Refreshes the office list for the current airline (the linkage's
    // filter, from dw_1's current row as it stands).
    Q_INVOKABLE void ue_refresh_offices();

    qint32 tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight);
    qint32 tabpage_2_resize(quint32 sizetype, int newwidth, int newheight);
    void dw_1_constructor();
    void dw_2_constructor();
    qint16 dw_1_qarn_before_delete();
    qint32 dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint16 dw_2_qarn_before_insert();
    qint16 dw_2_qarn_before_add();
    void dw_2_qarn_after_insert(qint32 row);
    void dw_2_qarn_after_add(qint32 row);

    rt::ui::TabPage* tabpage_2 = nullptr;
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;

private:
    // Airline `row` takes the code `to` (not empty): the offices under its
    // office code take `to` too, and so does its office code.
    void carryOffices(long row, const QString& to);
};
