// The report of a read-only query sheet with its period row: the report
// control (u_dw), two date-time edits (u_em, from and to, "yyyy/mm/dd
// hh:mm:ss" or to the minute) and the button that lists the typed period;
// the ticket queries add a number range (sharedkit/rangeinput.h) that lists
// into the same report. The sheet keeps its own `<control>_<event>` members
// bound to the controls and calls the steps below from them; the report's
// services and its binding to sqlca are the sheet's, set before bind().
//
// bind(report, start, end, button): keeps the controls. A step whose control
// is missing does nothing.
//
// The period row:
//   applyRule()      the button is enabled exactly when both edits, trimmed
//                    of blanks, are filled (each edit of either decides)
//   startModified()  focus to the end edit
//   endModified()    focus to the button (filled or not)
//
// The listings. Each binds its values to the retrieve (never into the text),
// leaves the report read-only (DataWindow.ReadOnly) and disables the button
// it belongs to:
//   listOpening(period)  lists `period` with the object loaded and shows its
//                        bounds in both edits (sk_show_period); the sheet's
//                        open, once it has its period
//   listDefault()        listOpening(sk_default_period()); false, with
//                        nothing done, when there is no default period (the
//                        sheet then closes without a word)
//   listPeriod(object)   the edits' values: when either is no valid
//                        date-time nothing happens (no word, the button left
//                        as it is); else loads `object` (empty: the one
//                        loaded stays) and lists from the start to the end,
//                        both whole: the start at the first instant of what
//                        it shows, the end at the last (sk_edit_start,
//                        sk_edit_end: hh:mm:ss.999 for an edit showing
//                        seconds, hh:mm:59.999 for one showing minutes)
//   listRange(range, object, code)
//                        checks the range's first and last number, trimmed,
//                        by sk_check_ticket_range without a count limit
//                        (sharedkit/ticketrange.h): a refusal is shown under
//                        "错误信息" (sk_ticket_range_text) and nothing is
//                        read, the rows and the range's button kept; else
//                        loads `object` (empty: the one loaded stays) and
//                        lists with `code` (as the sheet takes it from the
//                        range's list), the first and the last number, as
//                        trimmed text; disables the range's button. A sheet
//                        without a period row binds only its report.
//   useObject(object)    loads `object` into the report and binds it to
//                        sqlca, unless it is the one loaded
//
// sk_show_period(start, end, period): shows the period's bounds in two edits
// as "yyyy/MM/dd hh:mm:ss" (an edit that shows minutes keeps its own part).
#pragma once

#include "runtime/value.h"
#include "sharedkit/queryperiod.h"

#include <QPointer>
#include <QString>

class TicketRangeInput;
class u_cb;
class u_dw;
class u_em;

class ReportQuery {
public:
    void bind(u_dw* report, u_em* start, u_em* end, u_cb* button);

    void applyRule() const;
    void startModified() const;
    void endModified() const;

    void listOpening(const sk_period& period) const;
    bool listDefault() const;
    void listPeriod(const QString& object = QString()) const;
    void listRange(const TicketRangeInput& range, const QString& object, const rt::Value& code) const;
    void useObject(const QString& object) const;

    u_dw* report() const { return report_; }

private:
    QPointer<u_dw> report_;
    QPointer<u_em> start_;
    QPointer<u_em> end_;
    QPointer<u_cb> button_;
};

void sk_show_period(u_em* start, u_em* end, const sk_period& period);
