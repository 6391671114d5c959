// The periods of the sales history chart: a span split into calendar months
// or calendar years, each with its label and its bounds, both included.
//
// sale_split_periods(s, e, byMonth):
// - by month: one period per calendar month from the month of s to the month
//   of e. The first runs from s, the last to e; every other from the first
//   day of its month at 00:00:00 to the last instant before the next month
//   (the last day's 23:59:59.999), so no instant falls in two months and the
//   months add up to the whole span. The first period and every January are
//   labelled "2003年11月", the others "12月" (no leading zeros).
// - by year: one period per calendar year from the year of s to the year of
//   e. The first runs from s, the last to e; every other from 1 January
//   00:00:00 to 31 December 23:59:59.999, the last instant of the year, so
//   no instant falls between two years. Labelled "2003年".
// An end in an earlier month (by month) or year (by year) than the start
// gives no period; an earlier end within the same month or year gives one
// period with inverted bounds, which finds nothing. Invalid s or e: none.
// Date-times are wall-clock values (QDateTime in Qt::UTC, no zone).
//
// sale_period_fault(start, end): the period the chart and the segment sheet
// query, its bounds read to the minute (sharedkit/queryperiod.h), checked in
// this order; the text of the first rule broken, shown under "错误信息" with
// the question icon, or an empty text:
//   either bound invalid                          "时间错？"
//   the end, to the minute, not after the start   "截止时间须大于开始时间？"
//   the start's or the end's date after the server's date (of_get_dt)
//                                                 "开始时间截止时间超出当前时间范围？"
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

struct sale_period {
    QString label;
    QDateTime start;
    QDateTime end;
};

std::vector<sale_period> sale_split_periods(const QDateTime& s, const QDateTime& e, bool byMonth);
QString sale_period_fault(const QDateTime& start, const QDateTime& end);
