/*
 * Runs a report for a period or a ticket-number range and keeps the period row's button and focus
 * in step. After bind(), a listing checks its controls and input, switches the report object if
 * asked, retrieves, sets the report read-only and disables its button. Refused input returns
 * before the switch, so the rows on show stay. The range listing takes its edits and button from
 * the range passed in and shares only the report with the period row.
 */
#include "sharedkit/reportquery.h"

#include "sharedkit/rangeinput.h"
#include "sharedkit/ticketrange.h"

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

#include <limits>

namespace {

const QString kReportPeriodFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");
const QString kReportReadOnly = QStringLiteral("DataWindow.ReadOnly=Yes");

}  // namespace

void ReportQuery::bind(u_dw* report, u_em* start, u_em* end, u_cb* button)
{
    // Kept as QPointers: a control destroyed later reads as null and is caught by the null checks
    // in the steps.
    report_ = report;
    start_ = start;
    end_ = end;
    button_ = button;
}

void ReportQuery::applyRule() const
{
    if (button_)
        button_->setEnabled(TicketRangeInput::filled(start_) && TicketRangeInput::filled(end_));
}

void ReportQuery::startModified() const
{
    if (end_)
        end_->setFocus();
}

void ReportQuery::endModified() const
{
    if (button_)
        button_->setFocus();
}

void ReportQuery::useObject(const QString& object) const
{
    // Skipping the loaded object also skips its binding, so the first object's binding to sqlca
    // must come from the sheet.
    if (!report_ || report_->dataObject() == object)
        return;
    report_->setDataObject(object);
    report_->of_settransobject(sqlca.data());
}

void sk_show_period(u_em* start, u_em* end, const sk_period& period)
{
    if (start)
        start->setText(period.start.toString(kReportPeriodFormat));
    if (end)
        end->setText(period.end.toString(kReportPeriodFormat));
}

void ReportQuery::listOpening(const sk_period& period) const
{
    if (!report_ || !start_ || !end_ || !button_)
        return;
    report_->of_retrieve(rt::Value(period.start), rt::Value(period.end));
    sk_show_period(start_, end_, period);
    report_->modify(kReportReadOnly);
    // Disabled last: if filling the edits makes the sheet run applyRule(), the button still ends
    // disabled.
    button_->setEnabled(false);
}

bool ReportQuery::listDefault() const
{
    const std::optional<sk_period> period = sk_default_period();
    if (!period)
        return false;
    listOpening(*period);
    return true;
}

void ReportQuery::listPeriod(const QString& object) const
{
    if (!report_ || !start_ || !end_ || !button_)
        return;
    // Both ends whole: the end runs to the last instant of the last second
    // (or minute) the edit shows.
    const QDateTime s = sk_edit_start(start_);
    const QDateTime e = sk_edit_end(end_);
    if (!s.isValid() || !e.isValid())
        return;
    if (!object.isEmpty())
        useObject(object);
    report_->of_retrieve(rt::Value(s), rt::Value(e));
    report_->modify(kReportReadOnly);
    button_->setEnabled(false);
}

void ReportQuery::listRange(const TicketRangeInput& range, const QString& object, const rt::Value& code) const
{
    u_cb* button = range.button();
    if (!report_ || !range.start() || !range.end() || !button)
        return;
    const QString start = rt::trim(range.start()->text());
    const QString end = rt::trim(range.end()->text());
    const TicketRangeFault fault = sk_check_ticket_range(start, end, nullptr, std::numeric_limits<qint64>::max());
    if (fault != TicketRangeFault::None) {
        button->of_messagebox(QStringLiteral("错误信息"), sk_ticket_range_text(fault));
        return;
    }
    if (!object.isEmpty())
        useObject(object);
    // The code goes before the two numbers, and these are bound as text, so leading zeros survive:
    // "0012" is not turned into 12.
    report_->of_retrieve(code, rt::Value(start), rt::Value(end));
    report_->modify(kReportReadOnly);
    button->setEnabled(false);
}
