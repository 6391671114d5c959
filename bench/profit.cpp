// The profit reports against raw loops of the same selects on the
// database's own C API, on each backend, over generated stock and sales
// (default 1,000,000 sold tickets over three years, each with its sale
// record; `--tickets=N` sets another size). The amounts come from a fixed
// integer generator of the ticket's number, so every run holds the same
// data. Three reports, each through the sheet's code (its query button's
// handler retrieving the report object, then every total of the summary
// line read) against a loop that reads the same select's rows into typed
// vectors and adds up the same columns exactly:
// (a) profit_month: the ticket profit report for one month of stock-in;
// (b) profit_range: the ticket profit report for 20,000 numbers of a code;
// (c) margin_month: the employee gross-margin report for one month of sales.
// Prints the ratio sheet / raw per report and backend; the target is <= 3.
#include "bench/benchkit.h"
#include "bench/stockbench.h"
#include "profit/w_ml_rp.h"
#include "profit/w_profit.h"
#include "runtime/dw/definition.h"
#include "runtime/dw/objectregistry.h"

#include <QRegularExpression>

#include <cstring>

namespace {

qint64 g_tickets = 1000000;
constexpr qint64 kRange = 20000;
const QDateTime kMonthStart(QDate(2021, 6, 1), QTime(0, 0));
const QDateTime kMonthEnd(QDate(2021, 6, 30), QTime(23, 59, 59));

// Tickets lo..hi: stock row i stocked in at 2020-01-01 plus i * three years
// / tickets, its number 10000000 + i, amounts from (i * 7919) and (i * 104729)
// modulo a few thousand cents; its sale a day later, by E01 or E02.
bool addTickets(n_tr& tr, qint64 lo, qint64 hi)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const qint64 step = std::max<qint64>(1, 3LL * 365 * 86400 / g_tickets);
    const QString range = pg ? QStringLiteral("generate_series(CAST(%1 AS bigint), %2) AS n(i)").arg(lo).arg(hi)
                             : QStringLiteral("n");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE "
                                             "i < %2) ")
                                  .arg(lo)
                                  .arg(hi);
    const QString number = pg ? QStringLiteral("CAST(10000000 + i AS text)")
                              : QStringLiteral("CAST(10000000 + i AS TEXT)");
    const auto stamp = [&](int days) {
        return pg ? QStringLiteral("TIMESTAMP '2020-01-01 00:00:00' + (i * %1) * INTERVAL '1 second' + INTERVAL '%2 "
                                   "day'")
                        .arg(step)
                        .arg(days)
                  : QStringLiteral("datetime('2020-01-01 00:00:00', '+' || (i * %1) || ' seconds', '+%2 days')")
                        .arg(step)
                        .arg(days);
    };
    const auto cents = [](int prime, int modulo) {
        return QStringLiteral("CAST(((i * %1) %% %2) AS DECIMAL(15,2)) / 100.0")
            .arg(prime)
            .arg(modulo)
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    };
    const QStringList steps = {
        with
            + QStringLiteral(
                  "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, flow_id, jpls, "
                  "tkt_i_d, tkt_type, cplb, co_no, dt_input, tkt_profit, settle_fare, if_settle_air, "
                  "tkt_bouns_back, if_bouns_back, settle_fare_fang, if_settle_take, tkt_take_bouns_back, "
                  "if_take_bouns_back, tkt_waste_fare, tkt_material_fare) SELECT i, 'CA', '999', %1, 'S', 'Y', i, "
                  "2, 'D', 'P', 'S', 'C001', %2, %3, %4, 'Y', %5, 'N', %6, 'N', %7, 'N', 0, 2.50 FROM %8")
                  .arg(number, stamp(0), cents(7919, 90001), cents(104729, 250003), cents(7907, 5003),
                       cents(7901, 200003), cents(7883, 4001), range),
        with
            + QStringLiteral(
                  "INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, jpls, agent_rec, "
                  "passenger, co_no, emp_no, face_fare, equiv_fare, tkt_ml, waste_fare, refund_back, refund_fare, "
                  "refund_sx_fare, if_bouns_back, dt_do, sale_fare, protect_fare, bouns_co, bouns_psn, bonus_back) "
                  "SELECT i, i, '999', %1, 'P', 'D', 2, 'ABC123', 'PASSENGER', 'C001', CASE WHEN i %% 2 = 0 THEN "
                  "'E01' ELSE 'E02' END, 1230, 0, %2, 0, 0, 0, 0, 'N', %3, %4, %5, %6, %7, %8 FROM %9")
                  .replace(QStringLiteral("%%"), QStringLiteral("%"))
                  .arg(number, cents(7919, 30001), stamp(1), cents(104729, 250003), cents(7907, 240007),
                       cents(7901, 3001), cents(7883, 2003), cents(7877, 1009), range),
    };
    for (const QString& s : steps)
        if (tr.executeImmediate(s) != 0)
            return false;
    return tr.commit() == 0 && tr.executeImmediate(QStringLiteral("ANALYZE")) == 0 && tr.commit() == 0;
}

