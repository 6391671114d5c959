// The collection status query over 10,000 sales in its period among 10,000
// outside it: the query sheet's period search (w_tkt_sk_ask's 时段检索 with
// the period typed in its fields: dw_1 retrieved on dw_sk_ask_dt, every
// column into the DataWindow's typed rows) and its totals line read (the
// ticket count and the nine sums, each an aggregate over the grid), against
// a raw loop on the database's own C API (bench/benchkit.h) running the same
// select with the same bound period, reading every column of every row and
// adding the nine money columns up in exact decimals (the read bound). Both
// must give the sums the database gives. On the backends of
// bench/benchkit.h; prints the ratio sheet / raw per backend; the target is
// <= 3.
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "finance/w_tkt_sk_ask.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/sql.h"

#include <array>

namespace {

constexpr int kSales = 10000;
const char kStart[] = "2024-03-01 00:00:00";
const char kEnd[] = "2024-03-31 23:59:00";

// The money columns the totals line sums, in the select's column numbers
// (0-based) and as the totals are named.
constexpr int kSums = 9;
constexpr std::array<int, kSums> kSumColumns = {11, 12, 14, 15, 16, 17, 18, 20, 24};
const char* const kSumNames[kSums] = {"sum_face_fare",    "sum_refund_back",  "sum_sale_fare",
                                      "sum_protect_fare", "sum_bouns_co",     "sum_bouns_psn",
                                      "sum_bonus_back",   "sum_receive_fare", "sum_refund_back_w"};
const char* const kSumSources[kSums] = {"face_fare", "refund_back", "sale_fare",    "protect_fare", "bouns_co",
                                        "bouns_psn", "bonus_back",  "receive_fare", "refund_back_w"};

struct Totals {
    long count = 0;
    std::array<rt::Decimal, kSums> sums{};
    bool operator==(const Totals& o) const { return count == o.count && sums == o.sums; }
};

// The sales: i in 1..20,000, the first 10,000 within March 2024, the rest in
// May; amounts with cents, a refund on every tenth and a void on every
// seventh, the states in turn.
bool fillSales(rt::Transaction& tr)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QString series = benchkit::series(tr.backend(), 1, 2 * kSales);
    const QString number = pg ? QStringLiteral("lpad((10000000 + i)::text, 8, '0')")
                              : QStringLiteral("CAST(10000000 + i AS TEXT)");
    const QString at =
        pg ? QStringLiteral("CASE WHEN i <= %1 THEN TIMESTAMP '2024-03-01 08:00:00' + (i % 600) * INTERVAL '1 hour' "
                            "ELSE TIMESTAMP '2024-05-01 08:00:00' END")
                 .arg(kSales)
           : QStringLiteral("CASE WHEN i <= %1 THEN datetime('2024-03-01 08:00:00', '+' || (i % 600) || ' hours') "
                            "ELSE '2024-05-01 08:00:00' END")
                 .arg(kSales);
    const QString insert =
        QStringLiteral(
            "INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, jpls, emp_no, co_no, "
            "dt_do, passenger, agent_rec, hd_ct_code3, face_fare, refund_back, sale_fare, protect_fare, bouns_co, "
            "bouns_psn, bonus_back, receive_fare, if_bouns_back, bouns_tl_fang, tkt_sk_status, refund_back_w) "
            "SELECT i, i, '999', %1, 'P', 'D', 2, 'E01', 'C001', %2, '张三', 'ABC123', 'PEK-SHA', "
            "1000 + (i % 97) + 0.10, CASE WHEN i % 10 = 0 THEN 500 + (i % 13) + 0.55 END, 900 + (i % 89) + 0.20, "
            "850 + (i % 83) + 0.30, (i % 7) + 0.01, (i % 5) + 0.02, (i % 3) + 0.03, (i % 2) * 900 + 0.70, "
            "CASE i % 3 WHEN 0 THEN 'Y' WHEN 1 THEN 'P' ELSE 'N' END, (i % 4) + 0.40, "
            "CASE i % 3 WHEN 0 THEN 'N' WHEN 1 THEN 'Y' ELSE 'P' END, CASE WHEN i % 7 = 0 THEN 300 + 0.15 END "
            "FROM %3")
            .arg(number, at, series);
    return tr.execute(insert) == 0 && tr.commit() == 0 && (!pg || tr.executeImmediate(QStringLiteral("ANALYZE")) == 0);
}

// The period's count and sums as the database adds them up.
std::optional<Totals> databaseTotals(rt::Transaction& tr)
{
    QStringList sums;
    for (const char* column : kSumSources)
        sums << QStringLiteral("sum(%1)").arg(QLatin1String(column));
    std::vector<rt::Value> row;
    const int code = tr.selectInto(
        QStringLiteral("SELECT count(tkt_no), %1 FROM tick_saled WHERE dt_do >= ? AND "
                       "dt_do <= ?")
            .arg(sums.join(QStringLiteral(", "))),
        {rt::Value(rt::datetime(QString::fromLatin1(kStart))), rt::Value(rt::datetime(QString::fromLatin1(kEnd)))},
        row);
    tr.rollback();
    if (code != 0 || row.size() != kSums + 1)
        return std::nullopt;
    Totals t;
    t.count = long(row[0].toLong());
    for (int k = 0; k < kSums; ++k)
        t.sums[size_t(k)] = row[size_t(k) + 1].toDecimal();
    return t;
}

