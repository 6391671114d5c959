// Date-times that a conversion through the machine's time zone gets wrong,
// in chronological order. The CTest entries run the tests that use them
// under TZ=America/New_York and TZ=Australia/Lord_Howe (half-hour summer
// time), where each zone has its gap (a wall-clock time that never happens)
// and its fold (one that happens twice) among these.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace testsupport {

struct WallClockCase {
    const char* what;
    QDate date;
    QTime time;
    QString text;   // rt::Value's text form
};

inline const std::vector<WallClockCase>& wallClockCases()
{
    static const std::vector<WallClockCase> cases = {
        {"first day of 1900", QDate(1900, 1, 1), QTime(0, 0), QStringLiteral("1900-01-01 00:00:00")},
        {"midnight", QDate(2024, 3, 10), QTime(0, 0), QStringLiteral("2024-03-10 00:00:00")},
        {"milliseconds in the New York gap", QDate(2024, 3, 10), QTime(2, 7, 8, 250),
         QStringLiteral("2024-03-10 02:07:08.250")},
        {"New York gap", QDate(2024, 3, 10), QTime(2, 30), QStringLiteral("2024-03-10 02:30:00")},
        {"Lord Howe fold", QDate(2024, 4, 7), QTime(1, 45), QStringLiteral("2024-04-07 01:45:00")},
        {"Lord Howe gap", QDate(2024, 10, 6), QTime(2, 15), QStringLiteral("2024-10-06 02:15:00")},
        {"New York fold", QDate(2024, 11, 3), QTime(1, 30), QStringLiteral("2024-11-03 01:30:00")},
        {"last second of 9999", QDate(9999, 12, 31), QTime(23, 59, 59), QStringLiteral("9999-12-31 23:59:59")},
    };
    return cases;
}

}  // namespace testsupport
