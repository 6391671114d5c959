/*
 * Checks a typed start and end ticket number and turns them into a range whose numbers can be
 * produced one by one. Numbers may be longer than a qint64 holds, so a range is kept as a fixed
 * text prefix plus a numeric tail of at most 18 digits, and leading zeros survive.
 */
#include "sharedkit/ticketrange.h"

namespace {

// Accepts ASCII digits only; an empty text would pass, but the length check runs first.
bool ticketRangeAllDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// 18 decimal digits always fit a qint64.
constexpr int kTicketRangeTail = 18;

}  // namespace

// k counts from 1: with start "0012345678", k = 3 gives 12345680 padded to ten digits,
// "0012345680".
QString TicketRange::number(qint64 k) const
{
    return prefix_ + QStringLiteral("%1").arg(first_ + k - 1, tailDigits_, 10, QLatin1Char('0'));
}

TicketRangeFault sk_check_ticket_range(const QString& startText, const QString& endText, TicketRange* out, qint64 limit)
{
    const QString start = startText.trimmed();
    const QString end = endText.trimmed();
    if (start.size() < 8 || end.size() < 8)
        return TicketRangeFault::TooShort;
    if (!ticketRangeAllDigits(start) || !ticketRangeAllDigits(end))
        return TicketRangeFault::NotDigits;
    if (start.size() != end.size())
        return TicketRangeFault::LengthsDiffer;
    // Equal lengths of digits: text order is number order.
    if (start > end)
        return TicketRangeFault::StartAfterEnd;
    // 20 digits give a prefix of 2; up to 18 digits give none.
    const qsizetype head = qMax<qsizetype>(0, start.size() - kTicketRangeTail);
    // A difference in front of the last 18 digits is at least 10^18 numbers.
    if (QStringView(start).left(head) != QStringView(end).left(head))
        return TicketRangeFault::TooLarge;
    TicketRange r;
    r.start = start;
    r.end = end;
    r.prefix_ = start.left(head);
    r.tailDigits_ = int(start.size() - head);
    r.first_ = start.mid(head).toLongLong();
    r.last_ = end.mid(head).toLongLong();
    // The range holds last - first + 1 numbers, so with a limit of 100 a difference of 99 passes
    // and 100 is refused.
    if (r.last_ - r.first_ >= limit)
        return TicketRangeFault::TooLarge;
    if (out)
        *out = r;
    return TicketRangeFault::None;
}

QString sk_ticket_range_text(TicketRangeFault fault)
{
    switch (fault) {
    case TicketRangeFault::None: return QString();
    case TicketRangeFault::TooShort: return QStringLiteral("票号至少八位！！");
    case TicketRangeFault::NotDigits: return QStringLiteral("票号只能由数字组成！！");
    case TicketRangeFault::LengthsDiffer: return QStringLiteral("开始票号与结束票号位数必须相符！！");
    case TicketRangeFault::StartAfterEnd: return QStringLiteral("开始票号必须小于等于结束票号！！");
    case TicketRangeFault::TooLarge: return QStringLiteral("一次最多处理%1张机票！！").arg(kTicketRangeLimit);
    }
    return QString();
}
