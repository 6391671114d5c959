// The report frame of the profit reports: the ticket profit sheet w_profit
// ("机票利润") and, on the same frame, the employee gross-margin sheet
// w_ml_rp ("员工毛利", profit/w_ml_rp.h), opened from the main menu by class
// name (their catalogue rows' rights check runs as they open). They only
// read; the sale, refund and void saves close them by title so that the
// next opening reads afresh.
//
// A frame is given its title, its period object and its number-range object
// (w_profit: dw_profit_dt and dw_profit_tkt; w_ml_rp: dw_ml_dt and
// dw_ml_tkt) and the first place of its report control; all the rest is
// the layout w_profit.yaml, shared.
//
// Opening lists the default period (sharedkit/queryperiod.h: from 00:00:00
// a week before the server's date to 23:59:59 of it; no period: the sheet
// closes without a word) and shows it in em_s and em_e ("yyyy/mm/dd
// hh:mm:ss"). Both buttons start disabled:
//   cb_time ("&T 时段检索")   enabled while both period fields, trimmed,
//                             are filled (each edit of either decides);
//                             lists the typed period, both ends included to
//                             the second; a field that is no valid date-time
//                             stops it without a word, the button left on.
//   cb_tkt_no ("&N 票号检索") enabled while a code is chosen and both
//                             numbers, trimmed, are filled (each edit of a
//                             number and each pick decides); the numbers are
//                             checked as every range (sharedkit/
//                             ticketrange.h, no count limit): a refusal under
//                             "错误信息" keeps the rows and the button; then
//                             the range of the chosen code is listed: numbers
//                             of the bounds' length between them, as text.
// Each query loads its own object when the other is loaded, binds its values
// to the retrieve (never into the text), leaves the report read-only and
// disables its button. Enter in a filled field moves on (start to end to the
// button; a period field moves on even when empty).
//
// The report control carries the query services (sort, filter, column
// choice, print preview, printing): the totals in the report's last row
// cover the rows the filter lets through. Amounts (tkt_profit, tkt_ml ...)
// are shown as stored; the reports compute none.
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

class w_profit : public w_main {
    Q_OBJECT
public:
    explicit w_profit(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    Q_INVOKABLE qint32 em_s_qarn_editchanged();
    Q_INVOKABLE qint32 em_e_qarn_editchanged();
    Q_INVOKABLE qint32 em_s_modified();
    Q_INVOKABLE qint32 em_e_modified();
    Q_INVOKABLE qint32 ddlb_1_selectionchanged(int index);
    Q_INVOKABLE qint32 em_min_qarn_editchanged();
    Q_INVOKABLE qint32 em_max_qarn_editchanged();
    Q_INVOKABLE qint32 em_min_modified();
    Q_INVOKABLE qint32 em_max_modified();
    Q_INVOKABLE qint32 cb_time_clicked();
    Q_INVOKABLE qint32 cb_tkt_no_clicked();

    // The report objects this frame lists with.
    QString periodObject() const { return periodObject_; }
    QString rangeObject() const { return rangeObject_; }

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

protected:
    w_profit(QObject* parent, const QString& title, const QString& periodObject, const QString& rangeObject,
             int reportY);

private:
    QString periodObject_;
    QString rangeObject_;
};
