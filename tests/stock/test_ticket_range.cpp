// Ticket-number ranges: the rules every range window applies, in order, and
// the numbers a range walks through.
#include "sharedkit/ticketrange.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules for a range of ticket numbers, the way its numbers are counted and produced,
// and the messages for the faults. Each table row gives two typed numbers with the first fault
// expected or, for a valid range, its size. sk_check_ticket_range must succeed and fill a
// TicketRange before count() or number() is asked.
struct RangeCase {
    const char* start;
    const char* end;
    TicketRangeFault fault;
    qint64 count;
};

// Rows that break several rules fix their order: too short, not digits, lengths differ, start
// after end, too large. Both ends count, so 00012345 .. 00012350 is 6 numbers, and 9999899999 ..
// 9999999999 is 100001, one over the limit.
const RangeCase kRangeCases[] = {
    {"12345678", "12345678", TicketRangeFault::None, 1},
    {" 00012345 ", "00012350", TicketRangeFault::None, 6},  // blanks trimmed, zeros kept
    {"1234567", "12345678", TicketRangeFault::TooShort, 0},
    {"12345678", "1234567", TicketRangeFault::TooShort, 0},
    {"1234567", "123", TicketRangeFault::TooShort, 0},  // before the lengths
    {"1234567a", "12345678", TicketRangeFault::NotDigits, 0},
    {"30000010 0", "3000001009", TicketRangeFault::NotDigits, 0},  // a place a mask left blank
    {"3000001000", "300000 009", TicketRangeFault::NotDigits, 0},
    {"3000001000", "30000010 9", TicketRangeFault::NotDigits, 0},  // before the order
    {"30000010 0", "300000109", TicketRangeFault::NotDigits, 0},   // before the lengths
    {"1234 56", "12345678", TicketRangeFault::TooShort, 0},        // a short number is short first
    {"30000010 0", "1234567", TicketRangeFault::TooShort, 0},
    {"３０００００１０", "30000010", TicketRangeFault::NotDigits, 0},  // full-width digits are no digits
    {"12345678", "123456789", TicketRangeFault::LengthsDiffer, 0},     // even with the larger end
    {"00000010", "00000009", TicketRangeFault::StartAfterEnd, 0},
    {"2147483647", "2147483650", TicketRangeFault::None, 4},       // past 2^31
    {"9999900000", "9999999999", TicketRangeFault::None, 100000},  // the limit itself
    {"9999899999", "9999999999", TicketRangeFault::TooLarge, 0},   // one more
    {"0000000000", "9999999999", TicketRangeFault::TooLarge, 0},
    {"1000000000000000000001", "1000000000000000000002", TicketRangeFault::None, 2},
    {"1000000000000000000001", "2000000000000000000001", TicketRangeFault::TooLarge, 0},
};

TEST(TicketRange, RulesApplyInOrderAndTheSizeIsCountedExactly)
{
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(QStringLiteral("%1 .. %2").arg(c.start, c.end).toStdString());
        TicketRange r;
        EXPECT_EQ(sk_check_ticket_range(QString::fromUtf8(c.start), QString::fromUtf8(c.end), &r), c.fault);
        // The size is compared for valid ranges only; the 0 in the fault rows is a filler.
        if (c.fault == TicketRangeFault::None)
            EXPECT_EQ(r.count(), c.count);
    }
}

TEST(TicketRange, NumbersKeepTheTypedLength)
{
    TicketRange r;
    ASSERT_EQ(sk_check_ticket_range(QStringLiteral("0000000998"), QStringLiteral("0000001001"), &r),
              TicketRangeFault::None);
    // Positions count from 1: 998, 999, 1000, 1001 makes the fourth number 0000001001, padded to
    // the ten places typed.
    EXPECT_EQ(r.number(1), QStringLiteral("0000000998"));
    EXPECT_EQ(r.number(4), QStringLiteral("0000001001"));
    // Steps from 2^32 - 1 to 2^32, where a 32-bit value would wrap to 0.
    ASSERT_EQ(sk_check_ticket_range(QStringLiteral("4294967295"), QStringLiteral("4294967296"), &r),
              TicketRangeFault::None);
    EXPECT_EQ(r.number(2), QStringLiteral("4294967296"));
    // Twenty-two digits do not fit into 64 bits, and going from 99 to 100 carries over two places,
    // so neither rounding nor a lost carry can pass.
    ASSERT_EQ(
        sk_check_ticket_range(QStringLiteral("1000000000000000000099"), QStringLiteral("1000000000000000000100"), &r),
        TicketRangeFault::None);
    EXPECT_EQ(r.number(2), QStringLiteral("1000000000000000000100"));
}

TEST(TicketRange, TextsAreTheSystems)
{
    // Users see these texts word for word. Eight digits and 100000 tickets are the same limits the
    // table above tests, so a changed limit needs its text changed too.
    EXPECT_EQ(sk_ticket_range_text(TicketRangeFault::TooShort), QStringLiteral("票号至少八位！！"));
    EXPECT_EQ(sk_ticket_range_text(TicketRangeFault::NotDigits), QStringLiteral("票号只能由数字组成！！"));
    EXPECT_EQ(sk_ticket_range_text(TicketRangeFault::LengthsDiffer),
              QStringLiteral("开始票号与结束票号位数必须相符！！"));
    EXPECT_EQ(sk_ticket_range_text(TicketRangeFault::StartAfterEnd),
              QStringLiteral("开始票号必须小于等于结束票号！！"));
    EXPECT_EQ(sk_ticket_range_text(TicketRangeFault::TooLarge), QStringLiteral("一次最多处理100000张机票！！"));
}

}  // namespace
