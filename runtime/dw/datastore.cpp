/*
 * Holds the rows of a DataWindow in three buffers (primary, filter, delete) and edits, filters,
 * sorts, searches and shares them. Setting a definition calls bind(), which prepares column types
 * and expressions; rows can be added only after that. Changes to rows finish with touch(), which
 * gives the storage a new version and signals every sharer; the context's group cache depends on
 * that version. Expressions read the rows back through DataStoreContext. Sharers use one Storage
 * but keep their own current row, filter and sort. Rows and columns count from 1; failures go
 * through fail(), which returns -1.
 */
#include "runtime/dw/datastore.h"

#include "runtime/datetime.h"
#include "runtime/dw/datastore_p.h"
#include "runtime/dw/objectregistry.h"

#include <algorithm>
#include <atomic>
#include <numeric>

namespace rt::dw {

using namespace internal;

// Expression context -------------------------------------------------------------

DataStoreContext::DataStoreContext(const DataStore* ds) : ds_(ds) {}

int DataStoreContext::columnIndex(const QString& name) const { return ds_->resolveColumn(name); }

int DataStoreContext::columnCount() const
{
    if (!ds_->def_)
        return 0;
    // Item numbers run over the columns first, then the computed fields in the order of the
    // controls. With 5 columns, item 7 is the second computed field.
    return int(ds_->def_->columns.size()) + int(ds_->computeExprs_.size());
}

Value DataStoreContext::itemValue(int column, long row) const
{
    const Row* r = ds_->rowAt(row, Buffer::Primary);
    if (!r)
        return Value();
    return ds_->itemValue(column, *r, row, false);
}

long DataStoreContext::rowCount() const { return ds_->rowCount(); }
long DataStoreContext::currentRow() const { return ds_->currentRow_; }
QString DataStoreContext::describe(const QString& property) const { return ds_->describe(property); }
quint64 DataStoreContext::dataVersion() const { return ds_->dataVersion(); }

int DataStoreContext::groupLevels() const { return ds_->def_ ? int(ds_->def_->groups.size()) : 0; }

std::pair<long, long> DataStoreContext::pageRange(long row) const
{
    // Without a page source the base class's answer is used.
    return ds_->pageSource_ ? ds_->pageSource_->pageRange(row) : ExpressionContext::pageRange(row);
}

long DataStoreContext::pageOf(long row) const
{
    return ds_->pageSource_ ? ds_->pageSource_->pageOf(row) : ExpressionContext::pageOf(row);
}

long DataStoreContext::pageCount() const
{
    return ds_->pageSource_ ? ds_->pageSource_->pageCount() : ExpressionContext::pageCount();
}

// Finds the first row of each group at each level, and does so again only when the data version
// has changed. Callers check groupLevels() first, which also ensures that there is a definition.
void DataStoreContext::buildGroups() const
{
    const quint64 v = ds_->dataVersion();
    if (groupVersion_ == v)
        return;
    groupVersion_ = v;
    groupStarts_.clear();
    const long n = ds_->rowCount();
    const auto& groups = ds_->def_->groups;
    // Keys add up over the levels, so a break at level 1 also breaks level 2. For rows (A,x),
    // (A,y), (B,y) level 1 starts at 1 and 3, level 2 at 1, 2 and 3; comparing the second key
    // alone would miss row 3.
    std::vector<int> keys;   // item indexes of levels 1..L, accumulated
    for (const Group& g : groups) {
        for (const QString& b : g.by) {
            const int idx = ds_->resolveColumn(b);
            if (idx > 0)
                keys.push_back(idx);
        }
        std::vector<long> starts;
        if (n > 0)
            starts.push_back(1);
        std::vector<Value> prev;
        for (long row = 1; row <= n; ++row) {
            std::vector<Value> cur;
            cur.reserve(keys.size());
            for (int k : keys)
                cur.push_back(itemValue(k, row));
            if (row > 1) {
                bool same = true;
                for (size_t i = 0; i < cur.size() && same; ++i)
                    same = Value::compareForSort(cur[i], prev[i]) == 0;
                if (!same)
                    starts.push_back(row);
            }
            prev = std::move(cur);
        }
        groupStarts_.push_back(std::move(starts));
    }
}

std::pair<long, long> DataStoreContext::groupRange(int level, long row) const
{
    const long n = ds_->rowCount();
    if (level < 1 || level > groupLevels() || n == 0)
        return {1, n};
    buildGroups();
    const auto& starts = groupStarts_[size_t(level - 1)];
    // Finds the first start after the row. With starts 1, 4, 6 and 8 rows, row 5 finds 6, so its
    // group is rows 4 to 5. A level that doesn't exist gets all rows.
    auto it = std::upper_bound(starts.begin(), starts.end(), row);
    const long first = it == starts.begin() ? 1 : *(it - 1);
    const long last = it == starts.end() ? n : *it - 1;
    return {first, last};
}

long DataStoreContext::groupCount(int level) const
{
    if (level < 1 || level > groupLevels())
        return 0;
    buildGroups();
    return long(groupStarts_[size_t(level - 1)].size());
}

Value CandidateContext::itemValue(int column, long row) const
{
    // Replaces one cell by a value not stored yet; all other cells come from the base context, so
    // an expression can be tried before the row changes.
    if (column == column_ && row == row_)
        return candidate_;
    return base_.itemValue(column, row);
}

// Construction and definition ----------------------------------------------------

DataStore::DataStore(QObject* parent)
    : Object(parent), store_(std::make_shared<Storage>()), ctx_(std::make_unique<DataStoreContext>(this))
{
}

DataStore::~DataStore()
{
    // Other sharers still point here, so they are released before this object goes away.
    detachShare();
    for (auto& [name, child] : children_)
        delete child;
}

// Const, so that getters can record an error too. It returns -1 to let callers write "return
// fail(...)"; getters ignore that and return an empty value, leaving the text as the sign of
// failure.
int DataStore::fail(const QString& message) const
{
    lastError_ = message;
    return -1;
}

QString DataStore::dataObject() const { return def_ ? def_->name : QString(); }

int DataStore::setDataObject(const QString& name)
{
    // A blank name removes the definition and succeeds. An unknown name fails and leaves the
    // present definition and rows as they were.
    if (name.trimmed().isEmpty())
        return setDefinition(nullptr);
    QString error;
    auto def = findObject(name, &error);
    if (!def)
        return fail(error);
    return setDefinition(def);
}

int DataStore::setDefinition(std::shared_ptr<Definition> def)
{
    // Sharing and the drop-down children depend on the old columns, so they go first. bind() comes
    // last because it compiles the filter and sort against the new definition.
    detachShare();
    for (auto& [name, child] : children_)
        delete child;
    children_.clear();
    childrenFilled_ = false;
    def_ = std::move(def);
    store_ = std::make_shared<Storage>();
    currentRow_ = 0;
    bind();
    return 1;
}

void DataStore::bind()
{
    // Everything derived from the old definition is cleared before the test for a null one, so
    // that removing a definition leaves no stale types or expressions.
    types_.clear();
    computeExprs_.clear();
    filterText_.clear();
    filterExpr_.reset();
    sortText_.clear();
    sortKeys_.clear();
    invalidateExpressions();
    if (!def_)
        return;
    types_.reserve(def_->columns.size());
    for (const Column& c : def_->columns)
        types_.push_back(c.type);
    // One empty slot for each computed field, in control order; computeValue() compiles it on
    // first use. The slots must exist before the filter and sort are set, since the context's
    // columnCount() counts them.
    for (const DwObject& o : def_->controls)
        if (o.kind == ObjectKind::Compute)
            computeExprs_.push_back(nullptr);
    // Definition-level filter and sort: kept even when they do not compile,
    // the first Filter()/Sort() then reports it.
    const QString f = def_->dw.value(QStringLiteral("table.filter")).trimmed();
    // A text kept without a compiled expression is the mark by which filter() knows it has an
    // invalid filter to report; sort() looks for the same in sortText_ and sortKeys_.
    if (!f.isEmpty() && setFilter(f) != 1)
        filterText_ = f;
    const QString s = def_->dw.value(QStringLiteral("table.sort")).trimmed();
    if (!s.isEmpty() && setSort(s) != 1)
        sortText_ = s;
}

void DataStore::invalidateExpressions()
{
    // The slots are emptied but stay in place, because their number and order are part of the item
    // numbering. The filter and sort expressions are not touched here.
    for (auto& e : computeExprs_)
        e.reset();
    validationExprs_.clear();
    findText_.clear();
    findExpr_.reset();
    touchLayout();
}

namespace {
// Versions come from one counter, so no two states of any two datastores
// share a version (expression caches key on it).
std::atomic<quint64> versionCounter{1};
}  // namespace

quint64 DataStore::nextVersion() { return ++versionCounter; }

void DataStore::touch() const
{
    // The version lies in the shared storage, so one assignment makes it new for every sharer.
    // Call this after the rows are in their final state: receivers of changed() may read them at
    // once.
    store_->version = nextVersion();
    // Everyone showing these rows hears of it.
    DataStore* self = const_cast<DataStore*>(this);
    DataStore* primary = sharePrimary_ ? sharePrimary_.data() : self;
    emit primary->changed();
    for (const QPointer<DataStore>& s : primary->shareSecondaries_)
        if (s)
            emit s->changed();
}

quint64 DataStore::dataVersion() const { return store_->version; }

void DataStore::touchLayout()
{
    // The layout version belongs to this datastore alone, while touch() also renews the version of
    // the rows.
    layoutVersion_ = nextVersion();
    touch();
}

const ExpressionContext& DataStore::expressionContext() const { return *ctx_; }

int DataStore::columnCount() const { return def_ ? int(def_->columns.size()) : 0; }

int DataStore::columnIndex(const QString& name) const { return def_ ? def_->columnIndex(name.trimmed()) : 0; }

QString DataStore::columnName(int col) const
{
    const Column* c = column(col);
    return c ? c->name : QString();
}

const Column* DataStore::column(int col) const
{
    if (!def_ || col < 1 || col > int(def_->columns.size()))
        return nullptr;
    return &def_->columns[size_t(col - 1)];
}

// Gives the item number for "#3", a column name or a computed field's name, and 0 for none. A
// column wins over a computed field of the same name, and the "#" form reaches columns only.
int DataStore::resolveColumn(const QString& rawName) const
{
    if (!def_)
        return 0;
    const QString name = rawName.trimmed();
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        return ok && n >= 1 && n <= int(def_->columns.size()) ? n : 0;
    }
    const int c = def_->columnIndex(name);
    if (c > 0)
        return c;
    int k = 0;
    for (const DwObject& o : def_->controls) {
        if (o.kind != ObjectKind::Compute)
            continue;
        ++k;
        // k counts computed fields alone, from 1, so it matches the slots of computeExprs_: with 5
        // columns the second one gives 7, which itemValue() turns back into index 1.
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(def_->columns.size()) + k;
    }
    return 0;
}

