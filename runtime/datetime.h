// Date and time functions of the application's platform.
//
// Two forms of each function:
//  - on Qt types, where an invalid QDate / QTime / QDateTime is the null
//    value: a null in gives a null out; functions giving a number give 0 for
//    a null argument (use the Value form when the null must survive);
//  - on rt::Value, with the full null rules: any null argument gives a null
//    result of the function's type (a Value holding a string is converted
//    first, so "2024-03-01" works where a date is expected).
//
// Text forms accepted by date()/time()/datetime() parsing:
//   dates: "yyyy-mm-dd", "yyyy/mm/dd", "yyyy.mm.dd" (month and day may have
//          one digit), also "yyyymmdd";
//   times: "hh:mm", "hh:mm:ss", "hh:mm:ss.ffffff" (hour may have one digit);
//   datetimes: a date, optionally followed by blanks and a time.
// Blanks around the text are ignored. Anything else gives null (invalid).
//
// Wall clock: every date-time of the system is a wall-clock value without a
// zone (the office clock, flight dates, sale times). It is a QDateTime in
// Qt::UTC whose date() and time() are the wall-clock fields; UTC here
// means "no zone", never a conversion. Every function here gives values
// in Qt::UTC, and no step of building, parsing, formatting, comparing
// or arithmetic consults the machine's time zone (so 02:30 on the night the
// clocks skip an hour exists, and 01:30 on the night they repeat one is a
// single value). A QDateTime in local time, an offset or a zone that comes in from outside (a
// driver, a widget, Qt) is taken by its date() and time() fields through
// wallClock(), never converted. Where an API truly means an instant (a file
// time from the OS, the system clock), it is turned into local wall-clock
// fields once, at that boundary.
#pragma once

#include "runtime/export.h"
#include "runtime/value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace rt {

// Current date and time from the local clock. now() is the time of day,
// nowDateTime() both, read once (the platform's Now() is a time; its
// DateTime(Today(), Now()) is nowDateTime()): the clock's local fields,
// kept in Qt::UTC.
RT_EXPORT QDate today();
RT_EXPORT QTime now();
RT_EXPORT QDateTime nowDateTime();

// Building --------------------------------------------------------------------
RT_EXPORT QDate date(int year, int month, int day);                           // invalid parts -> null
RT_EXPORT QTime time(int hour, int minute, int second, int microsecond = 0);  // QTime keeps milliseconds only
RT_EXPORT QDateTime datetime(const QDate& d, const QTime& t = QTime(0, 0));  // null date -> null; null time -> 00:00:00
// The same wall-clock fields in Qt::UTC, whatever the time kind of dt
// (a local time the zone skips keeps its fields too); null when dt has no
// valid date.
RT_EXPORT QDateTime wallClock(const QDateTime& dt);
RT_EXPORT QDate date(const QDateTime& dt);  // date part
RT_EXPORT QTime time(const QDateTime& dt);  // time part

// Parsing (see the accepted forms above); null on bad text.
RT_EXPORT QDate date(const QString& text);
RT_EXPORT QTime time(const QString& text);
RT_EXPORT QDateTime datetime(const QString& text);
inline QDate date(const char* utf8) { return date(QString::fromUtf8(utf8)); }
inline QTime time(const char* utf8) { return time(QString::fromUtf8(utf8)); }
inline QDateTime datetime(const char* utf8) { return datetime(QString::fromUtf8(utf8)); }
RT_EXPORT bool isDate(const QString& text);
RT_EXPORT bool isTime(const QString& text);

// Arithmetic ------------------------------------------------------------------
RT_EXPORT QDate relativeDate(const QDate& d, qint64 days);
// Seconds added to a time of day; the result stays inside the day: past
// midnight gives 23:59:59, before it 00:00:00 (as the platform does).
RT_EXPORT QTime relativeTime(const QTime& t, qint64 seconds);
RT_EXPORT qint64 daysAfter(const QDate& from, const QDate& to);             // to - from in days
RT_EXPORT qint64 secondsAfter(const QTime& from, const QTime& to);          // to - from in whole seconds
RT_EXPORT qint64 secondsAfter(const QDateTime& from, const QDateTime& to);  // wall-clock seconds

// Parts -----------------------------------------------------------------------
RT_EXPORT int year(const QDate& d);
RT_EXPORT int month(const QDate& d);
RT_EXPORT int day(const QDate& d);
RT_EXPORT int dayNumber(const QDate& d);    // 1 = Sunday .. 7 = Saturday
RT_EXPORT QString dayName(const QDate& d);  // "Sunday" .. "Saturday"; "" for null
RT_EXPORT int hour(const QTime& t);
RT_EXPORT int minute(const QTime& t);
RT_EXPORT int second(const QTime& t);

// Value forms with the null rules ------------------------------------------------
RT_EXPORT Value relativeDate(const Value& d, const Value& days);     // Date
RT_EXPORT Value relativeTime(const Value& t, const Value& seconds);  // Time
RT_EXPORT Value daysAfter(const Value& from, const Value& to);       // Long
RT_EXPORT Value secondsAfter(const Value& from, const Value& to);    // Long; times or datetimes
RT_EXPORT Value year(const Value& d);                                // Integer
RT_EXPORT Value month(const Value& d);
RT_EXPORT Value day(const Value& d);
RT_EXPORT Value dayNumber(const Value& d);
RT_EXPORT Value dayName(const Value& d);  // String
RT_EXPORT Value hour(const Value& t);
RT_EXPORT Value minute(const Value& t);
RT_EXPORT Value second(const Value& t);
RT_EXPORT Value date(const Value& v);                                // string, date or datetime -> Date
RT_EXPORT Value time(const Value& v);                                // string, time or datetime -> Time
RT_EXPORT Value datetime(const Value& d, const Value& t = Value());  // Date (+ Time) or string -> DateTime

}  // namespace rt
