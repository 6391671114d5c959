/*
 * Fills one sub-range of ticket numbers in a settlement grid, driven by a spec of texts, callbacks
 * and column writes, and touches nothing but the grid. Control runs from the range check through
 * the message boxes to reading the amounts, planning the writes and walking the matching rows, so
 * a refusal or cancel returns before any cell is set. Rows are found through a temporary index
 * ordered by number text, which works because its keys are digits of one width. The button wrapper
 * runs the fill and then acts on how it ended.
 */
#include "finance/settlefill.h"

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework/base/qarn_base.h"
#include "runtime/decimal.h"
#include "runtime/dw/datastore.h"
#include "runtime/strings.h"
#include "sharedkit/ticketrange.h"

#include <limits>
#include <map>

namespace finance {

namespace {

const QString kFillError = QStringLiteral("错误信息");
const QString kFillNotice = QStringLiteral("提示信息");

// Accepts ASCII 0 to 9 only, so full-width digits fail. An empty text passes; the index's width
// test is what rejects it there.
bool settleFillDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// One row of the grid holding a number under the fill's code.
struct SettleFillRow {
    // Counts from 1 within its own buffer, so the same number can name one shown row and a
    // different filtered row.
    long row = 0;
    bool filtered = false;
};

// The grid's rows of one code and one number width, by number: the shown
// rows first (the first of a number wins, as a search from row 1 finds it),
// then the filtered ones for numbers no shown row holds.
std::map<QString, SettleFillRow> settleFillIndex(const rt::dw::DataStore& grid, const QString& code, int width)
{
    std::map<QString, SettleFillRow> index;
    const int codeCol = grid.columnIndex(QStringLiteral("air_code3"));
    const int noCol = grid.columnIndex(QStringLiteral("tkt_no"));
    // Without either column the index is empty, and the fill then ends as Done with no row
    // written.
    if (codeCol <= 0 || noCol <= 0)
        return index;
    const auto add = [&](rt::dw::Buffer buffer, bool filtered) {
        const long n = grid.rowCount(buffer);
        for (long r = 1; r <= n; ++r) {
            if (grid.getItemString(r, codeCol, buffer) != code)
                continue;
            QString no = grid.getItemString(r, noCol, buffer);
            // Equal width and plain digits make text order the same as number order, which the
            // range walk relies on.
            if (no.size() != width || !settleFillDigits(no))
                continue;
            // emplace leaves an existing key alone, so duplicates keep their first row and a shown
            // row beats a filtered one. This depends on Primary being added before Filter.
            index.emplace(std::move(no), SettleFillRow{r, filtered});
        }
    };
    add(rt::dw::Buffer::Primary, false);
    add(rt::dw::Buffer::Filter, true);
    return index;
}

bool settleFillZero(const rt::Value& v) { return v.isNull() || v.toDecimal().isZero(); }

}  // namespace

QString fin_settle_fill_range_fault(const QString& start, const QString& end, const QString& retrievedStart,
                                    const QString& retrievedEnd)
{
    // The largest possible limit is passed because the width of the range costs nothing here: only
    // numbers present in the grid are visited.
    switch (sk_check_ticket_range(start, end, nullptr, std::numeric_limits<qint64>::max())) {
    case TicketRangeFault::TooShort: return QStringLiteral("成批填入票号至少八位！！");
    case TicketRangeFault::NotDigits: return QStringLiteral("成批填入票号只能由数字组成！！");
    case TicketRangeFault::LengthsDiffer: return QStringLiteral("成批填入开始票号与结束票号位数必须相符！！");
    case TicketRangeFault::StartAfterEnd: return QStringLiteral("成批填入开始票号必须小于等于结束票号！！");
    case TicketRangeFault::TooLarge:
    case TicketRangeFault::None: break;
    }
    // Must come before the text comparison below, which is numeric only at equal length:
    // "100000000" sorts before "99999999" as text.
    if (start.size() != retrievedStart.size())
        return QStringLiteral("成批填入票号位数不等于检索票号！！");
    if (start < retrievedStart || end > retrievedEnd)
        return QStringLiteral("成批填入票号不在检索票号范围内！！");
    return QString();
}

SettleFillEnd fin_settle_fill(const SettleFillSpec& spec)
{
    qarn_base* asker = spec.asker;
    if (!asker || !spec.grid || !spec.grid->dataStore())
        return SettleFillEnd::Refused;

    // 1. Checks.
    QString fault = fin_settle_fill_range_fault(spec.start, spec.end, spec.retrievedStart, spec.retrievedEnd);
    if (fault.isEmpty() && spec.priceEmpty)
        fault = spec.emptyPriceText;
    if (!fault.isEmpty()) {
        asker->of_messagebox(kFillError, fault);
        return SettleFillEnd::Refused;
    }

    // 2. The question.
    const QString question = spec.confirmFirstLine + QStringLiteral("票号起止：\r\n") + spec.code + QLatin1Char('-')
                             + spec.start + QStringLiteral(" -- ") + spec.end + QStringLiteral("\r\n是否确定填入？");
    if (asker->of_messagebox(kFillNotice, question, rt::Icon::Question, rt::Button::OKCancel, 2) == 2)
        return SettleFillEnd::Cancelled;

    // 3. The amounts, read now; a missing or zero one is 0 and asked about.
    std::vector<rt::Value> amounts = spec.readAmounts ? spec.readAmounts() : std::vector<rt::Value>{};
    // Gives exactly one entry per question, so the loop can index amounts safely whatever
    // readAmounts returned.
    amounts.resize(spec.questions.size());
    std::vector<bool> on(spec.questions.size(), true);
    for (size_t k = 0; k < spec.questions.size(); ++k) {
        if (!settleFillZero(amounts[k]))
            continue;
        // The zero is stored before asking, so plan receives 0 rather than null whichever answer
        // is given. A No only clears the gate.
        amounts[k] = rt::Value(rt::Decimal(0));
        if (asker->of_messagebox(kFillNotice, spec.questions[k], rt::Icon::Question, rt::Button::YesNo, 2) == 2)
            on[k] = false;
    }

    // The writes of a found row, their columns resolved once.
    struct Resolved {
        int col;
        const SettleFillWrite* write;
    };
    // Resolved keeps pointers into this vector, so it must stay alive and unchanged until the last
    // row is written.
    const std::vector<SettleFillWrite> writes = spec.plan ? spec.plan(amounts) : std::vector<SettleFillWrite>{};
    rt::dw::DataStore& grid = *spec.grid->dataStore();
    std::vector<Resolved> resolved;
    for (const SettleFillWrite& w : writes) {
        // With two questions and the second answered No, writes with gate 1 are dropped, while
        // gates 0 and -1 stay. A gate beyond the questions is dropped too.
        if (w.gate >= 0 && (size_t(w.gate) >= on.size() || !on[size_t(w.gate)]))
            continue;
        const int col = grid.columnIndex(w.column);
        if (col > 0)
            resolved.push_back({col, &w});
    }

    // 4. The rows, in number order.
    const std::map<QString, SettleFillRow> index = settleFillIndex(grid, spec.code, int(spec.start.size()));
    // For 00000100 to 00000105 over a grid holding 00000099, 00000102 and 00000107, the walk
    // starts at 00000102, writes it and stops at 00000107.
    for (auto it = index.lower_bound(spec.start); it != index.end() && it->first <= spec.end; ++it) {
        const SettleFillRow& found = it->second;
        if (found.filtered) {
            asker->of_messagebox(kFillError, QStringLiteral("票号") + spec.code + QLatin1Char('-') + it->first
                                                 + QStringLiteral("\r\n被过滤掉，请先去掉过滤？"));
            return SettleFillEnd::Filtered;
        }
        for (const Resolved& r : resolved) {
            // Tested just before its own write, after the earlier writes of this row and their
            // then steps have run.
            if (r.write->when && !r.write->when(found.row))
                continue;
            grid.setItem(found.row, r.col, r.write->value);
            if (r.write->then)
                r.write->then(found.row);
        }
    }
    return SettleFillEnd::Done;
}

SettleFillSpec fin_settle_fill_range(qarn_base* asker, u_dw* grid, const QString& code, const QString& retrievedStart,
                                     const QString& retrievedEnd, const QString& startText, const QString& endText)
{
    // The caller still has to set the price state, texts, questions, readAmounts and plan. Without
    // a plan nothing is written.
    SettleFillSpec spec;
    spec.asker = asker;
    spec.grid = grid;
    spec.code = code;
    spec.retrievedStart = retrievedStart;
    spec.retrievedEnd = retrievedEnd;
    spec.start = rt::trim(startText);
    spec.end = rt::trim(endText);
    return spec;
}

SettleFillEnd fin_settle_fill_button(const SettleFillSpec& spec, u_cb* fill, u_cb* save)
{
    const SettleFillEnd end = fin_settle_fill(spec);
    // Any other ending leaves both buttons as they were.
    if (end == SettleFillEnd::Done) {
        fill->setEnabled(false);
        save->setEnabled(true);
    }
    return end;
}

}  // namespace finance
