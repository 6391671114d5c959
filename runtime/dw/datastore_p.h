// Private parts of the DataStore shared by its implementation files: the
// expression context over the primary buffer and the helpers of Describe,
// Modify and the SQL engine. Private to the runtime (rt::dw::internal,
// hidden: exported by no library).
#pragma once

#include "runtime/dw/datastore.h"

#include <optional>
#include <vector>

#pragma GCC visibility push(hidden)

namespace rt::dw::internal {

// The decimal with exactly `scale` places: rounded half away from zero, or
// padded with zeros; nothing when padding leaves the coefficient's range.
std::optional<Decimal> withScale(const Decimal& d, int scale);

// Whether a number fits a decimal column of `places` places (-1: the number
// as it stands) and `wholeDigits` digits before the point (-1: any), as the
// column keeps it (rounded to its places). A text is read as a number;
// anything that is no number passes here, for the conversion to refuse.
bool decimalFits(const Value& v, int places, int wholeDigits);
// Whether a typed text holds no more places than a decimal column of
// `places` places (-1: any) keeps without rounding: "1200.0099" does not
// fit two places, "1200.0100" does. Anything but a text read as a number
// passes here.
bool carriesPlaces(const Value& v, int places);

// Whether a text fits a text column `width` characters wide (see "Texts
// that fit" in datastore.h; 0: no width): Nul for a text holding a NUL or
// half a surrogate pair, TooLong for one of more characters
// (rt::characterCount) than the width.
DataStore::Fit textFit(QStringView text, int width);

// The expression context of a DataStore: columns 1..n, then the computed
// fields; rows of the primary buffer; groups by the definition's groups.
// Hidden itself: a public header names it (before the pragma above).
class [[gnu::visibility("hidden")]] DataStoreContext : public ExpressionContext {
public:
    explicit DataStoreContext(const DataStore* ds);

    int columnIndex(const QString& name) const override;
    int columnCount() const override;
    Value itemValue(int column, long row) const override;
    long rowCount() const override;
    long currentRow() const override;
    QString describe(const QString& property) const override;
    int groupLevels() const override;
    std::pair<long, long> groupRange(int level, long row) const override;
    std::pair<long, long> pageRange(long row) const override;
    long pageOf(long row) const override;
    long pageCount() const override;
    quint64 dataVersion() const override;

    long groupCount(int level) const;

private:
    void buildGroups() const;
    const DataStore* ds_;
    mutable quint64 groupVersion_ = 0;
    mutable std::vector<std::vector<long>> groupStarts_;   // per level: first rows
};

// A context that shows a candidate value in one cell (validation rules).
class CandidateContext : public ExpressionContext {
public:
    CandidateContext(const ExpressionContext& base, int column, long row, const Value& candidate)
        : base_(base), column_(column), row_(row), candidate_(candidate) {}

    int columnIndex(const QString& name) const override { return base_.columnIndex(name); }
    int columnCount() const override { return base_.columnCount(); }
    Value itemValue(int column, long row) const override;
    long rowCount() const override { return base_.rowCount(); }
    long currentRow() const override { return base_.currentRow(); }
    QString describe(const QString& property) const override { return base_.describe(property); }
    int groupLevels() const override { return base_.groupLevels(); }
    std::pair<long, long> groupRange(int level, long row) const override { return base_.groupRange(level, row); }
    std::pair<long, long> pageRange(long row) const override { return base_.pageRange(row); }
    long pageOf(long row) const override { return base_.pageOf(row); }
    long pageCount() const override { return base_.pageCount(); }

private:
    const ExpressionContext& base_;
    int column_;
    long row_;
    Value candidate_;
};

// Describe text of a value as the DataWindow answers it (no format).
QString describeValueText(const Value& v);

}  // namespace rt::dw::internal

#pragma GCC visibility pop
