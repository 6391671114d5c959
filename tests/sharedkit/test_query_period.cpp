// A period edit read as a bound: from the first instant of what it shows to
// the last instant of the smallest unit its mask shows (a date mask's "mm"
// is the month), nothing for an edit without a valid date-time.
#include "framework-ext/u_em.h"
#include "runtime/datetime.h"
#include "sharedkit/queryperiod.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryPeriod, AnEditIsReadToTheLastInstantOfWhatItShows)
{
    const struct {
        const char* mask;
        const char* text;
        const char* start;  // nullptr: no bound
        const char* end;
    } cases[] = {
        {"yyyy/mm/dd hh:mm:ss", "2025/03/31 23:59:59", "2025-03-31 23:59:59", "2025-03-31 23:59:59.999"},
        {"yyyy/mm/dd hh:mm:ss", "2025/04/01 00:00:00", "2025-04-01 00:00:00", "2025-04-01 00:00:00.999"},
        {"yyyy-mm-dd hh:mm", "2025-12-31 23:59", "2025-12-31 23:59:00", "2025-12-31 23:59:59.999"},
        {"yyyy/mm/dd hh:mm", "2024/02/29 08:05", "2024-02-29 08:05:00", "2024-02-29 08:05:59.999"},
        {"yyyy-mm-dd", "2025-12-31", "2025-12-31 00:00:00", "2025-12-31 23:59:59.999"},
        {"yyyy/mm/dd hh:mm:ss", "", nullptr, nullptr},
        {"yyyy-mm-dd", "2025-02-30", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.text);
        u_em edit;
        edit.setMaskText(QString::fromLatin1(c.mask));
        edit.setText(QString::fromLatin1(c.text));
        const QDateTime start = sk_edit_start(&edit);
        const QDateTime end = sk_edit_end(&edit);
        if (!c.start) {
            EXPECT_FALSE(start.isValid());
            EXPECT_FALSE(end.isValid());
            continue;
        }
        EXPECT_EQ(start, rt::datetime(c.start));
        EXPECT_EQ(end, rt::datetime(c.end));
    }
    EXPECT_FALSE(sk_edit_end(nullptr).isValid());
}

}  // namespace
