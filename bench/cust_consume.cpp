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
    const auto series = [pg](int n) {
        return pg ? QStringLiteral("generate_series(1, %1) AS n(i)").arg(n)
                  : QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < %1) SELECT i FROM n) AS n")
                        .arg(n);
    };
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

qint64 consumeMs(std::string_view text)
{
    qint64 day = 0;
    int ms = 0;
    rt::sql::readDateTime(text, &day, &ms);
    return day * 86400000 + ms;
}

// Every cell of every row into the vectors, the eight amounts summed and
// the ticket numbers counted. Answers the rows read, -1 on an error.
long rawConsume(rt::Transaction& tr, ConsumeRows& out)
{
    out = ConsumeRows{};
    out.integers.reserve(size_t(kSales) * 3);
    out.texts.reserve(size_t(kSales) * 10);
    out.money.reserve(size_t(kSales) * 10);
    out.stamps.reserve(size_t(kSales));
    long rows = 0;
    const auto sum = [&out] {
        // The row's amounts were pushed last, in select order.
        const size_t base = out.money.size() - 10;
        constexpr std::array<int, 24> slot = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,
                                              1,  -1, 2,  3,  4,  5,  6,  -1, 7,  -1, 8,  9};
        for (size_t k = 0; k < kSummed.size(); ++k)
            out.sums[k] += out.money[base + size_t(slot[size_t(kSummed[k])])];
    };
    if (tr.backend() == rt::Backend::SQLite) {
        sqlite3* conn = benchkit::sqliteOf(tr);
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QByteArray(kSelect).replace("%1", "?").replace("%2", "?").replace("%3", "?");
        if (sqlite3_prepare_v2(conn, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return -1;
        sqlite3_bind_text(stmt, 1, kCompany, -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, kStart, -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, kEnd, -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < int(kKinds.size()); ++c) {
                switch (kKinds[size_t(c)]) {
                case Kind::Integer: out.integers.push_back(sqlite3_column_int64(stmt, c)); break;
                case Kind::Text:
                    out.texts.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                          sqlite3_column_bytes(stmt, c)));
                    break;
                case Kind::Money:
                    out.money.push_back(sqlite3_column_type(stmt, c) == SQLITE_INTEGER
                                            ? rt::Decimal(static_cast<long long>(sqlite3_column_int64(stmt, c)))
                                            : rt::sql::decimalOfReal(sqlite3_column_double(stmt, c)));
                    break;
                case Kind::Stamp:
                    out.stamps.push_back(consumeMs({reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                    size_t(sqlite3_column_bytes(stmt, c))}));
                    break;
                }
            }
            sum();
            if (sqlite3_column_type(stmt, 5) != SQLITE_NULL)
                ++out.counted;
            ++rows;
        }
        sqlite3_finalize(stmt);
        return rows;
    }
    PGconn* conn = benchkit::pgOf(tr);
    const QByteArray sql = QByteArray(kSelect).replace("%1", "$1").replace("%2", "$2").replace("%3", "$3");
    const char* params[] = {kCompany, kStart, kEnd};
    PGresult* res = PQexecParams(conn, sql.constData(), 3, nullptr, params, nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        PQclear(res);
        return -1;
    }
    rows = PQntuples(res);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < int(kKinds.size()); ++c) {
            const char* v = PQgetvalue(res, r, c);
            const int n = PQgetlength(res, r, c);
            switch (kKinds[size_t(c)]) {
            case Kind::Integer: {
                qint64 i = 0;
                std::from_chars(v, v + n, i);
                out.integers.push_back(i);
                break;
            }
            case Kind::Text: out.texts.push_back(QString::fromUtf8(v, n)); break;
            case Kind::Money: out.money.push_back(*rt::Decimal::parse(std::string_view(v, size_t(n)))); break;
            case Kind::Stamp: out.stamps.push_back(consumeMs({v, size_t(n)})); break;
            }
        }
        sum();
        if (!PQgetisnull(res, r, 5))
            ++out.counted;
    }
    PQclear(res);
    return rows;
}

// The consumption sheet open in a main frame on sqlca, gnv_app signed in
// with its date service on (as the application's start-up leaves it).
class ConsumeSheet {
public:
    ConsumeSheet()
    {
        gnv_app = rt::create<n_cst_appmanager>();
        gnv_app->of_set_userid(QString::fromLatin1(stockbench::kStockUser));
        gnv_app->of_set_basesvr(true);
        qarn_set_messagebox_hook([](n_msgattributes& box) { box.ii_buttonclicked = 1; });
        frame_ = rt::create<w_mdi_main>();
        rt::ui::open(frame_);
        sheet_ = qobject_cast<w_cust_consume*>(rt::create(QStringLiteral("w_cust_consume")));
        opened_ = rt::ui::openSheetWithParm(sheet_, rt::Value(sqlca.data()), frame_) == 1 && sheet_;
        if (opened_) {
            sheet_->em_s->setText(QString::fromLatin1(kStart).left(10));
            sheet_->em_e->setText(QString::fromLatin1(kEnd).left(10));
        }
    }
    ConsumeSheet(const ConsumeSheet&) = delete;
    ConsumeSheet& operator=(const ConsumeSheet&) = delete;
    ~ConsumeSheet()
    {
        rt::ui::close(frame_);
        qarn_set_messagebox_hook({});
        rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }
    bool ok() const { return opened_ && sheet_; }
    w_cust_consume& sheet() const { return *sheet_; }

private:
    QPointer<w_mdi_main> frame_;
    QPointer<w_cust_consume> sheet_;
    bool opened_ = false;
};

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
    const std::unique_ptr<n_tr> tr = stockbench::connectStock(databases, backend);
    if (!tr || !fillSales(*tr)) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    sqlca = tr.get();
    std::optional<double> seconds;
    {
        ConsumeSheet w;
        if (!w.ok()) {
            state.SkipWithError("the sheet did not open");
        } else {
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
            if (ok)
                seconds = watch.seconds();
            else
                state.SkipWithError(qPrintable(QStringLiteral("the report is not the company's: ") + tr->sqlErrText()));
        }
    }
    sqlca = nullptr;
    state.counters["sales/s"] = benchmark::Counter(double(kSales) * state.iterations(), benchmark::Counter::kIsRate);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchkit::Databases databases;
    QTemporaryDir appDir;
    rt::setAppFolder(appDir.path() + QLatin1Char('/'));
    benchmark::Initialize(&argc, argv);
    benchkit::PairedRuns runs("sheet", "raw", "consumption", 3.0);
    runs.registerRuns([&databases](benchmark::State& state, rt::Backend backend, bool bySheet) {
        return consumption(state, databases, backend, bySheet);
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runs.printRatios();
    return 0;
}