// Values ---------------------------------------------------------------------------

std::vector<Row>& DataStore::buffer(Buffer b) const
{
    switch (b) {
    case Buffer::Filter: return store_->filter;
    case Buffer::Delete: return store_->deleted;
    case Buffer::Primary: break;
    }
    return store_->primary;
}

// The pointer goes into a vector, so it is valid only until rows are added to or removed from that
// buffer.
Row* DataStore::rowAt(long row, Buffer b) const
{
    auto& buf = buffer(b);
    if (row < 1 || row > long(buf.size()))
        return nullptr;
    return &buf[size_t(row - 1)];
}

Value DataStore::computeValue(int computeIndex, long primaryRow) const
{
    if (computeIndex < 0 || computeIndex >= int(computeExprs_.size()))
        return Value();
    auto& expr = computeExprs_[size_t(computeIndex)];
    // Compiled on first use. When that fails the slot stays empty, so the next call tries again.
    if (!expr) {
        int k = 0;
        for (const DwObject& o : def_->controls) {
            if (o.kind != ObjectKind::Compute)
                continue;
            if (k++ == computeIndex) {
                expr = Expression::compile(o.prop(QStringLiteral("expression")), *ctx_);
                break;
            }
        }
        if (!expr)
            return Value();
    }
    if (computeDepth_ > 32)
        return Value();   // a computed field that refers to itself
    // Counts nested evaluations across all computed fields, so two fields that refer to each other
    // are stopped as well.
    ++computeDepth_;
    Value v = expr->evaluate(*ctx_, primaryRow);
    --computeDepth_;
    return v;
}

Value DataStore::itemValue(int item, const Row& r, long primaryRow, bool original) const
{
    const int ncols = columnCount();
    if (item >= 1 && item <= ncols) {
        const ColumnType& t = types_[size_t(item - 1)];
        return original ? r.original(item - 1, t) : r.get(item - 1, t);
    }
    // A computed field needs a row number in the primary buffer, as its expression reads rows
    // through the context. Callers pass 0 for rows of the other buffers and get an empty value.
    if (item > ncols && primaryRow > 0)
        return computeValue(item - ncols - 1, primaryRow);
    return Value();
}

