// The two records of one parsed booking display.
//
// str_pnr holds the booking (locator, group flag, passengers, segments,
// tickets, free-text lines); str_pnr_fn its fare lines. Both are passive:
// the parser only assigns fields and elements and never clears them, so a
// caller passes fresh records (or resets them) for every display.
//
// Array fields are 1-based and grow when an element past the end is set
// (PnrArray::set); size() is the upper bound, 0 when nothing was set. Elements
// skipped over by a growth are empty (an empty text, not a null one). Texts
// are what the display held, decoded from GBK; a field that no step assigns
// stays empty: a text field of fresh records is the empty text, never null.
#pragma once

#include "runtime/decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

template <typename T> class PnrArray {
public:
    // Element i (1-based); a default value outside 1..size().
    T at(int32_t i) const { return i >= 1 && i <= int32_t(items_.size()) ? items_[i - 1] : T(); }
    // Sets element i (1-based), growing the array when i lies past its end.
    // An index below 1 changes nothing.
    void set(int32_t i, const T& v) { set(i, T(v)); }
    void set(int32_t i, T&& v)
    {
        if (i >= 1 && i <= int32_t(items_.size()))
            items_[i - 1] = std::move(v);
        else
            grow(i, std::move(v));
    }
    // Elements first .. first + n - 1 set to make(0) .. make(n - 1) in turn,
    // as set() one by one would, the array growing at most once (make must
    // not read the array).
    template <class Make> void setRange(int32_t first, int32_t n, Make make)
    {
        if (first < 1 || n <= 0)
            return;
        const qsizetype last = qsizetype(first) + n - 1;
        if (last > items_.size()) {
            reserve(int32_t(last));
            if (first > items_.size() + 1)
                items_.resize(first - 1, skipped());
            items_.resize(last);  // each new element is set below
        }
        T* d = items_.data();
        for (int32_t k = 0; k < n; ++k)
            d[first - 1 + k] = make(k);
    }
    // Room for n elements in all, so that setting them one by one grows the
    // array in place; the elements do not change. The room is rounded up to
    // a power of two: arrays of similar lengths then take storage of the
    // same sizes, which the allocator hands out again at once from its
    // per-thread cache, display after display.
    void reserve(int32_t n)
    {
        if (n > items_.capacity())
            items_.reserve(std::bit_ceil(uint32_t(std::max<qsizetype>(n, MinRoom))));
    }
    int32_t size() const { return int32_t(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    const QList<T>& list() const { return items_; }
    bool operator==(const PnrArray&) const = default;

private:
    void grow(int32_t i, T&& v)
    {
        if (i < 1)
            return;
        if (i > items_.capacity())
            items_.reserve(std::max<qsizetype>({i, 2 * items_.size(), FirstRoom}));
        if (i > items_.size() + 1)
            items_.resize(i - 1, skipped());
        items_.append(std::move(v));  // the next element: made in place
    }
    static constexpr qsizetype MinRoom = 8;  // elements reserve() makes room for at least
    // Elements an array set one at a time first makes room for: such arrays
    // (a display's fare lines, payments) mostly hold one or two, and a dozen
    // of them in blocks of one larger size would overflow what the allocator
    // keeps at hand per size and thread.
    static constexpr qsizetype FirstRoom = 2;
    // What an element skipped over by a growth holds.
    static T skipped()
    {
        if constexpr (std::is_same_v<T, QString>)
            return QString(QLatin1String(""));
        else
            return T();
    }
    QList<T> items_;
};

struct str_pnr {
    QString agent_rec = QString(QLatin1String(""));     // record locator, as passed to the parser
    QString airlines_rec = QString(QLatin1String(""));  // airline locators from remark lines
    QString if_group = QString(QLatin1String(""));      // "Y" group, "N" individual
    PnrArray<QString> passenger;  // per passenger, upper case; a child's ends in "CHD"
    PnrArray<QString> baby_nm;    // infant entries
    PnrArray<QString> seg_type;   // per segment: "", "OPEN" or "ARNK"
    PnrArray<QString> router;
    PnrArray<QString> flight;
    PnrArray<QString> carrier;
    PnrArray<QString> class_;  // booking class ("class" in the display's terms)
    PnrArray<QString> travel_d;
    PnrArray<QString> travel_t;
    PnrArray<QDateTime> dt_travel;
    PnrArray<QString> arrtime;
    PnrArray<QDateTime> dt_arrive;
    PnrArray<QString> fare_basis;
    PnrArray<QString> status;
    PnrArray<QString> not_valid_bef;
    PnrArray<QString> not_valid_af;
    PnrArray<QString> air_code3;  // per ticket
    PnrArray<QString> tkt_no;
    PnrArray<QString> tkt_in_chd;
    QString restriction = QString(QLatin1String(""));
    QString tour_code = QString(QLatin1String(""));
    PnrArray<QString> exchange_for;
    PnrArray<QString> payment;
    PnrArray<QString> payment_type;  // never assigned
    QString agent_office = QString(QLatin1String(""));
    QString agent_info = QString(QLatin1String(""));
    QString tn = QString(QLatin1String(""));
    PnrArray<QString> cert_kind;  // per passenger from here on
    PnrArray<QString> cert_no;
    PnrArray<QString> contact_info;
    PnrArray<QString> nationality;
    PnrArray<QString> birthday;
    PnrArray<QString> sex;
    PnrArray<QString> hold_flag;
};

// One element per fare line in every array. Amounts: fare, total, equiv, tax,
// cash_collection and credit_balance to 4 places, comm_rate to 6.
struct str_pnr_fn {
    PnrArray<QString> kind_fare;
    PnrArray<rt::Decimal> fare;
    PnrArray<QString> kind_total;
    PnrArray<rt::Decimal> total;
    PnrArray<QString> kind_equiv;
    PnrArray<rt::Decimal> equiv;
    PnrArray<QString> kind_tax;
    PnrArray<rt::Decimal> tax;
    PnrArray<QString> tax1;
    PnrArray<QString> tax2;
    PnrArray<QString> tax3;
    PnrArray<QString> kind_cash_collection;
    PnrArray<rt::Decimal> cash_collection;
    PnrArray<rt::Decimal> comm_rate;
    PnrArray<rt::Decimal> credit_balance;  // never assigned
    PnrArray<QString> fn_type;             // "A" adult, "C" child, "B" infant
};
