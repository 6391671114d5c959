// Display formats: the platform's String(value, format) and the display
// formats of DataWindow columns.
//
// A format has up to four sections separated by ';'. For numbers they are
// positive;negative;zero;null: the negative section shows the absolute value
// (write the sign or the brackets into the section); without it a negative
// number gets '-' before the first section. For the other types the
// sections are value;null. A null value gives the null section's text, or a
// null QString when there is none. Which section applies is decided on the
// value as rounded for display (-0.001 with "0.00" shows the zero section,
// or "0.00").
//
// Numbers: 0 a digit always shown, # a digit shown when significant, ','
// thousands separators, '.' the decimal point, '%' multiplies by 100. Text
// around the digits is copied; "..." quotes text and \ quotes one character.
// "#,##0.00" 1234.5 -> "1,234.50"; "0.0%" 0.125 -> "12.5%"; "###,###.00"
// 0 -> ".00". Rounding is half away from zero and exact: doubles are taken
// at their shortest round-trip text (2.675 -> "2.68" with "0.00").
//
// Dates and times: yyyy yy, m mm (month, or minutes right after an hour or
// right before seconds), mmm "Jan", mmmm "January", d dd, ddd "Sun",
// dddd "Sunday", h hh (12-hour when AM/PM or A/P appears), s ss, f..ffffff
// fractions of a second; other text is copied ("yyyy年mm月dd日").
// Named formats, case-insensitive: [shortdate] = yyyy-mm-dd, [date] the same,
// [longdate] = yyyy年m月d日, [time] = hh:mm:ss, [general] (numbers as plain
// text without trailing zeros, dates [shortdate], times [time], datetimes
// "[shortdate] [time]"), [currency] = #,##0.00. Other bracketed words
// (colours) are ignored. An empty format is [general].
//
// Strings: each '@' takes the next character of the text, other format
// characters are copied; '@' beyond the end of the text gives a blank and
// text beyond the last '@' is dropped ("@@@-@@" "ABCDE" -> "ABC-DE"). A
// string that reads as a number (date, time) with a number (date) format is
// formatted as that number (date); otherwise a string without '@' in its
// format is shown unchanged.
#pragma once

#include "runtime/export.h"
#include "runtime/value.h"

#include <QString>

namespace rt {

RT_EXPORT QString formatValue(const Value& value, const QString& format);

// The same for plain Qt values (an invalid date/time is a null).
RT_EXPORT QString formatNumber(const Decimal& value, const QString& format);
RT_EXPORT QString formatNumber(double value, const QString& format);
RT_EXPORT QString formatDate(const QDate& value, const QString& format);
RT_EXPORT QString formatTime(const QTime& value, const QString& format);
RT_EXPORT QString formatDateTime(const QDateTime& value, const QString& format);

}  // namespace rt
