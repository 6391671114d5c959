/*
 * Packs the cells of a row into 8-byte words and turns those words back into Values. Numbers,
 * dates and times sit in the word itself, while non-empty text, blobs, Any and Object values and
 * oversized decimals go into a heap block whose address is the word. A Row keeps its words and
 * three bit sets in one array, and the heap bit says which words are owned pointers to clone and
 * free. A change needs keepOriginal before set, because set releases the old block. get and
 * original read through decode, which needs the column type that encoded the word.
 */
#include "runtime/dw/rowstore.h"

#include "runtime/datetime.h"
#include "runtime/sql.h"

#include <QStringDecoder>

#include <cstdlib>
#include <cstring>
#include <new>

namespace rt::dw {

QString rowStatusName(RowStatus s)
{
    switch (s) {
    case RowStatus::NotModified: return QStringLiteral("NotModified!");
    case RowStatus::DataModified: return QStringLiteral("DataModified!");
    case RowStatus::New: return QStringLiteral("New!");
    case RowStatus::NewModified: return QStringLiteral("NewModified!");
    }
    return QString();
}

QString bufferName(Buffer b)
{
    switch (b) {
    case Buffer::Primary: return QStringLiteral("Primary!");
    case Buffer::Delete: return QStringLiteral("Delete!");
    case Buffer::Filter: return QStringLiteral("Filter!");
    }
    return QString();
}

namespace slot {

namespace {

// The tag at the start of a block tells freeHeap, cloneHeap and heapSize what a bare word points
// to, since they get no column type. HeapHeader must therefore stay the first member of each
// block. The tag also fixes the deallocator: string blocks come from malloc, the other kinds from
// new.
enum HeapKind : quint32 { HeapString = 1, HeapDecimal = 2, HeapBlob = 3, HeapValue = 4 };

struct HeapHeader {
    quint32 kind;
    quint32 len;
};

struct DecimalBlock {
    HeapHeader h;
    Decimal d;
};

struct BlobBlock {
    HeapHeader h;
    QByteArray b;
};

struct ValueBlock {
    HeapHeader h;
    Value v;
};

HeapHeader* header(quint64 s) { return reinterpret_cast<HeapHeader*>(uintptr_t(s)); }
quint64 fromPtr(const void* p) { return quint64(uintptr_t(p)); }

constexpr qint64 MsPerDay = 86400000;
// An inline decimal spends bit 0 on a mark, bits 1 to 5 on the scale and the upper 58 bits on the
// signed coefficient. A wider range would lose top bits in the shift by 6.
constexpr __int128 InlineMax = (__int128(1) << 57) - 1;
constexpr __int128 InlineMin = -(__int128(1) << 57);

// A string block of UTF-8 text, decoded straight into it.
quint64 newStringUtf8(const char* utf8, qsizetype size)
{
    // UTF-16 never needs more units than UTF-8 has bytes.
    auto* h = static_cast<HeapHeader*>(std::malloc(sizeof(HeapHeader) + size_t(size) * sizeof(char16_t)));
    if (!h)
        throw std::bad_alloc();
    auto* out = reinterpret_cast<char16_t*>(h + 1);
    // Leading ASCII is widened by hand and only the rest goes through the decoder. For "aé", 3
    // bytes, room for 3 units is taken, the loop writes 1, the decoder 1, and len ends as 2.
    qsizetype ascii = 0;
    while (ascii < size && static_cast<unsigned char>(utf8[ascii]) < 0x80) {
        out[ascii] = char16_t(utf8[ascii]);
        ++ascii;
    }
    qsizetype len = ascii;
    if (ascii < size) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(out + ascii),
                                                  QByteArrayView(utf8 + ascii, size - ascii));
        len = qsizetype(reinterpret_cast<const char16_t*>(end) - out);
        if (auto* smaller = std::realloc(h, sizeof(HeapHeader) + size_t(len) * sizeof(char16_t)))
            h = static_cast<HeapHeader*>(smaller);
    }
    h->kind = HeapString;
    h->len = quint32(len);
    return fromPtr(h);
}

quint64 newString(const QString& s)
{
    const size_t n = size_t(s.size());
    auto* h = static_cast<HeapHeader*>(std::malloc(sizeof(HeapHeader) + n * sizeof(char16_t)));
    if (!h)
        throw std::bad_alloc();
    h->kind = HeapString;
    h->len = quint32(n);
    if (n)
        std::memcpy(h + 1, s.constData(), n * sizeof(char16_t));
    return fromPtr(h);
}

quint64 encodeDecimal(const Decimal& d, bool* heap)
{
    // A decimal with coefficient 1234 and scale 2 becomes 1234 * 64 + 2 * 2 + 1 = 78981. decode
    // gets 1234 back by shifting right by 6, and 2 by masking the five bits above bit 0.
    if (d.coefficient() >= InlineMin && d.coefficient() <= InlineMax)
        return (quint64(qint64(d.coefficient())) << 6) | (quint64(d.scale()) << 1) | 1u;
    auto* b = new DecimalBlock{{HeapDecimal, 0}, d};
    *heap = true;
    return fromPtr(b);
}

}  // namespace