Value DataStore::getItem(long row, int col, Buffer b, bool original) const
{
    const Row* r = rowAt(row, b);
    if (!r) {
        fail(QStringLiteral("row %1 is out of range").arg(row));
        return Value();
    }
    // The context's count includes computed fields, so these can be read here although setItem()
    // refuses them.
    if (col < 1 || col > ctx_->columnCount()) {
        fail(QStringLiteral("column %1 is out of range").arg(col));
        return Value();
    }
    return itemValue(col, *r, b == Buffer::Primary ? row : 0, original);
}

bool DataStore::itemEquals(long row, int col, QStringView text, Buffer b) const
{
    // String columns are compared in place, without building a Value. A null item equals no text,
    // not even an empty one. A missing row goes on to getItem(), which records the error.
    if (col >= 1 && col <= columnCount() && types_[size_t(col - 1)].valueType == Type::String) {
        if (const Row* r = rowAt(row, b))
            return !r->isNull(col - 1) && r->textView(col - 1) == text;
    }
    const Value v = getItem(row, col, b);
    return !v.isNull() && v.toString() == text;
}

Value DataStore::getItem(long row, const QString& col, Buffer b, bool original) const
{
    const int idx = resolveColumn(col);
    if (idx == 0) {
        fail(QStringLiteral("unknown column \"%1\"").arg(col));
        return Value();
    }
    return getItem(row, idx, b, original);
}

QString DataStore::getItemString(long row, const QString& col, Buffer b, bool original) const
{
    const Value v = getItem(row, col, b, original);
    // A null item, and a failed read that yields a null value, both give a null QString.
    return v.isNull() ? QString() : v.toString();
}

QString DataStore::getItemString(long row, int col, Buffer b, bool original) const
{
    const Value v = getItem(row, col, b, original);
    return v.isNull() ? QString() : v.toString();
}

double DataStore::getItemNumber(long row, const QString& col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDouble();
}

double DataStore::getItemNumber(long row, int col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDouble();
}

Decimal DataStore::getItemDecimal(long row, const QString& col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDecimal();
}

Decimal DataStore::getItemDecimal(long row, int col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDecimal();
}

QDate DataStore::getItemDate(long row, const QString& col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDate();
}

QTime DataStore::getItemTime(long row, const QString& col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toTime();
}

QDateTime DataStore::getItemDateTime(long row, const QString& col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDateTime();
}

std::optional<Decimal> internal::withScale(const Decimal& d, int scale)
{
    // Fewer places are reached by rounding, more by appending zeros: 1.5 at scale 4 becomes
    // coefficient 15000.
    if (d.scale() > scale)
        return d.rounded(scale);
    // A tenth of the largest signed 128-bit number, so a coefficient within it can be multiplied
    // by 10 without wrapping.
    constexpr __int128 limit = static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1) / 10;
    __int128 coef = d.coefficient();
    for (int s = d.scale(); s < scale; ++s) {
        if (coef > limit || coef < -limit)
            return std::nullopt;
        coef *= 10;
    }
    return Decimal::fromParts(coef, scale);
}

// Converts a value to what the column stores. It writes *out only on success, and callers convert
// before they touch the row, so a refused value leaves the row unchanged.
bool DataStore::convertForColumn(const Column& c, const Value& in, Value* out) const
{
    const Type t = c.type.valueType;
    if (in.isNull()) {
        *out = Value::null(t);
        return true;
    }
    // Shortcut for values that already have the column's type. Decimals are not in the list
    // because they may still need the column's scale.
    switch (in.type() == t ? t : Type::Any) {
    case Type::String:
    case Type::Integer:
    case Type::UInt:
    case Type::Long:
    case Type::ULong:
        *out = in;   // already what the column keeps
        return true;
    default: break;
    }
    if (in.type() == Type::String && t != Type::String) {
        const QString s = in.toString().trimmed();
        switch (t) {
        case Type::Date: {
            // Text that is no plain date is tried as a date with a time, and the time is dropped.
            const QDate d = rt::date(s);
            if (!d.isValid()) {
                const QDateTime dt = rt::datetime(s);
                if (!dt.isValid())
                    return false;
                *out = Value(dt.date());
            } else {
                *out = Value(d);
            }
            return true;
        }
        case Type::Time: {
            const QTime tm = rt::time(s);
            if (!tm.isValid())
                return false;
            *out = Value(tm);
            return true;
        }
        case Type::DateTime: {
            const QDateTime dt = rt::datetime(s);
            if (!dt.isValid())
                return false;
            *out = Value(dt);
            return true;
        }
        case Type::Blob:
            *out = Value(s.toUtf8());
            return true;
        default: {
            // Numeric text becomes a Decimal and goes through this method again, which applies
            // scale or rounding: "12.345" for a column of scale 2 is stored as 12.35. Empty text
            // is no number and is refused.
            const auto d = Decimal::parse(s);
            if (!d)
                return false;
            return convertForColumn(c, Value(*d), out);
        }
        }
    }
    if (in.isTemporal() || t == Type::Date || t == Type::Time || t == Type::DateTime) {
        if (t == Type::String) {
            *out = Value(in.toString());
            return true;
        }
        // A number can't become a date or time; it is refused before convert() is asked.
        if (!in.isTemporal())
            return false;
        const Value v = in.convert(t);
        if (v.isNull())
            return false;
        *out = v;
        return true;
    }
    if (t == Type::Decimal) {
        bool ok = true;
        Decimal d = in.toDecimal(&ok);
        // A Boolean is let through even when toDecimal() reports that it is no number.
        if (!ok && in.type() != Type::Boolean)
            return false;
        // A scale below 0 leaves the number's own places as they are.
        if (c.type.scale >= 0 && d.scale() != c.type.scale) {
            const std::optional<Decimal> scaled = withScale(d, c.type.scale);
            if (!scaled)
                return false;
            d = *scaled;
        }
        *out = Value(d);
        return true;
    }
    if (t == Type::Long || t == Type::ULong || t == Type::Integer || t == Type::UInt) {
        // Whole numbers: a fraction is rounded half away from zero.
        bool ok = true;
        // 2.5 becomes 3 and -2.5 becomes -3. A null out of convert() below counts as failure.
        const Decimal d = in.toDecimal(&ok).rounded(0);
        if (!ok && in.type() != Type::Boolean)
            return false;
        const Value v = Value(d).convert(t);
        if (v.isNull())
            return false;
        *out = v;
        return true;
    }
    const Value v = in.convert(t);
    if (v.isNull() && !in.isNull())
        return false;
    *out = v;
    return true;
}

