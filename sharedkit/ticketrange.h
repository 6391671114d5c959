// Ticket-number ranges: a stock code's first and last number as the operator
// types them, checked the same way by every window that takes a range (stock-
// in, delete, issue, return, queries), and walked number by number.
//
// sk_check_ticket_range(start, end) takes both texts trimmed of blanks and
// checks, in this order, answering the first rule broken:
//   TooShort       either has fewer than eight characters "票号至少八位！！"
//   NotDigits      either holds anything but the digits 0-9, such as a
//                  blank a masked edit leaves inside the number when a
//                  place is emptied ("30000010 0")
//                                                "票号只能由数字组成！！"
//   LengthsDiffer  the two lengths differ        "开始票号与结束票号位数必须相符！！"
//   StartAfterEnd  the start is above the end as a number
//                                                "开始票号必须小于等于结束票号！！"
//   TooLarge       the range holds more than `limit` numbers (default
//                  100,000), counted exactly in 64 bits whatever the length
//                                                "一次最多处理100000张机票！！"
// (sk_ticket_range_text gives the text; None gives the empty text.) The
// limit bounds what one action builds in memory and sends in one
// transaction. With None, `out` (when given) receives the range.
//
// TicketRange: count() numbers from start to end; number(k), k from 1 to
// count(), is the k-th as text zero-padded to the typed length (leading
// zeros kept: "00012345" .. "00012350").
#pragma once

#include <QString>
#include <QtGlobal>

inline constexpr qint64 kTicketRangeLimit = 100000;

enum class TicketRangeFault { None, TooShort, NotDigits, LengthsDiffer, StartAfterEnd, TooLarge };

struct TicketRange {
    QString start;  // trimmed, as typed
    QString end;
    qint64 count() const { return last_ - first_ + 1; }
    QString number(qint64 k) const;

private:
    friend TicketRangeFault sk_check_ticket_range(const QString&, const QString&, TicketRange*, qint64);
    QString prefix_;  // digits in front of the last 18, equal in start and end
    int tailDigits_ = 0;
    qint64 first_ = 0;  // the last (up to) 18 digits as numbers
    qint64 last_ = 0;
};

TicketRangeFault sk_check_ticket_range(const QString& start, const QString& end, TicketRange* out = nullptr,
                                       qint64 limit = kTicketRangeLimit);
QString sk_ticket_range_text(TicketRangeFault fault);
