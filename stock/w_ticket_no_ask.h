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
// disables its button. The controls, their events, open and resize are the
// report query sheet's (sharedkit/w_report_query_sheet.h); this sheet adds
// ddlb_1_modified (the range input's step when the code list is edited).
#pragma once

#include "sharedkit/w_report_query_sheet.h"

class w_ticket_no_ask : public w_report_query_sheet {
    Q_OBJECT
public:
    explicit w_ticket_no_ask(QObject* parent = nullptr);

    Q_INVOKABLE qint32 ddlb_1_modified();
};