// Words with a meaning are tested before the general conversion, since "today" or "now" would not
// convert as text. In a string column they are plain text; there only "empty" is special and gives
// an empty string instead of null. An initial value that doesn't convert gives null, with no
// error.
Value DataStore::initialValue(const Column& c) const
{
    const QString init = c.prop(QStringLiteral("initial"));
    if (init.isEmpty())
        return Value::null(c.type.valueType);
    const QString l = init.trimmed().toLower();
    if (l == QLatin1String("null"))
        return Value::null(c.type.valueType);
    if (c.type.valueType == Type::Date && (l == QLatin1String("today") || l == QLatin1String("now")))
        return Value(rt::today());
    if (c.type.valueType == Type::DateTime && (l == QLatin1String("today") || l == QLatin1String("now")))
        return Value(l == QLatin1String("today") ? rt::datetime(rt::today()) : rt::nowDateTime());
    if (c.type.valueType == Type::Time && l == QLatin1String("now"))
        return Value(rt::now());
    if (c.type.valueType == Type::String)
        return Value(init == QLatin1String("empty") ? QString(QLatin1String("")) : init);
    Value v;
    if (!convertForColumn(c, Value(init), &v))
        return Value::null(c.type.valueType);
    return v;
}

// Rows -------------------------------------------------------------------------------

long DataStore::rowCount() const { return long(store_->primary.size()); }
long DataStore::filteredCount() const { return long(store_->filter.size()); }
long DataStore::deletedCount() const { return long(store_->deleted.size()); }
long DataStore::rowCount(Buffer b) const { return long(buffer(b).size()); }

long DataStore::modifiedCount() const
{
    long n = 0;
    // Rows hidden by the filter count too. Deleted rows do not, nor do New rows, which hold no
    // entered value yet.
    for (const auto* buf : {&store_->primary, &store_->filter})
        for (const Row& r : *buf)
            if (r.status == RowStatus::DataModified || r.status == RowStatus::NewModified)
                ++n;
    return n;
}

void DataStore::clampCurrentRow()
{
    // Brings the current row back into range after rows have gone: past the end it becomes the
    // last row, and it is 0 only when there are no rows.
    const long n = rowCount();
    if (currentRow_ > n)
        currentRow_ = n;
    if (currentRow_ < 1)
        currentRow_ = n > 0 ? 1 : 0;
}

long DataStore::insertRow(long before)
{
    if (!def_)
        return fail(QStringLiteral("no DataWindow object"));
    auto& buf = store_->primary;
    // 0 appends. Otherwise the new row takes the given number: before = 3 inserts at index 2 and
    // returns 3.
    if (before < 0 || before > long(buf.size()))
        return fail(QStringLiteral("row %1 is out of range").arg(before));
    Row r(columnCount());
    for (int i = 0; i < columnCount(); ++i) {
        const Column& c = def_->columns[size_t(i)];
        if (!c.prop(QStringLiteral("initial")).isEmpty())
            r.set(i, c.type, initialValue(c));
    }
    // Initial values don't make the row NewModified, so modifiedCount() passes over it until
    // setItem() stores something.
    r.status = RowStatus::New;
    if (!childrenFilled_)
        retrieveEmptyChildren();
    const size_t at = before == 0 ? buf.size() : size_t(before - 1);
    buf.insert(buf.begin() + long(at), std::move(r));
    // Only the first row to arrive in an empty store becomes current.
    if (currentRow_ == 0)
        currentRow_ = 1;
    touch();
    return long(at) + 1;
}

// Adds many rows with a single touch() at the end. value(i, k) gets the row's place in the batch
// and the position in `columns`, both from 0, while `columns` itself holds column numbers from 1.
// Either all rows are added or none.
long DataStore::appendRows(const std::vector<int>& columns, long count,
                           const std::function<Value(long, size_t)>& value, RowStatus status)
{
    if (!def_)
        return fail(QStringLiteral("no DataWindow object"));
    if (count < 0 || (status != RowStatus::New && status != RowStatus::NewModified))
        return fail(QStringLiteral("rows can only be appended New! or NewModified!"));
    // Checked before any row is built, so a wrong column number needs no undoing.
    for (int col : columns)
        if (!column(col))
            return fail(QStringLiteral("column %1 is not a column").arg(col));
    // The initial values once for the batch (insertRow reads them per row).
    std::vector<std::pair<int, Value>> initials;
    for (int i = 0; i < columnCount(); ++i) {
        const Column& c = def_->columns[size_t(i)];
        if (!c.prop(QStringLiteral("initial")).isEmpty())
            initials.emplace_back(i, initialValue(c));
    }
    if (count == 0)
        return 0;
    // Built in place; a failure takes the rows built so far away again.
    auto& buf = store_->primary;
    const size_t first = buf.size();
    // Grows to at least double, so that many small batches don't each copy the whole buffer: 1000
    // rows and a batch of 10 reserve 2000.
    if (buf.capacity() < first + size_t(count))
        buf.reserve(std::max(first + size_t(count), 2 * first));
    for (long i = 0; i < count; ++i) {
        // r refers into the buffer while value() is called, so that function must not add or
        // remove primary rows of this store.
        Row& r = buf.emplace_back(columnCount());
        // These indexes count from 0, unlike those in `columns`.
        for (const auto& [col, v] : initials)
            r.set(col, def_->columns[size_t(col)].type, v);
        for (size_t k = 0; k < columns.size(); ++k) {
            const Column& c = def_->columns[size_t(columns[k] - 1)];
            const Value given = value(i, k);
            Value v;
            // A bad value in the third row also takes away the first two. No touch() has happened
            // yet, so no one has been told of them.
            if (!convertForColumn(c, given, &v)) {
                buf.erase(buf.begin() + long(first), buf.end());
                return fail(QStringLiteral("\"%1\" does not convert to the type %2 of column %3")
                                .arg(given.toString(), c.type.text, c.name));
            }
            r.keepOriginal(columns[k] - 1);
            r.set(columns[k] - 1, c.type, v);
            r.setModified(columns[k] - 1, status == RowStatus::NewModified);
        }
        // Without given columns a row holds initial values at most, so it stays New even when
        // NewModified was asked for.
        r.status = columns.empty() ? RowStatus::New : status;
    }
    if (currentRow_ == 0)
        currentRow_ = 1;
    touch();
    for (int col : columns)
        syncChild(col);
    return count;
}

int DataStore::deleteRow(long row)
{
    // 0 stands for the current row; in an empty store that is 0 as well and fails below.
    if (row == 0)
        row = currentRow_;
    auto& buf = store_->primary;
    if (row < 1 || row > long(buf.size()))
        return fail(QStringLiteral("row %1 is out of range").arg(row));
    auto it = buf.begin() + (row - 1);
    // Only rows that were not inserted here go to the delete buffer. A New or NewModified row
    // simply disappears, as there is nothing stored to delete.
    if (it->status != RowStatus::New && it->status != RowStatus::NewModified)
        store_->deleted.push_back(std::move(*it));
    buf.erase(it);
    // The current row keeps its number, so the following row moves into it; after deleting the
    // last row the new last one is current.
    clampCurrentRow();
    touch();
    return 1;
}