quint64 encode(const Value& v, const ColumnType& t, bool* heap)
{
    *heap = false;
    switch (t.valueType) {
    case Type::String: {
        const QString s = v.toString();
        // Empty text gets no block: the word is 0 and the heap flag stays off. Only the null bit
        // kept by the Row tells it from null.
        if (s.isEmpty())
            return 0;
        *heap = true;
        return newString(s);
    }
    case Type::Integer:
    case Type::UInt:
    case Type::Long:
    case Type::ULong:
        // A ULong value is read unsigned and the others as a signed long, so each lands in the
        // 64-bit word with its own value; -1 fills it with ones. decode cuts it back to the
        // column's width.
        return quint64(qint64(v.type() == Type::ULong ? qint64(v.toULong()) : qint64(v.toLong())));
    case Type::Boolean:
        return v.toBool() ? 1 : 0;
    case Type::Real:
    case Type::Double: {
        const double d = v.toDouble();
        quint64 s;
        std::memcpy(&s, &d, sizeof s);
        return s;
    }
    case Type::Decimal: return encodeDecimal(v.toDecimal(), heap);
    case Type::Date:
        return quint64(v.toDate().toJulianDay());
    case Type::Time:
        return quint64(v.toTime().msecsSinceStartOfDay());
    case Type::DateTime: {
        const QDateTime dt = v.toDateTime();
        return quint64(dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay());
    }
    case Type::Blob: {
        auto* b = new BlobBlock{{HeapBlob, 0}, v.toBlob()};
        *heap = true;
        return fromPtr(b);
    }
    case Type::Any:
    case Type::Object: {
        auto* b = new ValueBlock{{HeapValue, 0}, v};
        *heap = true;
        return fromPtr(b);
    }
    }
    return 0;
}

Value decode(quint64 s, bool isNull, bool isHeap, const ColumnType& t)
{
    if (isNull)
        return Value::null(t.valueType);
    switch (t.valueType) {
    case Type::String: {
        if (!isHeap)
            return Value(QString(QLatin1String("")));
        const HeapHeader* h = header(s);
        return Value(QString(reinterpret_cast<const QChar*>(h + 1), qsizetype(h->len)));
    }
    case Type::Integer: return Value::integer(qint16(qint64(s)));
    case Type::UInt: return Value::uinteger(quint16(qint64(s)));
    case Type::Long: return Value(int(qint64(s)));
    case Type::ULong: return Value::ulong(quint32(qint64(s)));
    case Type::Boolean: return Value(s != 0);
    case Type::Real:
    case Type::Double: {
        double d;
        std::memcpy(&d, &s, sizeof d);
        return t.valueType == Type::Real ? Value::real(float(d)) : Value(d);
    }
    case Type::Decimal:
        // The heap flag chooses the form, not the mark in bit 0. The shift is done on the signed
        // word so that a negative coefficient keeps its sign.
        if (!isHeap)
            return Value(Decimal::fromParts(__int128(qint64(s) >> 6), int((s >> 1) & 31u)));
        return Value(reinterpret_cast<const DecimalBlock*>(header(s))->d);
    case Type::Date: return Value(QDate::fromJulianDay(qint64(s)));
    case Type::Time: return Value(QTime::fromMSecsSinceStartOfDay(int(s)));
    case Type::DateTime: {
        const qint64 v = qint64(s);
        qint64 day = v / MsPerDay;
        qint64 ms = v % MsPerDay;
        // Division rounds toward zero, so a negative count needs a correction: -1 gives day 0 and
        // ms -1, which become day -1 and 86399999, the last millisecond of the day before.
        if (ms < 0) {
            ms += MsPerDay;
            --day;
        }
        return Value(rt::datetime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms))));
    }
    case Type::Blob: return Value(reinterpret_cast<const BlobBlock*>(header(s))->b);
    case Type::Any:
    case Type::Object: return reinterpret_cast<const ValueBlock*>(header(s))->v;
    }
    return Value();
}

