// Compact storage of DataWindow rows.
//
// A Row keeps one 8-byte slot per column, typed by the column: integers,
// doubles, dates (Julian day), times and datetimes (milliseconds of their
// wall-clock fields from the Julian day's start, no zone) inline;
// decimals inline when their coefficient fits 58 bits; text as one small
// UTF-16 block. Bit sets mark nulls, modified columns and slots that own a
// heap block. The original (as retrieved) value of a column is kept only
// once the column is changed, so a retrieved row costs its slots and its
// text and nothing more. The first change of a column that was null (a
// new row's first values) keeps its original as a bit, without a block.
//
// The row does not know its column types: every read and write passes the
// column's ColumnType, and the same types must be used for one row
// throughout (the DataStore guarantees this).
#pragma once

#include "runtime/dw/definition.h"
#include "runtime/export.h"
#include "runtime/value.h"

#include <cstdint>
#include <vector>

namespace rt {
enum class Backend;
namespace sql {
struct Parameter;
}
}  // namespace rt

namespace rt::dw {

// Values follow the platform's enumerations.
enum class RowStatus : quint8 { NotModified = 0, DataModified = 1, New = 2, NewModified = 3 };
enum class Buffer : quint8 { Primary = 0, Delete = 1, Filter = 2 };

RT_EXPORT QString rowStatusName(RowStatus s);  // "NotModified!", ...
RT_EXPORT QString bufferName(Buffer b);        // "Primary!", ...

class RT_EXPORT Row {
public:
    Row() = default;
    explicit Row(int columnCount);           // every column null
    Row(Row&& o) noexcept;
    Row& operator=(Row&& o) noexcept;
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
    ~Row();

    Row clone() const;                       // deep copy, originals and flags included

    int columnCount() const { return ncols_; }

    // Columns are 0-based here.
    Value get(int col, const ColumnType& t) const;
    // A String column's text where it is stored, without a copy; valid until
    // the cell changes. Empty for "" and for null (ask isNull()).
    QStringView textView(int col) const;
    bool isNull(int col) const { return bit(nullBits(), col); }
    // Stores `v`, which must already be of t.valueType or null.
    void set(int col, const ColumnType& t, const Value& v);

    // Stores of the database read path, into a column that is still null
    // and holds no block (a fresh Row): a slot's plain number (integers;
    // a double's bits; a Julian day; milliseconds of the day; a date-time as
    // slot::dateTime()), an exact decimal, or UTF-8 text.
    void setNumber(int col, quint64 s)
    {
        data_[col] = s;
        setBit(nullBits(), col, false);
    }
    void setDecimal(int col, const Decimal& d);
    void setText(int col, const char* utf8, qsizetype size);

    // Original value: the value before the first change since retrieve or
    // the last resetUpdate.
    bool hasOriginal(int col) const;
    Value original(int col, const ColumnType& t) const;
    // Keeps the present value as the original unless one is kept already.
    void keepOriginal(int col);
    void clearOriginals();
    // Whether the current value differs from the original one.
    bool differsFromOriginal(int col, const ColumnType& t) const;
    // Whether the original value (the current one when none is kept) is null.
    bool originalIsNull(int col) const;

    // The current or the original value as the database binds it
    // (sql::parameterFor): integer types straight from the slot, other types
    // through their Value. False with *error for a value that cannot be bound.
    bool parameter(int col, bool original, const ColumnType& t, Backend backend, sql::Parameter* out,
                   QString* error) const;

    bool isModified(int col) const { return bit(modBits(), col); }
    void setModified(int col, bool on) { setBit(modBits(), col, on); }
    bool anyModified() const;
    void clearModified();

    // Bytes held on the heap by this row (for memory measurements).
    size_t heapBytes() const;

    // Asks the processor to fetch the row's slots, flags and originals into
    // the cache ahead of their use (a walk over many rows that does slow work
    // for each, as sending them to the database).
    void prefetch() const
    {
        __builtin_prefetch(data_);
        __builtin_prefetch(data_ + ncols_);
        if (originals_ && !inlineOriginals())
            __builtin_prefetch(reinterpret_cast<const void*>(originals_));
    }

private:
    struct Original;
    using OriginalList = std::vector<Original>;
    // The original kept for `col`, into *out; false when none is kept.
    bool findOriginal(int col, Original* out) const;
    // originals_ holds either a list or, with its low bit set, the columns
    // below kInlineNullOriginals whose kept original is null (bit col + 1);
    // 0 when nothing is kept.
    static constexpr int kInlineNullOriginals = 63;
    bool inlineOriginals() const { return originals_ & 1u; }
    OriginalList* originalList() const
    {
        return originals_ && !inlineOriginals() ? reinterpret_cast<OriginalList*>(originals_) : nullptr;
    }
    // The list form, made from the inline bits when they are in use.
    OriginalList& ensureOriginalList();
    void freeOriginals();
    static int words(int n) { return (n + 63) / 64; }
    quint64* nullBits() const { return data_ + ncols_; }
    quint64* modBits() const { return data_ + ncols_ + words(ncols_); }
    quint64* heapBits() const { return data_ + ncols_ + 2 * words(ncols_); }
    static bool bit(const quint64* w, int i) { return (w[i >> 6] >> (i & 63)) & 1u; }
    static void setBit(quint64* w, int i, bool on)
    {
        if (on)
            w[i >> 6] |= (quint64(1) << (i & 63));
        else
            w[i >> 6] &= ~(quint64(1) << (i & 63));
    }
    void releaseSlot(int col);

    quint64* data_ = nullptr;
    quintptr originals_ = 0;
    quint16 ncols_ = 0;

public:
    RowStatus status = RowStatus::NotModified;
    bool selected = false;
};

// Encoding helpers shared with the original-value store.
namespace slot {
RT_EXPORT Value decode(quint64 s, bool isNull, bool isHeap, const ColumnType& t);
// Encodes v (of t.valueType, not null); *heap tells whether s owns a block.
RT_EXPORT quint64 encode(const Value& v, const ColumnType& t, bool* heap);
RT_EXPORT quint64 fromUtf8(const char* utf8, qsizetype size, bool* heap);  // a String slot
RT_EXPORT quint64 fromDecimal(const Decimal& d, bool* heap);               // a Decimal slot
RT_EXPORT quint64 cloneHeap(quint64 s);
// The slot of a date-time held as a Julian day and milliseconds of the day.
inline quint64 dateTime(qint64 julianDay, int msecs) { return quint64(julianDay * 86400000 + msecs); }
RT_EXPORT void freeHeap(quint64 s);
RT_EXPORT size_t heapSize(quint64 s);
}  // namespace slot

}  // namespace rt::dw