std::map<rt::Backend, std::unique_ptr<n_tr>> g_dbs;
benchkit::Databases* g_databases = nullptr;

n_tr* dbOf(rt::Backend backend)
{
    std::unique_ptr<n_tr>& tr = g_dbs[backend];
    if (!tr) {
        tr = stockbench::connectStock(*g_databases, backend);
        if (!tr)
            return nullptr;
        std::fprintf(stderr, "%s: generating %lld tickets\n", benchkit::nameOf(backend),
                     static_cast<long long>(g_tickets));
        for (qint64 lo = 1; lo <= g_tickets; lo += 200000)
            if (!addTickets(*tr, lo, std::min(g_tickets, lo + 199999))) {
                std::fprintf(stderr, "cannot generate the tickets: %s\n", qPrintable(tr->sqlErrText()));
                tr.reset();
                return nullptr;
            }
    }
    return tr.get();
}

// A report object's select with `?` for each argument place, the argument
// each place takes, its column types and the columns its totals add up.
struct ObjectSql {
    QByteArray select;
    std::vector<int> places;  // argument index of each `?`
    std::vector<rt::Type> types;
    std::vector<int> sums;
};
ObjectSql objectSql(const QString& name, const QStringList& sums)
{
    ObjectSql out;
    const auto def = rt::dw::findObject(name);
    if (!def)
        return out;
    QString select = def->dw.value(QStringLiteral("table.select"));
    static const QRegularExpression argument(QStringLiteral(":([a-z_0-9]+)"));
    for (auto it = argument.globalMatch(select); it.hasNext();) {
        const QString arg = it.next().captured(1);
        for (size_t a = 0; a < def->arguments.size(); ++a)
            if (def->arguments[a].name == arg)
                out.places.push_back(int(a));
    }
    select.replace(argument, QStringLiteral("?"));
    out.select = select.toUtf8();
    int c = 0;
    for (const auto& col : def->columns) {
        out.types.push_back(col.type.valueType);
        if (sums.contains(col.name))
            out.sums.push_back(c);
        ++c;
    }
    return out;
}

// The raw side's rows: each column in a typed vector, the count of ticket
// numbers and the sums.
struct RawTable {
    std::vector<std::vector<qint64>> integers;
    std::vector<std::vector<QString>> texts;
    std::vector<std::vector<rt::Decimal>> decimals;
    std::vector<rt::Decimal> sums;
    long rows = 0;
};

