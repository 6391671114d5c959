/*
 * Cuts a span into labelled calendar slices and checks the bounds of a query. The split counts the
 * months or years that the span touches, builds each slice from the calendar, and puts the span's
 * own ends in place of the outer bounds. The check returns a message text, empty when the bounds
 * pass.
 */
#include "stats/saleperiods.h"

#include "shell/serverclock.h"

namespace {

QDateTime salePeriodAt(int year, int month, int day, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(year, month, day), time, Qt::UTC);
}

}  // namespace

std::vector<sale_period> sale_split_periods(const QDateTime& s, const QDateTime& e, bool byMonth)
{
    std::vector<sale_period> out;
    if (!s.isValid() || !e.isValid())
        return out;
    // The clock reading is kept and only the zone replaced, so no daylight-saving change can shift
    // a bound.
    const QDateTime start(s.date(), s.time(), Qt::UTC);
    const QDateTime end(e.date(), e.time(), Qt::UTC);
    if (byMonth) {
        // November 2003 to February 2004 gives 12 * 1 + 2 - 11 + 1 = 4. An end in an earlier month
        // gives 0 or less, and the loop does not run.
        const int n = 12 * (end.date().year() - start.date().year()) + end.date().month() - start.date().month() + 1;
        int y = start.date().year();
        int m = start.date().month();
        for (int k = 1; k <= n; ++k) {
            const QDateTime first = salePeriodAt(y, m, 1);
            // The last instant before the next month: no instant in two months.
            const QDateTime next = (m < 12 ? salePeriodAt(y, m + 1, 1) : salePeriodAt(y + 1, 1, 1)).addMSecs(-1);
            const QString label = k == 1 || m == 1 ? QStringLiteral("%1年%2月").arg(y).arg(m)
                                                   : QStringLiteral("%1月").arg(m);
            // With n = 1 both conditions hold, and the only slice is the span itself.
            out.push_back({label, k == 1 ? start : first, k == n ? end : next});
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    } else {
        const int n = end.date().year() - start.date().year() + 1;
        for (int k = 1; k <= n; ++k) {
            const int y = start.date().year() + k - 1;
            const QDateTime first = salePeriodAt(y, 1, 1);
            const QDateTime last = salePeriodAt(y, 12, 31, QTime(23, 59, 59, 999));
            out.push_back({QStringLiteral("%1年").arg(y), k == 1 ? start : first, k == n ? end : last});
        }
    }
    return out;
}

QString sale_period_fault(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return QStringLiteral("时间错？");
    // To the minute, as the edits show them.
    if (end.addMSecs(-59999) <= start)
        return QStringLiteral("截止时间须大于开始时间？");
    // Only dates are compared, so a time later today still passes.
    if (start.date() > of_get_dt().date() || end.date() > of_get_dt().date())
        return QStringLiteral("开始时间截止时间超出当前时间范围？");
    return QString();
}
