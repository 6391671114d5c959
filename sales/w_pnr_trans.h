// The booking-record paste dialog (w_pnr_trans, "PNR内容", layout
// w_pnr_trans.yaml): the operator pastes, types or receives the display
// text of a booking, may give its record number, picks whose tickets to
// take and confirms.
//
// Contract: rt::ui::openWithParm(dialog, parameter). The parameter and the
// answer carry the same three items at fixed byte positions (GBK, as every
// position of the string functions): 1 the passenger type ("A" adults, "B"
// infants, "C" children, "D" all), 2 to 6 the record number or "#####" for
// none, from 7 on the booking text. When the dialog has closed,
// rt::message()'s StringParm holds the answer, or "cancel".
//
// - Opening: the first character, upper-cased, picks the radio button (any
//   other, or none, picks "所有"); the last five of the first six
//   characters, upper-cased, fill the record-number field ("#####" leaves it
//   empty); the rest is is_pnr, shown in the text box. The dialog centres
//   itself through gnv_app's base service (switched on when off).
// - 确定: an empty (or blank) record-number field answers "#####"; one that
//   is not five characters without its end blanks is refused with
//   "记录编号非为五位字符，请修改！\r\n或将其设为空！" and the focus back in the
//   field, the dialog open. The answer is the type letter, the record part
//   and the text box upper-cased (ASCII letters only), with nothing else
//   between them. With no radio button chosen the answer is "".
// - 取消 answers "cancel", whatever the box holds. There is no close box.
// - 清空 empties the box, is_pnr and the record number; the type stays.
// - wf_add_string(text): text that arrives while the dialog is open (the
//   serial line) goes behind is_pnr with no separator, or replaces it while
//   it holds only blanks; the box then shows is_pnr, so the operator's own
//   edits in the box are replaced by it.
// - On every resize the text box fills the work area from 10,90 with 10
//   units at the sides and 120 below, where the type and the buttons stand
//   at the foot of the work area.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_mle.h"
#include "framework-ext/u_rb.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/w_response.h"

class w_pnr_trans : public w_response {
    Q_OBJECT
public:
    explicit w_pnr_trans(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();
    Q_INVOKABLE void wf_add_string(const QString& as_pnr);

    void cb_ok_clicked();
    void cb_cancel_clicked();
    void cb_erase_clicked();

    QString is_pnr;

    u_gb* gb_1 = nullptr;
    u_sle* sle_1 = nullptr;
    u_mle* mle_1 = nullptr;
    u_rb* rb_a = nullptr;
    u_rb* rb_b = nullptr;
    u_rb* rb_c = nullptr;
    u_rb* rb_d = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_erase = nullptr;
    u_cb* cb_cancel = nullptr;
};
