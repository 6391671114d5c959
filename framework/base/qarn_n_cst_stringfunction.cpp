/*
 * Replaces, finds from the right and counts substrings, using the 1-based positions of rt::pos,
 * where 0 means not found. Each method deals with null and empty arguments before its loop.
 */
#include "framework/base/qarn_n_cst_stringfunction.h"

#include "runtime/strings.h"

QString qarn_n_cst_stringfunction::of_replaceall(const QString& as_source, const QString& as_search,
                                                 const QString& as_rep)
{
    if (as_source.isNull() || as_search.isNull() || as_search.isEmpty())
        return as_source;
    const qsizetype searchLength = rt::len(as_search);
    const qsizetype repLength = rt::len(as_rep);
    QString result = as_source;
    qsizetype p = rt::pos(result, as_search);
    while (p > 0) {
        // A null replacement makes the result null only once a match is found; otherwise the
        // source comes back unchanged.
        if (as_rep.isNull())
            return QString();
        result = rt::replace(result, p, searchLength, as_rep);
        // Continues behind the inserted text, so a replacement that contains the search text ends:
        // "a" to "aa" turns "aba" into "aabaa".
        p = rt::pos(result, as_search, p + repLength);
    }
    return result;
}

qint32 qarn_n_cst_stringfunction::of_rightpos(const QString& as_source, const QString& as_search, qint32 al_start,
                                              bool ab_overendpos)
{
    if (as_source.isNull() || as_search.isNull() || as_search.isEmpty() || al_start < 0)
        return 0;
    const qsizetype sourceLength = rt::len(as_source);
    const qsizetype searchLength = rt::len(as_search);
    qsizetype start = al_start;
    if (start == 0 || start > sourceLength)
        start = sourceLength;
    // With ab_overendpos a match need only begin by start; without it the match must also end
    // there. For "abc" in "abcabc" with al_start 4, the cut is 6 characters and the result 4, or
    // "abca" and 1.
    const QString cut = rt::left(as_source, ab_overendpos ? start + searchLength - 1 : start);
    if (rt::len(cut) < searchLength)
        return 0;
    qsizetype last = 0;
    // Moves on by one character, so overlapping matches are seen: "aa" in "aaa" gives 2.
    for (qsizetype p = rt::pos(cut, as_search); p > 0; p = rt::pos(cut, as_search, p + 1))
        last = p;
    return static_cast<qint32>(last);
}

rt::Value qarn_n_cst_stringfunction::of_get_stringcount(const QString& as_source, const QString& as_t)
{
    if (as_source.isNull() || as_t.isNull())
        return rt::Value::null(rt::Type::Long);
    if (as_t.isEmpty())
        return rt::Value(0);
    const qsizetype tLength = rt::len(as_t);
    qint32 count = 0;
    QString rest = as_source;
    for (qsizetype p = rt::pos(rest, as_t); p > 0; p = rt::pos(rest, as_t)) {
        ++count;
        // Keeps what follows the match, so overlaps are not counted: "aa" in "aaa" leaves 3 - 1 -
        // 2 + 1 = 1 character and a count of 1.
        rest = rt::right(rest, rt::len(rest) - p - tLength + 1);
    }
    return rt::Value(count);
}
