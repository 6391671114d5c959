// The collection status query w_tkt_sk_ask ("机票收款情况", layout
// w_tkt_sk_ask.yaml), opened from the main menu's "收款情况" (its catalogue
// row's rights check runs as it opens). It only reads: the sales with their
// collection and reward state (tkt_sk_status, if_bouns_back) and reward paid
// (bouns_tl_fang) exactly as tick_saled holds them, one line per ticket and
// a totals line (count of tickets, exact sums of the money columns).
//
// Opening proposes a period to the minute: from 00:00 of the day a week
// before the server's date to 23:59 of that date (sharedkit/queryperiod.h;
// no start date: the sheet closes), shown in em_s and em_e
// ("yyyy/mm/dd hh:mm"). Nothing is read before a query; 时段检索 (cb_time)
// starts enabled, 票号检索 (cb_tkt_no) disabled.
//
// 时段检索 lists the sales whose dt_do lies between the two times typed,
// both minutes whole: from second 00 of the start to the last instant of the
// end's minute (hh:mm:59.999, so the default end 23:59 takes in 23:59:30 and
// 23:59:59.500); a time that is no valid date-time stops it without a word.
// 票号检索 lists the chosen code's sales numbered within em_min .. em_max
// (trimmed): the range is checked first (sharedkit/ticketrange.h, no count
// limit; a refusal is shown under "错误信息", nothing is read and the button
// stays on), then compared as text, numbers of the bounds' length only.
// Each query loads its own object (dw_sk_ask_dt, dw_sk_ask_tkt_no) when the
// other is loaded, binds its values to the retrieve (never into the text),
// leaves the list read-only and disables its button, which its rule enables again on the next edit:
// cb_time while both times are filled, cb_tkt_no while both numbers are
// filled and a code is chosen (blanks count as empty).
// The controls and their events are the report query sheet's
// (sharedkit/w_report_query_sheet.h); this sheet keeps its own open (the
// period proposed, not listed) and lists the range with the code as text.
#pragma once

#include "sharedkit/w_report_query_sheet.h"

class w_tkt_sk_ask : public w_report_query_sheet {
    Q_OBJECT
public:
    explicit w_tkt_sk_ask(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;

protected:
    rt::Value rangeCode() const override;
};