bool rawSelect(n_tr& tr, const ObjectSql& q, const std::vector<QByteArray>& args, RawTable& out)
{
    const size_t n = q.types.size();
    out = RawTable{};
    out.integers.resize(n);
    out.texts.resize(n);
    out.decimals.resize(n);
    out.sums.assign(q.sums.size(), rt::Decimal());
    auto take = [&](size_t c, const char* p, int len, bool null) {
        if (null)
            return;
        switch (q.types[c]) {
        case rt::Type::Long:
        case rt::Type::Integer: {
            qint64 v = 0;
            std::from_chars(p, p + len, v);
            out.integers[c].push_back(v);
            break;
        }
        case rt::Type::Decimal: out.decimals[c].push_back(*rt::Decimal::parse(std::string_view(p, size_t(len)))); break;
        default: out.texts[c].push_back(QString::fromUtf8(p, len));
        }
    };
    if (tr.backend() == rt::Backend::SQLite) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(benchkit::sqliteOf(tr), q.select.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        for (size_t i = 0; i < q.places.size(); ++i) {
            const QByteArray& a = args[size_t(q.places[i])];
            sqlite3_bind_text(stmt, int(i + 1), a.constData(), int(a.size()), SQLITE_STATIC);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (size_t c = 0; c < n; ++c)
                take(c, reinterpret_cast<const char*>(sqlite3_column_text(stmt, int(c))),
                     sqlite3_column_bytes(stmt, int(c)), sqlite3_column_type(stmt, int(c)) == SQLITE_NULL);
            ++out.rows;
        }
        sqlite3_finalize(stmt);
    } else {
        QByteArray text = q.select;
        for (int i = 1; text.contains('?'); ++i)
            text.replace(text.indexOf('?'), 1, "$" + QByteArray::number(i));
        std::vector<const char*> values;
        for (int place : q.places)
            values.push_back(args[size_t(place)].constData());
        PGresult* res = PQexecParams(benchkit::pgOf(tr), text.constData(), int(values.size()), nullptr, values.data(),
                                     nullptr, nullptr, 0);
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            PQclear(res);
            return false;
        }
        const int rows = PQntuples(res);
        for (int r = 0; r < rows; ++r) {
            for (size_t c = 0; c < n; ++c)
                take(c, PQgetvalue(res, r, int(c)), PQgetlength(res, r, int(c)), PQgetisnull(res, r, int(c)));
            ++out.rows;
        }
        PQclear(res);
    }
    for (size_t s = 0; s < q.sums.size(); ++s)
        for (const rt::Decimal& d : out.decimals[size_t(q.sums[s])])
            out.sums[s] = out.sums[s] + d;
    return true;
}

const QStringList kProfitSums = {QStringLiteral("tkt_profit"), QStringLiteral("settle_fare"),
                                 QStringLiteral("tkt_bouns_back"), QStringLiteral("settle_fare_fang"),
                                 QStringLiteral("tkt_take_bouns_back")};
const QStringList kMarginSums = {
    QStringLiteral("tkt_ml"),      QStringLiteral("sale_fare"),   QStringLiteral("protect_fare"),
    QStringLiteral("bouns_co"),    QStringLiteral("bouns_psn"),   QStringLiteral("bonus_back"),
    QStringLiteral("refund_back"), QStringLiteral("refund_fare"), QStringLiteral("refund_sx_fare"),
    QStringLiteral("waste_fare"),  QStringLiteral("face_fare"),   QStringLiteral("equiv_fare")};

enum class Report { ProfitMonth, ProfitRange, MarginMonth };

