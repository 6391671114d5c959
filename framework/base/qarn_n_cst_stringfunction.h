// The framework's string service: replace every occurrence of a text, find
// the last occurrence of a text up to a position, count the occurrences of
// a text. Positions and lengths count bytes of the text in GBK (a Chinese
// character counts two), 1-based, 0 meaning "not found"; matching is exact
// and case-sensitive. The application manager holds the one instance.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/value.h"

class qarn_n_cst_stringfunction : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_stringfunction(QObject* parent = nullptr) : n_base(parent) {}

    // as_source with every occurrence of as_search replaced by as_rep, left
    // to right; the inserted text is never searched again. as_source itself
    // when it or as_search is null or as_search is empty; null when as_rep is
    // null and as_search occurs.
    Q_INVOKABLE QString of_replaceall(const QString& as_source, const QString& as_search, const QString& as_rep);

    // The position of the last occurrence of as_search that ends within the
    // first al_start bytes (ab_overendpos false) or begins at or before
    // al_start (true); al_start 0 or beyond the end searches the whole text.
    // Occurrences may overlap. 0 when none, for a negative start, a null text
    // or an empty search text.
    Q_INVOKABLE qint32 of_rightpos(const QString& as_source, const QString& as_search, qint32 al_start,
                                   bool ab_overendpos);

    // The number of non-overlapping occurrences of as_t, counted from the
    // left (a long); null when either text is null, 0 for an empty as_t.
    Q_INVOKABLE rt::Value of_get_stringcount(const QString& as_source, const QString& as_t);
};