// Empties all three buffers at once, so nothing is left to be deleted by an update. Definition,
// filter and sort stay.
int DataStore::reset()
{
    store_->primary.clear();
    store_->filter.clear();
    store_->deleted.clear();
    currentRow_ = 0;
    touch();
    return 1;
}

int DataStore::resetUpdate()
{
    // Makes the present values the unmodified state: status, change flags and kept originals go,
    // for filtered rows too, and the delete buffer is emptied.
    for (auto* buf : {&store_->primary, &store_->filter})
        for (Row& r : *buf) {
            r.status = RowStatus::NotModified;
            r.clearModified();
            r.clearOriginals();
        }
    store_->deleted.clear();
    touch();
    return 1;
}

int DataStore::rowsDiscard(long startRow, long endRow, Buffer b)
{
    auto& buf = buffer(b);
    if (startRow < 1 || endRow < startRow || endRow > long(buf.size()))
        return fail(QStringLiteral("rows %1 to %2 are out of range").arg(startRow).arg(endRow));
    // endRow is included, as begin() + endRow is one past it. Unlike deleteRow(), this leaves no
    // trace in the delete buffer.
    buf.erase(buf.begin() + (startRow - 1), buf.begin() + endRow);
    clampCurrentRow();
    touch();
    return 1;
}

int DataStore::setItem(long row, int col, const Value& value)
{
    Row* r = rowAt(row, Buffer::Primary);
    if (!r)
        return fail(QStringLiteral("row %1 is out of range").arg(row));
    // Accepts columns only; a computed field's number is past their end and is refused.
    const Column* c = column(col);
    if (!c)
        return fail(QStringLiteral("column %1 is not a column").arg(col));
    Value v;
    if (!convertForColumn(*c, value, &v))
        return fail(QStringLiteral("\"%1\" does not convert to the type %2 of column %3")
                        .arg(value.toString(), c->type.text, c->name));
    // Must come before set(), which replaces the value that is to be kept as the original.
    r->keepOriginal(col - 1);
    r->set(col - 1, c->type, v);
    r->setModified(col - 1, true);
    // New becomes NewModified and NotModified becomes DataModified; the two modified states stay
    // as they are.
    if (r->status == RowStatus::New)
        r->status = RowStatus::NewModified;
    else if (r->status == RowStatus::NotModified)
        r->status = RowStatus::DataModified;
    touch();
    // If this is the current row, the column's drop-down child moves to the row that matches the
    // new value.
    syncChild(col);
    return 1;
}

int DataStore::setItem(long row, const QString& col, const Value& value)
{
    const int idx = columnIndex(col);
    if (idx == 0)
        return fail(QStringLiteral("unknown column \"%1\"").arg(col));
    return setItem(row, idx, value);
}

RowStatus DataStore::getItemStatus(long row, int col, Buffer b) const
{
    // Column 0 asks for the row's status. A failed call returns NotModified as well, so the
    // recorded error is what tells the two apart.
    const Row* r = rowAt(row, b);
    if (!r) {
        fail(QStringLiteral("row %1 is out of range").arg(row));
        return RowStatus::NotModified;
    }
    if (col == 0)
        return r->status;
    if (col < 0 || col > columnCount()) {
        fail(QStringLiteral("column %1 is out of range").arg(col));
        return RowStatus::NotModified;
    }
    return r->isModified(col - 1) ? RowStatus::DataModified : RowStatus::NotModified;
}

RowStatus DataStore::getItemStatus(long row, const QString& col, Buffer b) const
{
    const int idx = columnIndex(col);
    if (idx == 0) {
        fail(QStringLiteral("unknown column \"%1\"").arg(col));
        return RowStatus::NotModified;
    }
    return getItemStatus(row, idx, b);
}

int DataStore::setItemStatus(long row, int col, Buffer b, RowStatus status)
{
    Row* r = rowAt(row, b);
    if (!r)
        return fail(QStringLiteral("row %1 is out of range").arg(row));
    if (col < 0 || col > columnCount())
        return fail(QStringLiteral("column %1 is out of range").arg(col));
    // Column 0 means the row. For a column only the change flag is set or cleared, and the row's
    // status follows from it.
    if (col > 0) {
        switch (status) {
        case RowStatus::DataModified:
            r->setModified(col - 1, true);
            if (r->status == RowStatus::New)
                r->status = RowStatus::NewModified;
            else if (r->status == RowStatus::NotModified)
                r->status = RowStatus::DataModified;
            break;
        case RowStatus::NotModified:
            r->setModified(col - 1, false);
            // When the last changed column is cleared the row counts as unmodified again. A
            // NewModified row keeps its status, since it still has to be inserted.
            if (r->status == RowStatus::DataModified && !r->anyModified())
                r->status = RowStatus::NotModified;
            break;
        default:
            return fail(QStringLiteral("a column can only be NotModified! or DataModified!"));
        }
        touch();
        return 1;
    }
    const RowStatus from = r->status;
    RowStatus to = status;
    // Nothing to change: the flags stay and no new version is made.
    if (from == status)
        return 1;
    switch (from) {
    case RowStatus::New:
        if (status == RowStatus::NotModified)
            return fail(QStringLiteral("a New! row cannot become NotModified!"));
        break;
    case RowStatus::NewModified:
        if (status == RowStatus::New)
            return fail(QStringLiteral("a NewModified! row cannot become New!"));
        // A row that isn't stored yet can't count as unmodified, so the request makes it New, with
        // its flags cleared below.
        if (status == RowStatus::NotModified)
            to = RowStatus::New;
        break;
    case RowStatus::DataModified:
        // The row has changed values to keep, so it becomes a new row with data rather than an
        // untouched one.
        if (status == RowStatus::New)
            to = RowStatus::NewModified;
        break;
    case RowStatus::NotModified:
        break;
    }
    r->status = to;
    // Neither state allows a changed column, so the flags are cleared to agree with the status.
    if (to == RowStatus::New || to == RowStatus::NotModified)
        r->clearModified();
    touch();
    return 1;
}

int DataStore::setItemStatus(long row, const QString& col, Buffer b, RowStatus status)
{
    const int idx = columnIndex(col);
    if (idx == 0)
        return fail(QStringLiteral("unknown column \"%1\"").arg(col));
    return setItemStatus(row, idx, b, status);
}

