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
// a week before the server's date to the last instant of it; no period: the
// sheet closes without a word) and shows it in em_s and em_e ("yyyy/mm/dd
// hh:mm:ss"). Both buttons start disabled:
//   cb_time ("&T 时段检索")   enabled while both period fields, trimmed,
//                             are filled (each edit of either decides);
//                             lists the typed period, both ends included
//                             whole (the end to hh:mm:ss.999, so a month's
//                             last second is in that month); a field that is
//                             no valid date-time stops it without a word,
//                             the button left on.
// The period is w_profit's stock-in time (ticket.dt_input) and w_ml_rp's
// time of each sale's last operation (tick_saled.dt_do: a refund or void
// moves a sale there, with its clerk).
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
//
// The controls, their events, open and resize are the report query sheet's
// (sharedkit/w_report_query_sheet.h).
#pragma once

#include "sharedkit/w_report_query_sheet.h"

class w_profit : public w_report_query_sheet {
    Q_OBJECT
public:
    explicit w_profit(QObject* parent = nullptr);

protected:
    w_profit(QObject* parent, const QString& title, const QString& periodObject, const QString& rangeObject,
             int reportY);

    rt::Value rangeCode() const override;
};