const char kSelect[] =
    "SELECT tick_saled.flow_id, tick_saled.tkt_id, tick_saled.emp_no, tick_saled.co_no, tick_saled.air_code3, "
    "tick_saled.tkt_no, tick_saled.tkt_type, tick_saled.tkt_i_d, tick_saled.jpls, tick_saled.agent_rec, "
    "tick_saled.passenger, tick_saled.face_fare, tick_saled.refund_back, tick_saled.dt_do, tick_saled.sale_fare, "
    "tick_saled.protect_fare, tick_saled.bouns_co, tick_saled.bouns_psn, tick_saled.bonus_back, "
    "tick_saled.hd_ct_code3, tick_saled.receive_fare, tick_saled.if_bouns_back, tick_saled.bouns_tl_fang, "
    "tick_saled.tkt_sk_status, tick_saled.refund_back_w FROM tick_saled WHERE tick_saled.dt_do >= %1 AND "
    "tick_saled.dt_do <= %2 ORDER BY tick_saled.air_code3, tick_saled.tkt_no, tick_saled.flow_id";
constexpr int kColumns = 25;
// Per select column: 'i' integer, 'd' amount, 't' text; and the total an
// amount goes to (-1: none).
constexpr char kKinds[kColumns + 1] = "iittttttittddtdddddtdtdtd";
constexpr std::array<int, kColumns> skAskSumOf()
{
    std::array<int, kColumns> of{};
    of.fill(-1);
    for (int k = 0; k < kSums; ++k)
        of[size_t(kSumColumns[size_t(k)])] = k;
    return of;
}
constexpr std::array<int, kColumns> kSumOf = skAskSumOf();

// Every cell of every row as the driver gives it (integers as integers,
// amounts as exact decimals, the rest as text), the nine money columns
// added up and the ticket numbers counted. Rows read, -1 on an error.
long rawRead(rt::Transaction& tr, Totals& t)
{
    std::vector<qint64> integers;
    std::vector<rt::Decimal> amounts;
    std::vector<QString> texts;
    integers.reserve(size_t(kSales) * 3);
    amounts.reserve(size_t(kSales) * 10);
    texts.reserve(size_t(kSales) * 12);
    t = Totals{};
    auto add = [&](int c, const rt::Decimal& d) {
        amounts.push_back(d);
        if (const int k = kSumOf[size_t(c)]; k >= 0)
            t.sums[size_t(k)] += d;
    };
    const QByteArray sql = QByteArray(kSelect).replace("%1", "?").replace("%2", "?");
    const std::vector<QByteArray> params = {QByteArray::fromRawData(kStart, sizeof kStart - 1),
                                            QByteArray::fromRawData(kEnd, sizeof kEnd - 1)};
    return benchkit::readRows(
        tr, sql, params,
        [&](sqlite3_stmt* stmt) {
            for (int c = 0; c < kColumns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                    continue;
                if (kKinds[c] == 'i') {
                    integers.push_back(sqlite3_column_int64(stmt, c));
                } else if (kKinds[c] == 'd') {
                    add(c, benchkit::liteDecimal(stmt, c));
                } else {
                    texts.push_back(benchkit::liteText(stmt, c));
                    if (c == 5)
                        ++t.count;
                }
            }
        },
        [&](PGresult* res, int r) {
            for (int c = 0; c < kColumns; ++c) {
                if (PQgetisnull(res, r, c))
                    continue;
                const char* v = PQgetvalue(res, r, c);
                const int n = PQgetlength(res, r, c);
                if (kKinds[c] == 'i') {
                    integers.push_back(benchkit::textInteger(v, n));
                } else if (kKinds[c] == 'd') {
                    add(c, rt::Decimal::parse(std::string_view(v, size_t(n))).value_or(rt::Decimal()));
                } else {
                    texts.push_back(QString::fromUtf8(v, n));
                    if (c == 5)
                        ++t.count;
                }
            }
        });
}

// The sheet's search as 时段检索 runs it, then its totals line read.
long sheetRead(w_tkt_sk_ask& w, Totals& t)
{
    w.cb_time_clicked();
    t = Totals{};
    t.count = long(w.dw_1->getItem(1, QStringLiteral("count_tkt_no")).toLong());
    for (int k = 0; k < kSums; ++k)
        t.sums[size_t(k)] = w.dw_1->getItem(1, QString::fromLatin1(kSumNames[k])).toDecimal();
    return w.dw_1->rowCount();
}

std::optional<double> query(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend, bool bySheet)
{
    std::optional<Totals> expected;
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend, [&](n_tr& db) {
        return fillSales(db) && (expected = databaseTotals(db)) && expected->count == kSales;
    });
    if (!tr)
        return std::nullopt;
    using Sheet = stockbench::OpenSheet<w_tkt_sk_ask>;
    const std::optional<double> seconds = stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) -> std::optional<double> {
            w.sheet().em_s->setText(QStringLiteral("2024/03/01 00:00"));
            w.sheet().em_e->setText(QStringLiteral("2024/03/31 23:59"));
            benchkit::Stopwatch watch;
            bool ok = true;
            for (auto _ : state) {
                Totals got;
                watch.start();
                const long rows = bySheet ? sheetRead(w.sheet(), got) : rawRead(*tr, got);
                watch.stop();
                if (rows != kSales || !(got == *expected)) {
                    ok = false;
                    break;
                }
            }
            return stockbench::outcome(state, ok, watch, QStringLiteral("the rows or totals are not the period's: "),
                                       *tr);
        },
        QStringLiteral("w_tkt_sk_ask"));
    stockbench::setRate(state, "sales/s", kSales);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) { return stockbench::runSheetPair(argc, argv, "collection_query", 3.0, query); }
