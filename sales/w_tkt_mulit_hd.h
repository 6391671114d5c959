// The conjunction allocation dialog w_tkt_mulit_hd ("联程票号分配", layout
// w_tkt_mulit_hd.yaml): the save of the sale entry opens it with
// rt::ui::openWithParm and its exchange datastore (an n_ds of dw_pass_tkt_ex)
// when a sale needs more than one ticket per passenger; the operator gives
// the sale's numbers to the passengers, each number with its place in the
// passenger's set (conj_id_sub, "第1张" ...).
//
// Lists (all in memory, nothing read or written in the database but the
// stock lookup of a typed number):
//   dw_1 dw_tkt_mulit_hd_pass   one row per passenger: xh (its number), pass,
//                               co_no;
//   dw_2 dw_tkt_mulit_hd_tkt2   one row per ticket a passenger holds: xh (the
//                               holder), xh_tkt (the number's row in dw_3),
//                               code, number, place; shows the current
//                               passenger's rows, the others lie filtered;
//   dw_3 dw_tkt_mulit_hd_tkt    one row per number of the sale: xh_tkt, code,
//                               number, stock columns, if_fp "Y" held / "N"
//                               free (free numbers in blue).
// The dialog keeps one rule after every action: each dw_2 row belongs to a
// passenger of dw_1 by xh and points by xh_tkt to a dw_3 row marked "Y" that
// no other dw_2 row holds; a dw_3 row is marked "Y" only while held.
//
// Opening: the datastore from the message object's PowerObjectParm (none:
// the dialog closes at once answering "cancel" and touches nothing), the
// dialog centred, the lists filled (ue_fill), the stock lookup store made.
// Filling: the datastore sorted by passenger and place; every row with a
// code and a number gives a number in dw_3 ("Y" when the row has a
// passenger); each distinct passenger name (exact, untrimmed; a blank name
// is no passenger) gives a passenger, whose customer number is that of its
// own first row, holding its numbers from place 0 up in the datastore's
// order; no passenger at all gives one empty passenger row.
//
// The class's scripts live by concern:
//   w_tkt_mulit_hd.cpp            controls, opening, filling, closing;
//   w_tkt_mulit_hd_passengers.cpp the passengers and their tickets (dw_1,
//                                 dw_2) and "<<---" (cb_add);
//   w_tkt_mulit_hd_numbers.cpp    all numbers (dw_3) and "--->>" (cb_del);
//   w_tkt_mulit_hd_confirm.cpp    "&O 确定" and "&C 取消".
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework/windows/qarn_w_response.h"

#include <QPointer>

namespace rt::ui {
class DwObjectRef;
class StaticText;
class GroupBox;
}  // namespace rt::ui

class w_tkt_mulit_hd : public qarn_w_response {
    Q_OBJECT
public:
    explicit w_tkt_mulit_hd(QObject* parent = nullptr);
    ~w_tkt_mulit_hd() override;  // the lookup store goes, also without closequery

    // Window events -----------------------------------------------------------
    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 closequery();
    Q_INVOKABLE void ue_fill();

    // Passengers (dw_1) and their tickets (dw_2): w_tkt_mulit_hd_passengers.cpp
    void dw_1_constructor();
    void dw_1_qarn_after_insert(qint32 row);
    void dw_1_qarn_after_add(qint32 row);
    qint32 dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    void dw_1_qarn_after_delete(qint32 deletedrow);
    void dw_2_constructor();
    void dw_2_qarn_after_insert(qint32 row);
    void dw_2_qarn_after_add(qint32 row);
    qint32 dw_2_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_2_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_2_qarn_mousemove(quint32 flags, int xpos, int ypos);
    void cb_add_constructor();
    void cb_add_clicked();
    // Whether a ticket row of dw_2, shown or filtered, holds the number
    // whose xh_tkt is given.
    bool of_is_held(qint32 al_xh_tkt) const;
    // Marks the number free in dw_3 ("N", place 0), wherever its row lies
    // (shown or filtered by the operator); the ticket rows are not touched.
    void of_release_number(qint32 al_xh_tkt);

    // All numbers (dw_3) and "--->>": w_tkt_mulit_hd_numbers.cpp
    void dw_3_constructor();
    void dw_3_qarn_after_insert(qint32 row);
    void dw_3_qarn_after_add(qint32 row);
    qint32 dw_3_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_3_qarn_mousemove(quint32 flags, int xpos, int ypos);
    void dw_3_ue_set_color();
    qint32 dw_3_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint32 dw_3_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    qint16 dw_3_qarn_before_delete();
    qint32 dw_3_editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    void cb_del_constructor();
    void cb_del_clicked();

    // Confirm and cancel: w_tkt_mulit_hd_confirm.cpp
    void cb_ok_clicked();
    void cb_cancel_clicked();

    // Instance variables --------------------------------------------------------
    QPointer<n_ds> ids_parent;      // the caller's datastore; never created or destroyed here
    QPointer<n_ds> ids_get_tkt_id;  // dw_get_tkt_id on sqlca, from opening to closing
    bool ib_allowdrag = false;      // a mouse move with the left button may start a drag

    // Controls, in creation order.
    u_dw* dw_1 = nullptr;
    u_dw* dw_2 = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_cancel = nullptr;
    u_cb* cb_add = nullptr;
    u_cb* cb_del = nullptr;
    rt::ui::StaticText* st_1 = nullptr;
    rt::ui::StaticText* st_2 = nullptr;
    rt::ui::GroupBox* gb_1 = nullptr;
    u_dw* dw_3 = nullptr;
    rt::ui::StaticText* st_3 = nullptr;

    // The drag icon of both ticket lists, found by its file name.
    static constexpr const char* kDragIcon = "Point03.ico";
};