int DataStore::rowsCopy(long startRow, long endRow, Buffer source, DataStore* target, long before, Buffer tb)
{
    return moveOrCopy(startRow, endRow, source, target, before, tb, false);
}

int DataStore::rowsMove(long startRow, long endRow, Buffer source, DataStore* target, long before, Buffer tb)
{
    return moveOrCopy(startRow, endRow, source, target, before, tb, true);
}

// Takes the rows out of the source, adapts them to the target, and puts them in before the given
// row. Rows that go to another storage, and all copies, become new rows there; a move within one
// storage keeps status, flags and originals.
int DataStore::moveOrCopy(long startRow, long endRow, Buffer source, DataStore* target, long before,
                          Buffer tb, bool move)
{
    if (!target || !target->def_ || !def_)
        return fail(QStringLiteral("no target DataWindow"));
    auto& src = buffer(source);
    if (startRow < 1 || endRow < startRow || endRow > long(src.size()))
        return fail(QStringLiteral("rows %1 to %2 are out of range").arg(startRow).arg(endRow));
    const bool same = sameStorage(target);
    std::vector<Row> rows;
    rows.reserve(size_t(endRow - startRow + 1));
    // On a move the source keeps emptied rows until they are erased below, so nothing in between
    // may read them.
    for (long i = startRow; i <= endRow; ++i)
        rows.push_back(move ? std::move(src[size_t(i - 1)]) : src[size_t(i - 1)].clone());

    const bool sameTypes = [&] {
        if (target->types_.size() != types_.size())
            return false;
        // Only the value types are compared; when they agree the rows can be taken over without
        // converting.
        for (size_t i = 0; i < types_.size(); ++i)
            if (target->types_[i].valueType != types_[i].valueType)
                return false;
        return true;
    }();
    if (!same || !move) {
        for (Row& r : rows) {
            if (!sameTypes) {
                Row converted(target->columnCount());
                // Columns are matched by position, not by name. Columns without a partner, and
                // values that don't convert, are left unset.
                const int n = std::min(columnCount(), target->columnCount());
                for (int c = 0; c < n; ++c) {
                    Value v;
                    if (target->convertForColumn(target->def_->columns[size_t(c)], r.get(c, types_[size_t(c)]), &v))
                        converted.set(c, target->types_[size_t(c)], v);
                }
                converted.selected = r.selected;
                r = std::move(converted);
            }
            r.clearOriginals();
            r.status = RowStatus::NewModified;
            // Every column with a value is marked changed, so that the new row carries all its
            // data; null columns stay unmarked.
            for (int c = 0; c < r.columnCount(); ++c)
                r.setModified(c, !r.isNull(c));
            if (!move)
                r.selected = false;
        }
    }
    // Take the rows out only after everything that could fail.
    if (move)
        src.erase(src.begin() + (startRow - 1), src.begin() + endRow);
    // May be the same vector as the source, so the insert position is worked out after the erase.
    auto& dst = target->buffer(tb);
    const bool append = before < 1;   // 0 appends
    long at = append ? 0 : before - 1;
    // Within one buffer the erase shifts later rows down. Moving rows 2 to 3 before row 6 starts
    // with index 5 and subtracts min(4, 2), so index 3, where old row 6 now stands. A target
    // inside the moved block puts it back in place.
    if (!append && move && &dst == &src && at > startRow - 1)
        at -= std::min(at - (startRow - 1), endRow - startRow + 1);
    // A position past the end appends.
    if (append || at > long(dst.size()))
        at = long(dst.size());
    dst.insert(dst.begin() + at, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    clampCurrentRow();
    target->clampCurrentRow();
    touch();
    target->touch();
    return 1;
}

// Sharing ----------------------------------------------------------------------------

bool DataStore::isSharing() const { return sharePrimary_ || !shareSecondaries_.empty(); }

int DataStore::shareData(DataStore* secondary)
{
    if (!secondary || secondary == this)
        return fail(QStringLiteral("no secondary DataWindow"));
    if (!def_ || !secondary->def_)
        return fail(QStringLiteral("both DataWindows need a DataWindow object"));
    if (secondary->types_.size() != types_.size())
        return fail(QStringLiteral("the result sets differ"));
    for (size_t i = 0; i < types_.size(); ++i)
        if (secondary->types_[i].valueType != types_[i].valueType)
            return fail(QStringLiteral("the result sets differ in column %1").arg(i + 1));
    // Sharing from a secondary joins that one's primary, so there is one level of sharing only,
    // and touch() reaches everyone through the primary.
    DataStore* root = sharePrimary_ ? sharePrimary_.data() : this;
    if (secondary == root)
        return fail(QStringLiteral("a DataWindow cannot share with its own primary"));
    // The secondary leaves its earlier share first. Done after the next line, it would replace the
    // shared storage with an empty one.
    secondary->shareDataOff();
    secondary->store_ = root->store_;
    secondary->sharePrimary_ = root;
    root->shareSecondaries_.push_back(secondary);
    // The secondary keeps its own current row, brought into the range of the rows it now shows.
    secondary->clampCurrentRow();
    return 1;
}

void DataStore::detachShare()
{
    // As a secondary this store leaves the primary's list and starts with empty storage, so its
    // later changes can't reach the shared rows. Pointers to destroyed stores are removed on the
    // way.
    if (sharePrimary_) {
        auto& list = sharePrimary_->shareSecondaries_;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const QPointer<DataStore>& p) { return !p || p.data() == this; }),
                   list.end());
        sharePrimary_.clear();
        store_ = std::make_shared<Storage>();
        currentRow_ = 0;
    }
    // As a primary it keeps the rows, and each secondary gets empty storage of its own.
    for (auto& s : shareSecondaries_) {
        if (!s)
            continue;
        s->sharePrimary_.clear();
        s->store_ = std::make_shared<Storage>();
        s->currentRow_ = 0;
    }
    shareSecondaries_.clear();
}

int DataStore::shareDataOff()
{
    detachShare();
    return 1;
}

// Selection and current row ---------------------------------------------------------

int DataStore::selectRow(long row, bool select)
{
    auto& buf = store_->primary;
    // 0 selects or deselects all rows. Selecting changes neither a row's status nor the data
    // version.
    if (row == 0) {
        for (Row& r : buf)
            r.selected = select;
        return 1;
    }
    if (row < 1 || row > long(buf.size()))
        return fail(QStringLiteral("row %1 is out of range").arg(row));
    buf[size_t(row - 1)].selected = select;
    return 1;
}

long DataStore::getSelectedRow(long after) const
{
    const auto& buf = store_->primary;
    // `after` is a row number and so also the index of the next row: after 3 the search starts at
    // row 4. Passing each result back in visits all selected rows until 0.
    for (long i = std::max(after, 0L); i < long(buf.size()); ++i)
        if (buf[size_t(i)].selected)
            return i + 1;
    return 0;
}

