// The consumption of one company: 100,000 sales of C001 in the period among
// 60,000 sales of other companies or other dates. The consumption sheet's
// report (w_cust_consume's dw_1 retrieved for the company and the period,
// every column into the DataWindow's typed rows, then the totals line's
// count and eight exact sums read) against a raw loop on the database's own
// C API (bench/benchkit.h) running the same select with the same bound
// values, reading every column of every row into typed vectors (integers,
// text, exact decimals, date-times as milliseconds, as bench/dw_engine.cpp
// does) and adding up the same eight amounts as exact decimals (the read
// bound). On the backends of bench/benchkit.h. Prints the ratio
// sheet / raw per backend; the target is <= 3.
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "customers/w_cust_consume.h"
#include "runtime/decimal.h"
#include "runtime/sql.h"

#include <array>
#include <charconv>

namespace {

constexpr int kSales = 100000;
const char kCompany[] = "C001";
const char kStart[] = "2024-03-01 00:00:00";
const char kEnd[] = "2024-03-31 23:59:59";

// The sales: per i (1..100,000) one of C001 inside the period; per i up to
// 50,000 one of C002 inside it; per i up to 10,000 one of C001 after it.
bool fillSales(rt::Transaction& tr)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const auto series = [&tr](int n) { return benchkit::series(tr.backend(), 1, n); };
    const QString number = pg ? QStringLiteral("lpad((10000000 + i)::text, 10, '0')")
                              : QStringLiteral("CAST(10000000 + i AS TEXT)");
    const QString inPeriod = pg ? QStringLiteral("(TIMESTAMP '2024-03-01 08:00:00' + (i % 600) * INTERVAL '1 hour')")
                                : QStringLiteral("datetime('2024-03-01 08:00:00', '+' || (i % 600) || ' hours')");
    const QString money = pg ? QStringLiteral("CAST((i % 100000) AS numeric(15,2)) / 100 + %1")
                             : QStringLiteral("round((i % 100000) / 100.0 + %1, 2)");
    const struct {
        int offset;
        const char* company;
        int count;
        QString when;
    } batches[] = {
        {0, "C001", kSales, inPeriod},
        {kSales, "C002", 50000, inPeriod},
        {kSales + 50000, "C001", 10000, QStringLiteral("'2024-04-02 09:00:00'")},
    };
    for (const auto& b : batches) {
        const QString insert =
            QStringLiteral(
                "INSERT INTO tick_saled (flow_id, tkt_id, emp_no, co_no, air_code3, tkt_no, tkt_type, tkt_i_d, jpls, "
                "agent_rec, passenger, face_fare, refund_back, dt_do, sale_fare, protect_fare, bouns_co, bouns_psn, "
                "bonus_back, hd_ct_code3, receive_fare, if_bouns_back, bouns_tl_fang, refund_back_w) "
                "SELECT i + %1, i + %1, 'E01', '%2', '999', %3, 'B', 'D', 2, 'ABC123', 'ZHANG/SAN', %4, %5, %6, "
                "%7, %8, %9, %10, %11, 'PEK-SHA', %12, 'P', %13, %14 FROM %15")
                .arg(b.offset)
                .arg(QLatin1String(b.company), number, money.arg(1000), money.arg(0), b.when, money.arg(900),
                     money.arg(850), money.arg(10))
                .arg(money.arg(5), money.arg(3), money.arg(900), money.arg(2), money.arg(0), series(b.count));
        if (tr.execute(insert) != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(tr.sqlErrText()));
            return false;
        }
    }
    return tr.commit() == 0 && (!pg || tr.executeImmediate(QStringLiteral("ANALYZE")) == 0);
}

const char kSelect[] =
    "SELECT tick_saled.flow_id, tick_saled.tkt_id, tick_saled.emp_no, tick_saled.co_no, tick_saled.air_code3, "
    "tick_saled.tkt_no, tick_saled.tkt_type, tick_saled.tkt_i_d, tick_saled.jpls, tick_saled.agent_rec, "
    "tick_saled.passenger, tick_saled.face_fare, tick_saled.refund_back, tick_saled.dt_do, tick_saled.sale_fare, "
    "tick_saled.protect_fare, tick_saled.bouns_co, tick_saled.bouns_psn, tick_saled.bonus_back, "
    "tick_saled.hd_ct_code3, tick_saled.receive_fare, tick_saled.if_bouns_back, tick_saled.bouns_tl_fang, "
    "tick_saled.refund_back_w FROM tick_saled WHERE tick_saled.co_no = %1 AND tick_saled.dt_do >= %2 AND "
    "tick_saled.dt_do <= %3 ORDER BY tick_saled.air_code3, tick_saled.tkt_no";

// Column kinds of the select, in order.
enum class Kind { Integer, Text, Money, Stamp };
constexpr std::array<Kind, 24> kKinds = {
    Kind::Integer, Kind::Integer, Kind::Text,  Kind::Text,  Kind::Text,  Kind::Text,  Kind::Text,  Kind::Text,
    Kind::Integer, Kind::Text,    Kind::Text,  Kind::Money, Kind::Money, Kind::Stamp, Kind::Money, Kind::Money,
    Kind::Money,   Kind::Money,   Kind::Money, Kind::Text,  Kind::Money, Kind::Text,  Kind::Money, Kind::Money};
// The columns the totals line adds up: refund_back, refund_back_w,
// sale_fare, protect_fare, bouns_co, bouns_psn, bonus_back, face_fare.
constexpr std::array<int, 8> kSummed = {12, 23, 14, 15, 16, 17, 18, 11};