quint64 fromUtf8(const char* utf8, qsizetype size, bool* heap)
{
    *heap = size > 0;
    return size > 0 ? newStringUtf8(utf8, size) : 0;
}

quint64 fromDecimal(const Decimal& d, bool* heap)
{
    *heap = false;
    return encodeDecimal(d, heap);
}

// The word must have its heap flag set, as a plain number would be followed as an address. A
// blob's copy shares its bytes through QByteArray until one side changes them.
quint64 cloneHeap(quint64 s)
{
    const HeapHeader* h = header(s);
    switch (h->kind) {
    case HeapString: {
        const size_t bytes = sizeof(HeapHeader) + size_t(h->len) * sizeof(char16_t);
        void* p = std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        std::memcpy(p, h, bytes);
        return fromPtr(p);
    }
    case HeapDecimal: return fromPtr(new DecimalBlock(*reinterpret_cast<const DecimalBlock*>(h)));
    case HeapBlob: return fromPtr(new BlobBlock(*reinterpret_cast<const BlobBlock*>(h)));
    case HeapValue: return fromPtr(new ValueBlock(*reinterpret_cast<const ValueBlock*>(h)));
    }
    return 0;
}

void freeHeap(quint64 s)
{
    HeapHeader* h = header(s);
    switch (h->kind) {
    case HeapString: std::free(h); break;
    case HeapDecimal: delete reinterpret_cast<DecimalBlock*>(h); break;
    case HeapBlob: delete reinterpret_cast<BlobBlock*>(h); break;
    case HeapValue: delete reinterpret_cast<ValueBlock*>(h); break;
    }
}

size_t heapSize(quint64 s)
{
    const HeapHeader* h = header(s);
    switch (h->kind) {
    case HeapString: return sizeof(HeapHeader) + size_t(h->len) * sizeof(char16_t);
    case HeapDecimal: return sizeof(DecimalBlock);
    case HeapBlob: return sizeof(BlobBlock) + size_t(reinterpret_cast<const BlobBlock*>(h)->b.size());
    case HeapValue: return sizeof(ValueBlock);
    }
    return 0;
}

}  // namespace slot

// A kept value with the flags needed to decode it, since the row's own bits follow the current
// value. With isHeap set, slot is a separate block from the one in data_.
struct Row::Original {
    int col;
    quint64 slot;
    bool isNull;
    bool isHeap;
};

// One allocation holds the slots, then the null, modified and heap sets, each words(n) long: 70
// columns take 70 + 3 * 2 = 76 words. Zeroing it leaves every column unmodified and without a
// block.
Row::Row(int columnCount) : ncols_(quint16(columnCount))
{
    const size_t n = size_t(columnCount) + 3 * size_t(words(columnCount));
    data_ = new quint64[n > 0 ? n : 1];
    std::memset(data_, 0, n * sizeof(quint64));
    // Every column null: whole words, then the bits of the last one.
    quint64* nulls = nullBits();
    for (int i = 0; i < columnCount / 64; ++i)
        nulls[i] = ~quint64(0);
    if (const int rest = columnCount % 64)
        nulls[columnCount / 64] = (quint64(1) << rest) - 1;
}

Row::Row(Row&& o) noexcept
    : data_(o.data_), originals_(o.originals_), ncols_(o.ncols_), status(o.status), selected(o.selected)
{
    // The source must give up both pointers, or its destructor would free the blocks that now
    // belong to this row.
    o.data_ = nullptr;
    o.originals_ = 0;
    o.ncols_ = 0;
}

Row& Row::operator=(Row&& o) noexcept
{
    if (this != &o) {
        // Destroying first frees the blocks this row held. The move constructor is noexcept, so
        // the object cannot be left destroyed; without the self test the rebuild would read a dead
        // row.
        this->~Row();
        new (this) Row(std::move(o));
    }
    return *this;
}

Row::~Row()
{
    if (data_) {
        for (int i = 0; i < ncols_; ++i)
            if (bit(heapBits(), i))
                slot::freeHeap(data_[i]);
        delete[] data_;
    }
    freeOriginals();
}

void Row::freeOriginals()
{
    if (OriginalList* list = originalList()) {
        for (const Original& o : *list)
            if (o.isHeap)
                slot::freeHeap(o.slot);
        delete list;
    }
    originals_ = 0;
}