bool DataStore::isSelected(long row) const
{
    const Row* r = rowAt(row, Buffer::Primary);
    return r && r->selected;
}

int DataStore::setRow(long row)
{
    if (row < 1 || row > rowCount())
        return fail(QStringLiteral("row %1 is out of range").arg(row));
    currentRow_ = row;
    return 1;
}

int DataStore::scrollToRow(long row)
{
    const long n = rowCount();
    if (n == 0)
        return fail(QStringLiteral("no rows"));
    // A row out of range goes to the nearest end, where setRow() would fail.
    currentRow_ = std::clamp(row, 1L, n);
    return 1;
}

// Drop-down children ---------------------------------------------------------------

DataStore* DataStore::getChild(const QString& name)
{
    // The child is created on first request and kept under the column's lower-case name. This
    // store owns it and deletes it when the definition changes, so a caller must not hold on to it
    // past that.
    const int col = columnIndex(name);
    const Column* c = column(col);
    if (!c || c->editStyle() != QLatin1String("dddw")) {
        fail(QStringLiteral("\"%1\" is not a drop-down DataWindow column").arg(name));
        return nullptr;
    }
    const QString key = c->name.toLower();
    auto it = children_.find(key);
    if (it != children_.end())
        return it->second;
    auto* child = new DataStore(this);
    if (child->setDataObject(c->prop(QStringLiteral("edit.name"))) != 1) {
        fail(child->lastError());
        // A child that failed is not remembered, so the next call tries again.
        delete child;
        return nullptr;
    }
    children_[key] = child;
    if (trans_)
        child->setTransObject(trans_);
    syncChild(col);
    return child;
}

// Moves the child's current row to the one whose data column holds the same value as this store's
// current row. Without a child, a valid current row, a value or a match, the child stays where it
// is.
void DataStore::syncChild(int col)
{
    const Column* c = column(col);
    if (!c || children_.empty())
        return;
    auto it = children_.find(c->name.toLower());
    if (it == children_.end() || currentRow_ < 1 || currentRow_ > rowCount())
        return;
    DataStore* child = it->second;
    const int dataCol = child->columnIndex(c->prop(QStringLiteral("edit.datacolumn")));
    if (dataCol == 0)
        return;
    const Value v = getItem(currentRow_, col);
    if (v.isNull())
        return;
    const QString text = v.toString();
    for (long r = 1; r <= child->rowCount(); ++r) {
        const Value cv = child->getItem(r, dataCol);
        // The text comparison also matches values kept in different types, such as the number 1
        // and the string "1".
        if (!cv.isNull() && (cv.eq(v).toBool() || cv.toString() == text)) {
            child->currentRow_ = r;
            return;
        }
    }
}

QString DataStore::getValue(const QString& name, int index) const
{
    const Column* c = column(columnIndex(name));
    if (!c || index < 1 || index > int(c->codeTable.size()))
        return QString(QLatin1String(""));
    const CodeEntry& e = c->codeTable[size_t(index - 1)];
    // Display and data parted by a tab; an index outside 1 to the table's size gives an empty
    // string.
    return e.display + QLatin1Char('\t') + e.data;
}

QString DataStore::displayValue(const QString& name, const QString& data) const
{
    const Column* c = column(columnIndex(name));
    if (c)
        for (const CodeEntry& e : c->codeTable)
            if (e.data == data)
                return e.display;
    return data;
}

// Filter, sort, find -------------------------------------------------------------

int DataStore::setFilter(const QString& expression)
{
    const QString text = expression.trimmed();
    if (text.isEmpty()) {
        filterText_.clear();
        filterExpr_.reset();
        return 1;
    }
    QString error;
    // Only compiles; the rows change when filter() runs. On an error the earlier filter remains in
    // force.
    auto expr = Expression::compile(text, *ctx_, &error);
    if (!expr)
        return fail(QStringLiteral("invalid filter \"%1\": %2").arg(text, error));
    filterText_ = text;
    filterExpr_ = expr;
    return 1;
}

// Puts all filtered rows back and tests the whole set anew, so a looser filter, or none, brings
// rows back. Rows are moved between the buffers, never copied.
int DataStore::filter()
{
    if (!def_)
        return fail(QStringLiteral("no DataWindow object"));
    if (!filterText_.isEmpty() && !filterExpr_)
        return fail(QStringLiteral("invalid filter \"%1\"").arg(filterText_));
    auto& prim = store_->primary;
    auto& filt = store_->filter;
    // Returning rows are appended at the end and so out of order, which is why the sort is
    // repeated below.
    const bool returning = !filt.empty();
    for (Row& r : filt)
        prim.push_back(std::move(r));
    filt.clear();
    // The expressions below must see the joined rows; without a new version the context would
    // still use groups built for the old ones.
    touch();
    if (filterExpr_) {
        // All rows are tested before the first is moved, because the expression addresses rows by
        // number and may look at others than its own.
        std::vector<char> keep(prim.size());
        for (size_t i = 0; i < prim.size(); ++i)
            keep[i] = filterExpr_->test(*ctx_, long(i) + 1) ? 1 : 0;
        std::vector<Row> passed;
        passed.reserve(prim.size());
        for (size_t i = 0; i < prim.size(); ++i)
            (keep[i] ? passed : filt).push_back(std::move(prim[i]));
        prim = std::move(passed);
        touch();
    }
    if (returning && !sortKeys_.empty())
        sort();
    clampCurrentRow();
    return 1;
}

int DataStore::setSort(const QString& criteria)
{
    // All keys must parse and bind before anything is replaced, so a bad criteria text leaves the
    // earlier sort in place.
    const QString text = criteria.trimmed();
    std::vector<SortKey> keys;
    QString error;
    if (!parseSortSpec(text, &keys, &error))
        return fail(QStringLiteral("invalid sort \"%1\": %2").arg(text, error));
    for (SortKey& k : keys)
        if (!k.expr || !k.expr->bind(*ctx_, &error))
            return fail(QStringLiteral("invalid sort \"%1\": %2").arg(text, error));
    sortText_ = text;
    sortKeys_ = std::move(keys);
    return 1;
}

