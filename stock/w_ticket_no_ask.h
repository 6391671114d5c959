// The ticket-number query w_ticket_no_ask ("票号查询", layout
// w_ticket_no_ask.yaml), opened from the main menu's item of that caption.
// It only reads.
//
// Opening lists the stock-in from the start of the day seven days before the
// server's date to the end of that date (dw_ticket_ask_time; a start the
// date service cannot give closes the sheet) and shows the
// span in em_s and em_e; 时段检索 (cb_time, enabled while both times are
// filled) lists another span: a time that is no valid date-time stops it
// silently. 票号检索 (cb_tkt_no) is governed as every range input
// (sharedkit/rangeinput.h) and checks the numbers by the rules of
// sharedkit/ticketrange.h without a count limit (a refusal under "错误信息"
// leaves the button on), then lists the range (dw_ticket_ask_no). Each
// search loads its own object when the other is loaded, binds its values
// to the retrieve (never into the text), leaves the list read-only and
// disables its button.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/w_main.h"
#include "sharedkit/rangeinput.h"
#include "sharedkit/reportquery.h"

#include <QPointer>

class w_ticket_no_ask : public w_main {
    Q_OBJECT
public:
    explicit w_ticket_no_ask(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    Q_INVOKABLE qint32 em_s_qarn_editchanged();
    Q_INVOKABLE qint32 em_e_qarn_editchanged();
    Q_INVOKABLE qint32 em_s_modified();
    Q_INVOKABLE qint32 em_e_modified();
    Q_INVOKABLE qint32 ddlb_1_selectionchanged(int index);
    Q_INVOKABLE qint32 ddlb_1_modified();
    Q_INVOKABLE qint32 em_min_qarn_editchanged();
    Q_INVOKABLE qint32 em_max_qarn_editchanged();
    Q_INVOKABLE qint32 em_min_modified();
    Q_INVOKABLE qint32 em_max_modified();
    Q_INVOKABLE qint32 cb_time_clicked();
    Q_INVOKABLE qint32 cb_tkt_no_clicked();

    QPointer<n_ds> ids_pzh1;
    TicketRangeInput irg;
    ReportQuery iquery;

    QPointer<u_em> em_s;
    QPointer<u_em> em_e;
    QPointer<u_cb> cb_time;
    QPointer<u_ddlb> ddlb_1;
    QPointer<u_em> em_min;
    QPointer<u_em> em_max;
    QPointer<u_cb> cb_tkt_no;
    QPointer<u_dw> dw_1;
};