Row Row::clone() const
{
    Row r;
    r.ncols_ = ncols_;
    r.status = status;
    r.selected = selected;
    if (data_) {
        const size_t n = size_t(ncols_) + 3 * size_t(words(ncols_));
        r.data_ = new quint64[n > 0 ? n : 1];
        // This brings over flags and plain values at once but leaves heap slots pointing at this
        // row's blocks. The loop then gives each its own copy, so that two rows do not free the
        // same block.
        std::memcpy(r.data_, data_, n * sizeof(quint64));
        for (int i = 0; i < ncols_; ++i)
            if (bit(heapBits(), i))
                r.data_[i] = slot::cloneHeap(data_[i]);
    }
    if (const OriginalList* list = originalList()) {
        auto* copy = new OriginalList(*list);
        for (Original& o : *copy)
            if (o.isHeap)
                o.slot = slot::cloneHeap(o.slot);
        r.originals_ = quintptr(copy);
    } else {
        r.originals_ = originals_;   // nothing kept, or the inline bits
    }
    return r;
}

Value Row::get(int col, const ColumnType& t) const
{
    if (col < 0 || col >= ncols_)
        return Value::null(t.valueType);
    return slot::decode(data_[col], bit(nullBits(), col), bit(heapBits(), col), t);
}

QStringView Row::textView(int col) const
{
    // Null and empty text own no block, so the heap bit answers for both. The block's kind is not
    // checked, so the column has to be a String one.
    if (col < 0 || col >= ncols_ || !bit(heapBits(), col))
        return {};
    const slot::HeapHeader* h = slot::header(data_[col]);
    return QStringView(reinterpret_cast<const char16_t*>(h + 1), qsizetype(h->len));
}

void Row::releaseSlot(int col)
{
    if (bit(heapBits(), col)) {
        slot::freeHeap(data_[col]);
        setBit(heapBits(), col, false);
    }
    data_[col] = 0;
}

// Changes the value and its null and heap bits only. The modified bit and the original are up to
// the caller, who has to call keepOriginal first if the old value is still wanted. A column out of
// range is ignored.
void Row::set(int col, const ColumnType& t, const Value& v)
{
    if (col < 0 || col >= ncols_)
        return;
    bool heap = false;
    quint64 s = 0;
    const bool isNull = v.isNull();
    if (!isNull)
        s = slot::encode(v, t, &heap);   // before releasing: may throw
    releaseSlot(col);
    data_[col] = s;
    setBit(heapBits(), col, heap);
    setBit(nullBits(), col, isNull);
}

// Writes over the slot without releasing it, so a block already there would leak; set is the one
// for a cell in use.
void Row::setDecimal(int col, const Decimal& d)
{
    bool heap = false;
    data_[col] = slot::fromDecimal(d, &heap);
    setBit(heapBits(), col, heap);
    setBit(nullBits(), col, false);
}

void Row::setText(int col, const char* utf8, qsizetype size)
{
    bool heap = false;
    data_[col] = slot::fromUtf8(utf8, size, &heap);
    setBit(heapBits(), col, heap);
    setBit(nullBits(), col, false);
}

// The entry in *out only borrows its slot: the row still owns any block in it, and clearOriginals
// ends it. For an inline original the entry is made up here as a null with slot 0.
bool Row::findOriginal(int col, Original* out) const
{
    if (inlineOriginals()) {
        if (col < 0 || col >= kInlineNullOriginals || !((originals_ >> (col + 1)) & 1u))
            return false;
        *out = {col, 0, true, false};
        return true;
    }
    if (const OriginalList* list = originalList())
        for (const Original& o : *list)
            if (o.col == col) {
                *out = o;
                return true;
            }
    return false;
}

bool Row::hasOriginal(int col) const
{
    Original o;
    return findOriginal(col, &o);
}

Value Row::original(int col, const ColumnType& t) const
{
    Original o;
    if (findOriginal(col, &o))
        return slot::decode(o.slot, o.isNull, o.isHeap, t);
    return get(col, t);
}

// Once the list exists it is the only form, so the inline columns are carried over as null entries
// before originals_ is overwritten. The pointer's low bit is 0 by alignment, which tells it from
// the inline form.
Row::OriginalList& Row::ensureOriginalList()
{
    if (OriginalList* list = originalList())
        return *list;
    auto* list = new OriginalList();
    list->reserve(4);   // a row edited in a few columns grows it once
    if (inlineOriginals())
        for (int c = 0; c < kInlineNullOriginals; ++c)
            if ((originals_ >> (c + 1)) & 1u)
                list->push_back({c, 0, true, false});
    originals_ = quintptr(list);
    return *list;
}