int DataStore::sort()
{
    if (!def_)
        return fail(QStringLiteral("no DataWindow object"));
    // Text without keys is what bind() leaves for a sort that didn't compile.
    if (!sortText_.isEmpty() && sortKeys_.empty())
        return fail(QStringLiteral("invalid sort \"%1\"").arg(sortText_));
    auto& prim = store_->primary;
    const size_t n = prim.size();
    if (sortKeys_.empty() || n < 2)
        return 1;
    // Every key is read once per row into a typed array (plain columns
    // straight from the rows, other keys through their expression), then
    // row indexes are ordered.
    struct KeyData {
        enum Kind { Text, Whole, Real, Other } kind = Other;
        bool ascending = true;
        std::vector<char> isNull;
        std::vector<QString> text;
        std::vector<char> ascii;      // text: only ASCII, so code-point order is byte order
        std::vector<qint64> whole;
        std::vector<double> real;
        std::vector<Value> other;
    };
    const int ncols = columnCount();
    std::vector<KeyData> keys(sortKeys_.size());
    for (size_t k = 0; k < sortKeys_.size(); ++k) {
        KeyData& kd = keys[k];
        kd.ascending = sortKeys_[k].ascending;
        kd.isNull.resize(n);
        // A key that is just a column's name is read straight from the rows. A computed field has
        // a number past ncols and other expressions give 0, so both fall to Other.
        const int col = resolveColumn(sortKeys_[k].expr->text());
        const Type t = col >= 1 && col <= ncols ? types_[size_t(col - 1)].valueType : Type::Any;
        switch (t) {
        case Type::String: kd.kind = KeyData::Text; kd.text.resize(n); kd.ascii.resize(n); break;
        case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong: case Type::Boolean:
            kd.kind = KeyData::Whole; kd.whole.resize(n); break;
        case Type::Real: case Type::Double: kd.kind = KeyData::Real; kd.real.resize(n); break;
        default: kd.kind = KeyData::Other; kd.other.resize(n); break;
        }
        for (size_t i = 0; i < n; ++i) {
            // Evaluating by row number works because the rows are still in their old places; they
            // move only after the order is settled.
            const Value v = kd.kind == KeyData::Other ? sortKeys_[k].expr->evaluate(*ctx_, long(i) + 1)
                                                      : prim[i].get(col - 1, types_[size_t(col - 1)]);
            kd.isNull[i] = v.isNull();
            // Typed arrays note a null in isNull alone; Other stores it, since compareValues()
            // gets the values themselves.
            if (v.isNull() && kd.kind != KeyData::Other)
                continue;
            switch (kd.kind) {
            case KeyData::Text: {
                kd.text[i] = v.toString();
                bool plain = true;
                for (const QChar ch : std::as_const(kd.text[i]))
                    if (ch.unicode() >= 0x80) {
                        plain = false;
                        break;
                    }
                kd.ascii[i] = plain;
                break;
            }
            case KeyData::Whole: kd.whole[i] = qint64(v.type() == Type::ULong ? qint64(v.toULong()) : qint64(v.toLong())); break;
            case KeyData::Real: kd.real[i] = v.toDouble(); break;
            case KeyData::Other: kd.other[i] = v; break;
            }
        }
    }
    auto compareKey = [](const KeyData& kd, size_t a, size_t b) {
        if (kd.kind == KeyData::Other)
            return compareValues(kd.other[a], kd.other[b]);
        // Null sorts before any value, so nulls come first in ascending and last in descending
        // order; two nulls are equal.
        if (kd.isNull[a] || kd.isNull[b])
            return kd.isNull[a] == kd.isNull[b] ? 0 : (kd.isNull[a] ? -1 : 1);
        switch (kd.kind) {
        case KeyData::Text: {
            if (kd.ascii[a] && kd.ascii[b]) {
                const int c = kd.text[a].compare(kd.text[b]);
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            }
            return compareText(kd.text[a], kd.text[b]);
        }
        case KeyData::Whole: return kd.whole[a] < kd.whole[b] ? -1 : (kd.whole[a] > kd.whole[b] ? 1 : 0);
        case KeyData::Real: return kd.real[a] < kd.real[b] ? -1 : (kd.real[a] > kd.real[b] ? 1 : 0);
        case KeyData::Other: break;
        }
        return 0;
    };
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // The first key that differs decides. The sort is stable, so rows equal in every key keep
    // their order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (const KeyData& kd : keys) {
            const int c = compareKey(kd, a, b);
            if (c != 0)
                return kd.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (size_t i : order)
        sorted.push_back(std::move(prim[i]));
    prim = std::move(sorted);
    touch();
    return 1;
}

long DataStore::find(const QString& expression, long startRow, long endRow) const
{
    if (!def_)
        return fail(QStringLiteral("no DataWindow object"));
    // The last expression stays compiled, so repeating a search from row to row compiles it once.
    // invalidateExpressions() drops it.
    if (!findExpr_ || findText_ != expression) {
        QString error;
        auto expr = Expression::compile(expression, *ctx_, &error);
        if (!expr)
            return fail(QStringLiteral("invalid expression \"%1\": %2").arg(expression, error));
        findText_ = expression;
        findExpr_ = expr;
    }
    // A start past the last row finds nothing, whichever way the search
    // runs: "the rows after the last one" are none. Row 0 (or less) counts
    // as the first row; an end past the last row stops at the last row.
    const long n = rowCount();
    if (n == 0 || startRow > n)
        return 0;
    const long from = std::max(startRow, 1L);
    const long to = std::clamp(endRow, 1L, n);
    // A start after the end searches backward: from 10 to 1 the first match is the highest row.
    const long step = from <= to ? 1 : -1;
    for (long r = from;; r += step) {
        if (findExpr_->test(*ctx_, r))
            return r;
        // Tested after the row itself, so the end row is included in both directions.
        if (r == to)
            break;
    }
    return 0;
}

Value DataStore::evaluate(const QString& expression, long row) const
{
    // Compiled anew on each call; unlike find(), nothing is kept.
    QString error;
    auto expr = Expression::compile(expression, *ctx_, &error);
    if (!expr) {
        fail(error);
        return Value();
    }
    return expr->evaluate(*ctx_, row);
}

// Tells what setItem() would store, without storing it; *out is left alone when the value is
// refused.
bool DataStore::toColumnValue(int col, const Value& in, Value* out) const
{
    const Column* c = column(col);
    Value v;
    if (!c || !convertForColumn(*c, in, &v))
        return false;
    *out = v;
    return true;
}

int DataStore::groupCalc()
{
    // A new version is enough: buildGroups() sees that it differs and works the groups out again
    // when next asked.
    touch();
    return 1;
}

size_t DataStore::memoryUsage() const
{
    size_t n = 0;
    for (const auto* buf : {&store_->primary, &store_->filter, &store_->deleted}) {
        // Counts the reserved capacity, not just the rows in use. Stores that share rows each
        // report the full amount.
        n += buf->capacity() * sizeof(Row);
        for (const Row& r : *buf)
            n += r.heapBytes();
    }
    return n;
}

}  // namespace rt::dw
