// The blank-void report over a stock history of 10,000 "BW" entries in its
// period among 40,000 entries of other kinds or dates: the report sheet's
// listing (w_tkt_blank_waste_rp's dw_1 retrieved with the period, every
// column into the DataWindow's typed rows) against a raw loop on the
// database's own C API (bench/benchkit.h) running the same select with the
// same bound period and reading every column of every row (the read bound).
// On the backends of bench/benchkit.h. Prints the ratio sheet / raw per
// backend; the target is <= 3.
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "finance/w_tkt_blank_waste_rp.h"

namespace {

constexpr int kEntries = 10000;
const char kStart[] = "2024-03-01 00:00:00";
const char kEnd[] = "2024-03-31 23:59:59";

// The history: per ticket i (1..10,000) a "BW" entry inside the period, an
// "FW" entry inside it, an "INPUT" entry before it and a "BW" entry after it.
bool fillHistory(rt::Transaction& tr)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QString series = benchkit::series(tr.backend(), 1, kEntries);
    const QString number = pg ? QStringLiteral("lpad((10000000 + i)::text, 10, '0')")
                              : QStringLiteral("CAST(10000000 + i AS TEXT)");
    const QString at = pg ? QStringLiteral("(TIMESTAMP '2024-03-01 08:00:00' + (i % 600) * INTERVAL '1 hour')")
                          : QStringLiteral("datetime('2024-03-01 08:00:00', '+' || (i % 600) || ' hours')");
    const struct {
        int sub;
        const char* type;
        QString when;
    } kinds[] = {
        {1, "INPUT", QStringLiteral("'2024-01-15 09:00:00'")},
        {2, "BW", at},
        {3, "FW", at},
        {4, "BW", QStringLiteral("'2024-04-02 09:00:00'")},
    };
    for (const auto& k : kinds) {
        const QString insert =
            QStringLiteral(
                "INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log, tkt_live_cmt, "
                "dt_tkt_waste, flow_id, dept_code, co_no, co_no_take, dt_input, tkt_no, jpls, tkt_i_d, tkt_type, "
                "if_valid, tkt_status, cplb, origin_type, air_code3, tkt_waste_fare, tkt_material_fare, "
                "if_settle_air, if_settle_take, dt_take, tkt_comment, air_code2) "
                "SELECT i, %1, '%2', 'E01', %3, '印错作废', %3, NULL, 'D01', 'C001', 'C002', '2024-01-15 09:00:00', "
                "%4, 2, 'D', 'P', 'Y', 'K', 'S', 'A', '999', 10.50, 2.25, 'N', 'N', NULL, '库存', 'CA' FROM %5")
                .arg(k.sub)
                .arg(QLatin1String(k.type), k.when, number, series);
        if (tr.execute(insert) != 0)
            return false;
    }
    return tr.commit() == 0 && (!pg || tr.executeImmediate(QStringLiteral("ANALYZE")) == 0);
}

const char kSelect[] =
    "SELECT tkt_id, tkt_sub_id, tkt_sub_type, tkt_live_cmt, dt_tkt_waste, flow_id, emp_no, emp_no_bedone, "
    "dept_code, co_no, co_no_take, dt_input, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, "
    "origin_type, air_code3, tkt_waste_fare, tkt_material_fare, if_settle_air, if_settle_take, dt_take, "
    "tkt_comment, air_code2 FROM tkt_status_log WHERE tkt_sub_type = 'BW' AND dt_tkt_waste >= %1 AND "
    "dt_tkt_waste <= %2";

// Every cell of every row, as the driver gives it: integers as integers,
// the rest as text. Answers the rows read, -1 on an error.
long rawRead(rt::Transaction& tr)
{
    std::vector<qint64> integers;
    std::vector<QString> texts;
    integers.reserve(size_t(kEntries) * 4);
    texts.reserve(size_t(kEntries) * 24);
    const QByteArray sql = QByteArray(kSelect).replace("%1", "?").replace("%2", "?");
    const std::vector<QByteArray> params = {QByteArray::fromRawData(kStart, sizeof kStart - 1),
                                            QByteArray::fromRawData(kEnd, sizeof kEnd - 1)};
    return benchkit::readRows(
        tr, sql, params,
        [&](sqlite3_stmt* stmt) {
            for (int c = 0; c < 28; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                    integers.push_back(sqlite3_column_int64(stmt, c));
                else
                    texts.push_back(benchkit::liteText(stmt, c));
            }
        },
        [&](PGresult* res, int r) {
            for (int c = 0; c < 28; ++c) {
                const char* v = PQgetvalue(res, r, c);
                if (c == 0 || c == 1 || c == 5 || c == 13)
                    integers.push_back(benchkit::textInteger(v, PQgetlength(res, r, c)));
                else
                    texts.push_back(QString::fromUtf8(v, PQgetlength(res, r, c)));
            }
        });
}

std::optional<double> listing(benchmark::State& state, benchkit::Databases& databases, rt::Backend backend,
                              bool bySheet)
{
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, databases, backend, fillHistory);
    if (!tr)
        return std::nullopt;
    using Sheet = stockbench::OpenSheet<w_tkt_blank_waste_rp>;
    const std::optional<double> seconds = stockbench::withSheet<Sheet>(
        state, *tr,
        [&](Sheet& w) -> std::optional<double> {
            const QDateTime start = QDateTime::fromString(QString::fromLatin1(kStart), "yyyy-MM-dd hh:mm:ss");
            const QDateTime end = QDateTime::fromString(QString::fromLatin1(kEnd), "yyyy-MM-dd hh:mm:ss");
            benchkit::Stopwatch watch;
            bool ok = true;
            for (auto _ : state) {
                watch.start();
                const long rows = bySheet ? w.sheet().dw_1->of_retrieve(rt::Value(start), rt::Value(end))
                                          : rawRead(*tr);
                watch.stop();
                if (rows != kEntries) {
                    ok = false;
                    break;
                }
            }
            return stockbench::outcome(state, ok, watch, QStringLiteral("the listing is not the period's: "), *tr);
        },
        QStringLiteral("w_tkt_blank_waste_rp"));
    stockbench::setRate(state, "entries/s", kEntries);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) { return stockbench::runSheetPair(argc, argv, "blank_voids", 3.0, listing); }