void Row::keepOriginal(int col)
{
    if (col < 0 || col >= ncols_ || hasOriginal(col))
        return;
    const bool heap = bit(heapBits(), col);
    const bool isNull = bit(nullBits(), col);
    // A null original (the first value of a new row's column) is one bit
    // while no other kind of original is kept.
    if (isNull && !heap && col < kInlineNullOriginals && (!originals_ || inlineOriginals())) {
        // Column 2 alone gives 1 + 8 = 9, and adding column 0 makes it 11. Bit 0 marks the inline
        // form, so column 62 is the last that fits in 64 bits.
        originals_ |= quintptr(1) | (quintptr(1) << (col + 1));
        return;
    }
    // The original needs its own copy of a heap block, because set will free the one in data_.
    ensureOriginalList().push_back({col, heap ? slot::cloneHeap(data_[col]) : data_[col], isNull, heap});
}

void Row::clearOriginals() { freeOriginals(); }

// A column with no original counts as unchanged, whatever its modified bit says. Values are
// compared rather than slots, since equal text can sit in blocks at different addresses.
bool Row::differsFromOriginal(int col, const ColumnType& t) const
{
    if (!hasOriginal(col))
        return false;
    return !original(col, t).same(get(col, t));
}

bool Row::originalIsNull(int col) const
{
    Original o;
    if (findOriginal(col, &o))
        return o.isNull;
    return isNull(col);
}

bool Row::parameter(int col, bool original, const ColumnType& t, Backend backend, sql::Parameter* out,
                    QString* error) const
{
    // There is no range check, so col must be valid. When the original is asked for but none is
    // kept, the current value loaded here is bound.
    quint64 s = data_[col];
    bool isNull = bit(nullBits(), col);
    bool isHeap = bit(heapBits(), col);
    if (Original o; original && findOriginal(col, &o)) {
        s = o.slot;
        isNull = o.isNull;
        isHeap = o.isHeap;
    }
    // Integers as decode() reads their slots.
    auto integer = [&](qint64 n) {
        out->kind = sql::Parameter::Integer;
        out->integer = n;
        return true;
    };
    const qint64 n = qint64(s);
    // Nulls are settled before the integer cases, which would otherwise bind the 0 in a null slot
    // as a number.
    if (isNull && t.valueType != Type::Object) {   // a null object is refused there
        *out = sql::Parameter();
        return true;
    }
    switch (t.valueType) {
    case Type::Integer: return integer(qint16(n));
    case Type::UInt: return integer(quint16(n));
    case Type::Long: return integer(qint32(n));
    case Type::ULong: return integer(quint32(n));
    default: return sql::parameterFor(slot::decode(s, isNull, isHeap, t), backend, out, error);
    }
}

bool Row::anyModified() const
{
    const quint64* m = modBits();
    for (int w = 0; w < words(ncols_); ++w)
        if (m[w])
            return true;
    return false;
}

void Row::clearModified()
{
    quint64* m = modBits();
    for (int w = 0; w < words(ncols_); ++w)
        m[w] = 0;
}

size_t Row::heapBytes() const
{
    // Each heap block is counted with the allocator's own overhead (a
    // header, and rounding up to 16 bytes).
    auto block = [](size_t bytes) { return (bytes + 8 + 15) / 16 * 16; };
    // Text of 8 units has an 8-byte header and 16 bytes of text, 24 in all, and counts as (24 +
    // 23) / 16 * 16 = 32.
    size_t n = 0;
    if (data_) {
        n += block((size_t(ncols_) + 3 * size_t(words(ncols_))) * sizeof(quint64));
        for (int i = 0; i < ncols_; ++i)
            if (bit(heapBits(), i))
                n += block(slot::heapSize(data_[i]));
    }
    if (const OriginalList* list = originalList()) {
        // The vector's capacity is counted, not its size, so a list with one entry already costs
        // four. Inline null originals take no heap and add nothing.
        n += block(sizeof(*list)) + block(list->capacity() * sizeof(Original));
        for (const Original& o : *list)
            if (o.isHeap)
                n += block(slot::heapSize(o.slot));
    }
    return n;
}

}  // namespace rt::dw
