// The customer finder (w_find_co_no, "客户公司查找"): a modal dialog in which
// the operator picks one customer company from the list of all of them and
// hands its number back to the window that opened it.
//
// Contract: rt::ui::openWithParm("w_find_co_no", number), number being the
// customer number the caller holds ("" for none). When the dialog has
// closed, rt::message()'s StringParm is the chosen company's co_no exactly
// as the list holds it, or "cancel"; a caller takes any answer but "cancel"
// as its new number. The finder reads cust_co and writes nothing; it checks
// no rights of its own (it is a picker, opened by other windows).
//
// - Opening centres the dialog (gnv_app's base service, switched on when
//   off), retrieves every company and highlights the company whose number
//   equals the passed one without its leading and trailing blanks. The
//   number is compared as a value, row by row, never put into an
//   expression, so whatever it holds finds only a company of exactly that
//   number. The list is neither scrolled nor its current row moved, and
//   确定 starts disabled.
// - A double-click on a row highlights it (the one row highlighted; the
//   highlighted row again takes the highlight off); 确定 is enabled exactly
//   while a row is highlighted, after every double-click. A double-click
//   on a heading ("<column>_t") sorts the list ascending by that column
//   (its stored code for the code columns), replacing any earlier sort; it
//   also takes the highlight off, unless Shift or Ctrl is held.
// - 确定 answers the highlighted company's number, whichever row is the
//   current one; with none highlighted (a filter may have hidden it) it
//   says "请选择客户！！" under "提示信息" and the dialog stays. 取消 (or Esc)
//   answers "cancel". There is no close box.
// - The list offers column selection, filter and sort on its right-click
//   menu; no print preview, printing or save-as.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_response.h"

class w_find_co_no : public w_response {
    Q_OBJECT
public:
    explicit w_find_co_no(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    void dw_1_constructor();
    qint32 dw_1_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    void cb_ok_clicked();
    void cb_cancel_clicked();

    u_dw* dw_1 = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_cancel = nullptr;
};