std::optional<double> report(benchmark::State& state, rt::Backend backend, bool bySheet, Report which)
{
    n_tr* tr = dbOf(backend);
    if (!tr) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    sqlca = tr;
    const bool margin = which == Report::MarginMonth;
    const QStringList& sums = margin ? kMarginSums : kProfitSums;
    const QString rangeStart = QString::number(10000000 + g_tickets / 2);
    const QString rangeEnd = QString::number(10000000 + g_tickets / 2 + kRange - 1);
    std::optional<double> seconds;
    {
        stockbench::OpenSheet<w_profit> w(margin ? QStringLiteral("w_ml_rp") : QStringLiteral("w_profit"));
        if (!w.ok()) {
            state.SkipWithError("the sheet did not open");
        } else {
            w_profit& s = w.sheet();
            const ObjectSql q = objectSql(which == Report::ProfitRange ? s.rangeObject() : s.periodObject(), sums);
            s.ddlb_1->of_selectitem(1);  // 999
            s.ddlb_1_selectionchanged(1);
            benchkit::Stopwatch watch;
            bool ok = !q.select.isEmpty();
            long rows = 0;
            rt::Decimal first;
            for (auto _ : state) {
                if (!ok)
                    break;
                if (bySheet) {
                    if (which == Report::ProfitRange) {
                        s.em_min->setText(rangeStart);
                        s.em_max->setText(rangeEnd);
                    } else {
                        s.em_s->setData(rt::Value(kMonthStart));
                        s.em_e->setData(rt::Value(kMonthEnd));
                    }
                    watch.start();
                    if (which == Report::ProfitRange)
                        s.cb_tkt_no_clicked();
                    else
                        s.cb_time_clicked();
                    qint64 count = s.dw_1->getItem(1, QStringLiteral("count_tkt_no")).toLong();
                    rt::Decimal total;
                    for (const QString& c : sums)
                        total = total + s.dw_1->getItem(1, QStringLiteral("sum_") + c).toDecimal();
                    watch.stop();
                    benchmark::DoNotOptimize(total);
                    rows = s.dw_1->rowCount();
                    ok = count == rows;
                    first = total;
                    // Another object between runs, so that each run loads its own.
                    s.dw_1->setDataObject(which == Report::ProfitRange ? s.periodObject() : s.rangeObject());
                } else {
                    RawTable t;
                    const std::vector<QByteArray> args =
                        which == Report::ProfitRange
                            ? std::vector<QByteArray>{QByteArray("999"), rangeStart.toUtf8(), rangeEnd.toUtf8()}
                            : std::vector<QByteArray>{
                                kMonthStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(),
                                kMonthEnd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()};
                    watch.start();
                    ok = rawSelect(*tr, q, args, t);
                    rt::Decimal total;
                    for (const rt::Decimal& d : t.sums)
                        total = total + d;
                    watch.stop();
                    benchmark::DoNotOptimize(total);
                    rows = t.rows;
                    first = total;
                    benchkit::rawExec(*tr, "ROLLBACK");
                }
                tr->rollback();
            }
            state.counters["rows"] = double(rows);
            if (ok && rows > 0) {
                seconds = watch.seconds();
                std::fprintf(stderr, "%s %s: %ld rows, totals %s\n", benchkit::nameOf(backend),
                             bySheet ? "sheet" : "raw", rows, qPrintable(first.toString()));
            } else {
                state.SkipWithError("the report was not read whole");
            }
        }
    }
    sqlca = nullptr;
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--tickets=", 10) == 0) {
            g_tickets = std::max<qint64>(kRange * 2, std::atoll(argv[i] + 10));
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * size_t(argc - i));
            --argc;
            --i;
        }
    benchkit::Program<QApplication> program(argc, argv);
    g_databases = &program.databases();
    benchkit::PairedRuns profitMonth("sheet", "raw", "profit_month", 3.0);
    benchkit::PairedRuns profitRange("sheet", "raw", "profit_range", 3.0);
    benchkit::PairedRuns marginMonth("sheet", "raw", "margin_month", 3.0);
    profitMonth.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return report(s, b, sheet, Report::ProfitMonth); });
    profitRange.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return report(s, b, sheet, Report::ProfitRange); });
    marginMonth.registerRuns(
        [](benchmark::State& s, rt::Backend b, bool sheet) { return report(s, b, sheet, Report::MarginMonth); });
    program.run();
    std::printf("profit by month\n");
    profitMonth.printRatios();
    std::printf("profit by range\n");
    profitRange.printRatios();
    std::printf("gross margin by month\n");
    marginMonth.printRatios();
    g_dbs.clear();
    return 0;
}