// What the raw side keeps: the typed cells and the totals.
struct ConsumeRows {
    std::vector<qint64> integers;
    std::vector<QString> texts;
    std::vector<rt::Decimal> money;
    std::vector<qint64> stamps;
    std::array<rt::Decimal, 8> sums{};
    long counted = 0;
};

// Every cell of every row into the vectors, the eight amounts summed and
// the ticket numbers counted. Answers the rows read, -1 on an error.
long rawConsume(rt::Transaction& tr, ConsumeRows& out)
{
    out = ConsumeRows{};
    out.integers.reserve(size_t(kSales) * 3);
    out.texts.reserve(size_t(kSales) * 10);
    out.money.reserve(size_t(kSales) * 10);
    out.stamps.reserve(size_t(kSales));
    const auto sum = [&out] {
        // The row's amounts were pushed last, in select order.
        const size_t base = out.money.size() - 10;
        constexpr std::array<int, 24> slot = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,
                                              1,  -1, 2,  3,  4,  5,  6,  -1, 7,  -1, 8,  9};
        for (size_t k = 0; k < kSummed.size(); ++k)
            out.sums[k] += out.money[base + size_t(slot[size_t(kSummed[k])])];
    };
    const QByteArray sql = QByteArray(kSelect).replace("%1", "?").replace("%2", "?").replace("%3", "?");
    const std::vector<QByteArray> params = {QByteArray::fromRawData(kCompany, sizeof kCompany - 1),
                                            QByteArray::fromRawData(kStart, sizeof kStart - 1),
                                            QByteArray::fromRawData(kEnd, sizeof kEnd - 1)};
    return benchkit::readRows(
        tr, sql, params,
        [&](sqlite3_stmt* stmt) {
            for (int c = 0; c < int(kKinds.size()); ++c) {
                switch (kKinds[size_t(c)]) {
                case Kind::Integer: out.integers.push_back(sqlite3_column_int64(stmt, c)); break;
                case Kind::Text: out.texts.push_back(benchkit::liteText(stmt, c)); break;
                case Kind::Money: out.money.push_back(benchkit::liteDecimal(stmt, c)); break;
                case Kind::Stamp: out.stamps.push_back(benchkit::stampMs(benchkit::liteView(stmt, c))); break;
                }
            }
            sum();
            if (sqlite3_column_type(stmt, 5) != SQLITE_NULL)
                ++out.counted;
        },
        [&](PGresult* res, int r) {
            for (int c = 0; c < int(kKinds.size()); ++c) {
                const char* v = PQgetvalue(res, r, c);
                const int n = PQgetlength(res, r, c);
                switch (kKinds[size_t(c)]) {
                case Kind::Integer: out.integers.push_back(benchkit::textInteger(v, n)); break;
                case Kind::Text: out.texts.push_back(QString::fromUtf8(v, n)); break;
                case Kind::Money: out.money.push_back(*rt::Decimal::parse(std::string_view(v, size_t(n)))); break;
                case Kind::Stamp: out.stamps.push_back(benchkit::stampMs({v, size_t(n)})); break;
                }
            }
            sum();
            if (!PQgetisnull(res, r, 5))
                ++out.counted;
        });
}

// The sheet's report: the retrieval for the company and the period, then
// the totals line's values.
long sheetConsume(w_cust_consume& w, ConsumeRows& out)
{
    out = ConsumeRows{};
    if (w.ue_fill_dw_co(rt::Value(QString::fromLatin1(kCompany))) != 0)
        return -1;
    static const char* const kTotals[] = {"sum_refund_back", "sum_refund_back_w", "sum_sale_fare",  "sum_protect_fare",
                                          "sum_bouns_co",    "sum_bouns_psn",     "sum_bonus_back", "sum_face_fare"};
    for (size_t k = 0; k < out.sums.size(); ++k)
        out.sums[k] = w.dw_1->getItemDecimal(1, QString::fromLatin1(kTotals[k]));
    out.counted = long(w.dw_1->getItemNumber(1, QStringLiteral("count_tkt_no")));
    return w.dw_1->rowCount();
}

std::optional<double> consumption(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                                  bool bySheet)
{
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend, fillSales);
    if (!tr)
        return std::nullopt;
    // The sheet with gnv_app's date service on (as the application's
    // start-up leaves it), the period typed in.
    using Sheet = stockbench::OpenSheet<w_cust_consume>;
    const std::optional<double> seconds = stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) -> std::optional<double> {
            w.sheet().em_s->setText(QString::fromLatin1(kStart).left(10));
            w.sheet().em_e->setText(QString::fromLatin1(kEnd).left(10));
            // The raw loop's totals, once, for the sheet's to be checked against.
            ConsumeRows expected;
            const bool prepared = rawConsume(*tr, expected) == kSales;
            benchkit::Stopwatch watch;
            bool ok = prepared;
            ConsumeRows got;
            for (auto _ : state) {
                if (!ok)
                    break;
                watch.start();
                const long rows = bySheet ? sheetConsume(w.sheet(), got) : rawConsume(*tr, got);
                watch.stop();
                ok = rows == kSales && got.counted == expected.counted && got.sums == expected.sums;
            }
            return stockbench::outcome(state, ok, watch, QStringLiteral("the report is not the company's: "), *tr);
        },
        QStringLiteral("w_cust_consume"), true);
    stockbench::setRate(state, "sales/s", kSales);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) { return stockbench::runSheetPair(argc, argv, "consumption", 3.0, consumption); }
