// The blank-void report w_tkt_blank_waste_rp ("空白票作费报表", layout
// w_tkt_blank_waste_rp.yaml), opened from the main menu's "空票作废查询" (its
// catalogue row's rights check runs as it opens). It only reads.
//
// dw_1 (dw_tkt_blank_waste_rp) lists the stock history's "BW" entries whose
// void time lies in the period, both ends included whole (the end to the
// last instant of its second, hh:mm:ss.999); the period's two date-times
// reach the database as bound values. Opening lists the default period: from
// 00:00:00 of the last day of the month before the server's today (gnv_app's
// date service, "m" and -1; none: the sheet closes) to the end of today
// (23:59:59.999), shown in em_s and em_e ("yyyy/mm/dd hh:mm:ss"); 确定
// starts disabled. Any change in either edit enables 确定; a completed edit
// moves the focus to it. 确定 lists the typed period and disables itself; an
// incomplete or invalid date-time in either edit does nothing. The list is
// read-only; it may be sorted, filtered, printed, never saved.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/w_main.h"
#include "sharedkit/reportquery.h"

#include <QPointer>

class w_tkt_blank_waste_rp : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_blank_waste_rp(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    void dw_1_constructor();
    qint32 em_s_qarn_editchanged();
    qint32 em_e_qarn_editchanged();
    qint32 em_s_modified();
    qint32 em_e_modified();
    qint32 cb_ok_clicked();

    QPointer<u_dw> dw_1;
    QPointer<u_em> em_s;
    QPointer<u_em> em_e;
    QPointer<u_cb> cb_ok;

    ReportQuery iquery;
};
