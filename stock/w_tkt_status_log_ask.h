// The ticket status-history query w_tkt_status_log_ask ("票号历史查询", layout
// w_tkt_status_log_ask.yaml), opened from the main menu's item of that
// caption. It only reads.
//
// A stock code (ddlb_1, from dw_pzh_for_ddlb), a first and a last number
// (em_min, em_max) and 检索 (cb_check), governed as every range input
// (sharedkit/rangeinput.h). 检索 checks the numbers by the range rules of
// sharedkit/ticketrange.h without a count limit (a refusal under "错误信息",
// the grid and the button as they were), then lists the history entries of
// the range in dw_1 (dw_tkt_status_log_ask: code, number, entry number) and
// disables itself. The code and the numbers reach the database only as the
// retrieve's bound arguments, as typed. The grid is read-only; rows may be
// taken out of the view, filtered and sorted, never saved.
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

class w_tkt_status_log_ask : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_status_log_ask(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();

    Q_INVOKABLE qint32 ddlb_1_selectionchanged(int index);
    Q_INVOKABLE qint32 ddlb_1_modified();
    Q_INVOKABLE qint32 em_min_qarn_editchanged();
    Q_INVOKABLE qint32 em_max_qarn_editchanged();
    Q_INVOKABLE qint32 em_min_modified();
    Q_INVOKABLE qint32 em_max_modified();
    Q_INVOKABLE qint32 cb_check_clicked();

    QPointer<n_ds> ids_pzh1;
    TicketRangeInput irg;
    ReportQuery iquery;

    QPointer<u_dw> dw_1;
    QPointer<u_ddlb> ddlb_1;
    QPointer<u_em> em_min;
    QPointer<u_em> em_max;
    QPointer<u_cb> cb_check;
};
