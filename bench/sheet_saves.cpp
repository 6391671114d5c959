// Twelve saves through the finance sheets against the same statements sent
// raw. The saves, each on a conjunction set of 2 and of 10 tickets:
// - refund: w_tkt_refund on a ticket in the middle of a set collected in
//   full, a fee of 100 typed (the payback proposed);
// - void: w_tkt_waste on such a ticket, a fee of 100;
// - void_refunded: w_tkt_waste, a fee of 50, on a ticket refunded before
//   (its refund saved through w_tkt_refund off the clock);
// - collection: w_tkt_sk, 100 collected on the first ticket of a set
//   collected in full;
// - collection_taken_back: w_tkt_sk, 50 collected on a ticket taken back
//   that its sale still owes for: a set nothing was received for, the
//   ticket voided before with a fee of 50 (off the clock);
// - reward_payout: w_cust_back, 20 of the 60 of reward due paid out on the
//   first ticket of a set collected in full.
// Each save's lookup and typing are off the clock, its 保存 timed. The raw
// run sends the very statements the sheet's save sent, with the very values
// bound, on the database's C API (sqlite3 / libpq): each text prepared once
// for the program (a statement the runtime sent unprepared sent so again),
// bound, executed, its rows read, in the save's own transaction with its one
// commit. The statements are taken as the save sends them: on SQLite this
// program stands in for the engine's calls the runtime makes (sqlite3_bind_*,
// sqlite3_step, sqlite3_exec ...), notes what goes to the sheets' database
// while a save is timed and hands every call on to the library; on
// PostgreSQL (whose client library the runtime loads for itself) the
// server's log is read: both sessions log every statement (log_statement =
// all), the sheets' and the raw run's alike, in the C locale (lc_messages =
// C, set on each session: the log's "LOG:  statement: " read in English
// whatever the server's own lc_messages, scripts/pg-server.sh's
// PG_SERVER_MESSAGES among them). The raw run works on a second
// database, filled alike and given every write the sheets make off the clock
// too, so each statement meets the rows its save met; after the run both
// databases must hold the same money and entries.
//
// On the backends of bench/benchkit.h (PostgreSQL also needs TICKETRY_PG_LOG,
// the server's log, and a login that may set log_statement and
// lc_messages: scripts/pg-server.sh gives both); per iteration every save once, each on sets of
// its own, the sheet then its raw run. Prints per save and backend the median
// milliseconds of the sheet's save and of the raw run, their ratio, the
// program's processor milliseconds in the sheet's save and the statements
// the save sent; then a line per backend with the median of the twelve
// ratios. --iterations=N sets the iterations (default 9), after one off the
// record; --statements=1 also prints each save's statements (their heads,
// with the number of values bound) from its first recorded iteration.
#include "bench/benchkit.h"
#include "bench/financesheets.h"
#include "bench/stockbench.h"
#include "finance/refundamounts.h"
#include "finance/wasteamounts.h"
#include "sharedkit/salemoney.h"

#include <dlfcn.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The statements a save sent ------------------------------------------------------

struct Param {
    enum Kind { Null, Integer, Real, Text, Bytes } kind = Null;
    qint64 integer = 0;
    double real = 0;
    std::string bytes;
};

struct Sent {
    enum How {
        Simple,   // PostgreSQL: a text sent alone
        Unnamed,  // PostgreSQL: a text sent with its values, prepared unnamed
        Named,    // PostgreSQL: a prepared statement run with its values
        Stepped,  // SQLite: a statement stepped with its bindings
    } how = Simple;
    std::string text;
    std::vector<Param> params;
};

// SQLite: what goes to the sheets' connection while `on`.
struct Capture {
    sqlite3* lite = nullptr;
    bool on = false;
    int inExec = 0;  // SQLite: inside sqlite3_exec, whose own steps are its text's
    std::vector<Sent> sent;
    std::unordered_map<sqlite3_stmt*, std::vector<Param>> liteBinds;
    std::unordered_set<sqlite3_stmt*> stepped;  // stepped since their reset

    void start()
    {
        sent.clear();
        liteBinds.clear();
        stepped.clear();
        on = true;
    }
    std::vector<Sent> stop()
    {
        on = false;
        return std::exchange(sent, {});
    }
    bool watches(sqlite3_stmt* stmt) const { return on && lite && inExec == 0 && sqlite3_db_handle(stmt) == lite; }
    Param* bound(sqlite3_stmt* stmt, int at)
    {
        if (!watches(stmt) || at < 1)
            return nullptr;
        std::vector<Param>& params = liteBinds[stmt];
        if (params.size() < size_t(at))
            params.resize(size_t(at));
        return &params[size_t(at - 1)];
    }
};
Capture g_capture;

template <class F> F realOf(const char* name)
{
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "no %s in the libraries\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}
#define REAL(name) static const auto real = realOf<decltype(&name)>(#name)

}  // namespace

// SQLite's calls the runtime makes, noted and handed on.
extern "C" {

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg, char** errmsg)
{
    REAL(sqlite3_exec);
    if (g_capture.on && db == g_capture.lite && g_capture.inExec == 0)
        g_capture.sent.push_back({Sent::Stepped, sql, {}});
    ++g_capture.inExec;
    const int rc = real(db, sql, callback, arg, errmsg);
    --g_capture.inExec;
    return rc;
}

int sqlite3_step(sqlite3_stmt* stmt)
{
    REAL(sqlite3_step);
    if (g_capture.watches(stmt) && g_capture.stepped.insert(stmt).second) {
        std::vector<Param> params = g_capture.liteBinds[stmt];
        params.resize(size_t(sqlite3_bind_parameter_count(stmt)));
        g_capture.sent.push_back({Sent::Stepped, sqlite3_sql(stmt), std::move(params)});
    }
    return real(stmt);
}

int sqlite3_reset(sqlite3_stmt* stmt)
{
    REAL(sqlite3_reset);
    if (g_capture.on)
        g_capture.stepped.erase(stmt);
    return real(stmt);
}

int sqlite3_finalize(sqlite3_stmt* stmt)
{
    REAL(sqlite3_finalize);
    if (g_capture.on) {
        g_capture.stepped.erase(stmt);
        g_capture.liteBinds.erase(stmt);
    }
    return real(stmt);
}

int sqlite3_clear_bindings(sqlite3_stmt* stmt)
{
    REAL(sqlite3_clear_bindings);
    if (g_capture.watches(stmt))
        g_capture.liteBinds[stmt].clear();
    return real(stmt);
}

int sqlite3_bind_null(sqlite3_stmt* stmt, int at)
{
    REAL(sqlite3_bind_null);
    if (Param* p = g_capture.bound(stmt, at))
        *p = Param{};
    return real(stmt, at);
}

int sqlite3_bind_int64(sqlite3_stmt* stmt, int at, sqlite3_int64 value)
{
    REAL(sqlite3_bind_int64);
    if (Param* p = g_capture.bound(stmt, at))
        *p = Param{Param::Integer, value, 0, {}};
    return real(stmt, at, value);
}

int sqlite3_bind_int(sqlite3_stmt* stmt, int at, int value)
{
    REAL(sqlite3_bind_int);
    if (Param* p = g_capture.bound(stmt, at))
        *p = Param{Param::Integer, value, 0, {}};
    return real(stmt, at, value);
}

int sqlite3_bind_double(sqlite3_stmt* stmt, int at, double value)
{
    REAL(sqlite3_bind_double);
    if (Param* p = g_capture.bound(stmt, at))
        *p = Param{Param::Real, 0, value, {}};
    return real(stmt, at, value);
}

int sqlite3_bind_text(sqlite3_stmt* stmt, int at, const char* text, int n, void (*destructor)(void*))
{
    REAL(sqlite3_bind_text);
    if (Param* p = g_capture.bound(stmt, at))
        *p = Param{Param::Text, 0, 0, n < 0 ? std::string(text) : std::string(text, size_t(n))};
    return real(stmt, at, text, n, destructor);
}

int sqlite3_bind_blob(sqlite3_stmt* stmt, int at, const void* data, int n, void (*destructor)(void*))
{
    REAL(sqlite3_bind_blob);
    if (Param* p = g_capture.bound(stmt, at))
        *p = Param{Param::Bytes, 0, 0, std::string(static_cast<const char*>(data), size_t(std::max(n, 0)))};
    return real(stmt, at, data, n, destructor);
}

}  // extern "C"

namespace {

// PostgreSQL: what one server session ran, read from the server's log
// (TICKETRY_PG_LOG, lines headed "... [pid] ...: ", scripts/pg-server.sh)
// while the session logs every statement in the C locale (logEverything(),
// set by watch() on the connection, as it is on the raw run's so the
// server's work is alike). The runtime's libpq is its own (runtime/pq_p.h):
// no call of it can be noted on the way.
class ServerLog {
public:
    // Sets the session of `tr` to log every statement, in the C locale
    // whatever the server's (lc_messages); false when refused.
    static bool logEverything(n_tr& tr)
    {
        return tr.executeImmediate(QStringLiteral("SET lc_messages = 'C'")) == 0
               && tr.executeImmediate(QStringLiteral("SET log_statement = 'all'")) == 0 && tr.commit() == 0;
    }
    // Whether the log can be read; the session of `tr` set to log every
    // statement (logEverything).
    bool watch(n_tr& tr)
    {
        file_.setFileName(qEnvironmentVariable("TICKETRY_PG_LOG"));
        std::vector<rt::Value> row;
        if (!file_.open(QIODevice::ReadOnly) || !logEverything(tr)
            || tr.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, row) != 0 || tr.rollback() != 0) {
            std::fprintf(stderr, "the server's log cannot be read (TICKETRY_PG_LOG): %s\n",
                         qPrintable(tr.sqlErrText()));
            return false;
        }
        head_ = QStringLiteral(" [%1] ").arg(row.at(0).toLong()).toUtf8();
        return true;
    }
    // From here on.
    void start() { file_.seek(file_.size()); }
    // The statements the session ran since start(), in order.
    std::vector<Sent> stop()
    {
        std::vector<Sent> sent;
        QByteArray message;  // one message of the session, its lines joined
        const auto take = [&] {
            if (!message.isEmpty())
                read(message, sent);
            message.clear();
        };
        bool ours = false;
        for (const QByteArray& line : file_.readAll().split('\n')) {
            if (line.startsWith('\t')) {  // a message's next line
                if (ours)
                    message += '\n' + line.mid(1);
                continue;
            }
            take();
            const qsizetype at = line.indexOf(head_);
            ours = at >= 0;
            if (ours)
                message = line.mid(line.indexOf(": ", at + head_.size()) + 2);
        }
        take();
        return sent;
    }

private:
    static void read(const QByteArray& message, std::vector<Sent>& sent)
    {
        static const QByteArray statement = "LOG:  statement: ", execute = "LOG:  execute ",
                                parameters = "DETAIL:  parameters: ";
        if (message.startsWith(statement)) {
            sent.push_back({Sent::Simple, message.mid(statement.size()).toStdString(), {}});
        } else if (message.startsWith(execute)) {
            const qsizetype colon = message.indexOf(": ", execute.size());
            const bool unnamed = message.mid(execute.size(), colon - execute.size()) == "<unnamed>";
            sent.push_back({unnamed ? Sent::Unnamed : Sent::Named, message.mid(colon + 2).toStdString(), {}});
        } else if (message.startsWith(parameters) && !sent.empty()) {
            // $1 = '...', $2 = NULL ...: quotes doubled inside a value.
            std::vector<Param>& params = sent.back().params;
            const QByteArray list = message.mid(parameters.size());
            for (qsizetype i = 0; i < list.size();) {
                i = list.indexOf(" = ", i);
                if (i < 0)
                    break;
                i += 3;
                Param p;
                if (list.mid(i, 4) == "NULL") {
                    i += 4;
                } else {
                    p.kind = Param::Text;
                    for (++i; i < list.size(); ++i) {
                        if (list[i] == '\'') {
                            if (i + 1 < list.size() && list[i + 1] == '\'') {
                                p.bytes += '\'';
                                ++i;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        p.bytes += list[i];
                    }
                }
                params.push_back(std::move(p));
            }
        }
    }

    QFile file_;
    QByteArray head_;
};

// The raw run: statements sent as a save sent them, on the raw database's
// native connection, each text prepared there once.
class Replay {
public:
    explicit Replay(const rt::Transaction& tr) : lite_(benchkit::sqliteOf(tr)), pg_(benchkit::pgOf(tr)) {}
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;
    ~Replay()
    {
        for (auto& [text, stmt] : liteStatements_)
            sqlite3_finalize(stmt);
        for (auto& [text, name] : pgNames_)
            PQclear(PQexec(pg_, ("DEALLOCATE " + name).c_str()));
    }

    // Every statement of `sent` in order; false, with a line on stderr, at
    // the first that fails.
    bool run(const std::vector<Sent>& sent)
    {
        for (const Sent& s : sent)
            if (!(s.how == Sent::Stepped ? lite(s) : pg(s))) {
                std::fprintf(stderr, "the raw run failed on: %s\n", s.text.c_str());
                return false;
            }
        return true;
    }

private:
    bool lite(const Sent& s)
    {
        sqlite3_stmt*& stmt = liteStatements_[s.text];
        if (!stmt && sqlite3_prepare_v2(lite_, s.text.c_str(), int(s.text.size()), &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(lite_));
            return false;
        }
        int at = 0;
        for (const Param& p : s.params) {
            ++at;
            switch (p.kind) {
            case Param::Null: sqlite3_bind_null(stmt, at); break;
            case Param::Integer: sqlite3_bind_int64(stmt, at, p.integer); break;
            case Param::Real: sqlite3_bind_double(stmt, at, p.real); break;
            case Param::Text: sqlite3_bind_text(stmt, at, p.bytes.data(), int(p.bytes.size()), SQLITE_STATIC); break;
            case Param::Bytes: sqlite3_bind_blob(stmt, at, p.bytes.data(), int(p.bytes.size()), SQLITE_STATIC); break;
            }
        }
        int rc;
        qint64 cells = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c)
                cells += sqlite3_column_bytes(stmt, c);  // every cell read as text
        benchmark::DoNotOptimize(cells);
        if (rc != SQLITE_DONE)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(lite_));
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    }

    bool pg(const Sent& s)
    {
        PGresult* res = nullptr;
        if (s.how == Sent::Simple) {
            // The runtime frees its statements on the server as it goes;
            // the raw run keeps its own.
            if (s.text.rfind("DEALLOCATE", 0) == 0)
                return true;
            res = PQexec(pg_, s.text.c_str());
        } else {
            values_.clear();
            lengths_.clear();
            formats_.clear();
            for (const Param& p : s.params) {
                values_.push_back(p.kind == Param::Null ? nullptr : p.bytes.c_str());
                lengths_.push_back(int(p.bytes.size()));
                formats_.push_back(p.kind == Param::Bytes ? 1 : 0);
            }
            const int n = int(s.params.size());
            if (s.how == Sent::Unnamed) {
                res = PQexecParams(pg_, s.text.c_str(), n, nullptr, values_.data(), lengths_.data(), formats_.data(),
                                   0);
            } else {
                auto it = pgNames_.find(s.text);
                if (it == pgNames_.end()) {
                    const std::string name = "raw_save_" + std::to_string(pgNames_.size() + 1);
                    PGresult* made = PQprepare(pg_, name.c_str(), s.text.c_str(), 0, nullptr);
                    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
                    PQclear(made);
                    if (!ok) {
                        std::fprintf(stderr, "%s", PQerrorMessage(pg_));
                        return false;
                    }
                    it = pgNames_.emplace(s.text, name).first;
                }
                res = PQexecPrepared(pg_, it->second.c_str(), n, values_.data(), lengths_.data(), formats_.data(), 0);
            }
        }
        const ExecStatusType status = PQresultStatus(res);
        qint64 cells = 0;
        for (int r = 0, rows = PQntuples(res); r < rows; ++r)
            for (int c = 0, n = PQnfields(res); c < n; ++c)
                cells += PQgetlength(res, r, c);
        benchmark::DoNotOptimize(cells);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            std::fprintf(stderr, "%s", PQresultErrorMessage(res));
        PQclear(res);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }

    sqlite3* lite_;
    PGconn* pg_;
    std::unordered_map<std::string, sqlite3_stmt*> liteStatements_;
    std::unordered_map<std::string, std::string> pgNames_;
    std::vector<const char*> values_;
    std::vector<int> lengths_, formats_;
};

// The saves and their sets -----------------------------------------------------------

enum class Save { Refund, Void, VoidRefunded, Collection, CollectionTakenBack, RewardPayout };
constexpr Save kSaves[] = {
    Save::Refund, Save::Void, Save::VoidRefunded, Save::Collection, Save::CollectionTakenBack, Save::RewardPayout};
constexpr int kSetSizes[] = {2, 10};
constexpr qint64 kSetPrice = 1200;  // per ticket

const char* nameOf(Save save)
{
    switch (save) {
    case Save::Refund: return "refund";
    case Save::Void: return "void";
    case Save::VoidRefunded: return "void_refunded";
    case Save::Collection: return "collection";
    case Save::CollectionTakenBack: return "collection_taken_back";
    case Save::RewardPayout: return "reward_payout";
    }
    return "";
}

// The sets of a save kind collected in full before (all but the collection
// on a ticket taken back, whose set received nothing).
bool collectedInFull(Save save) { return save != Save::CollectionTakenBack; }

int kIterations = 9;            // --iterations=N; one more runs first, off the record
bool kPrintStatements = false;  // --statements=1

constexpr qint32 kFirstSet = 1000001;

// The stock number of ticket `key` ("8" and nine digits).
QString numberOf(qint32 key) { return QStringLiteral("8%1").arg(key - kFirstSet + 1, 9, 10, QLatin1Char('0')); }

// The first key of the set of iteration `iteration` (0: the one off the
// record), size `size`, for `save`.
qint32 firstOf(int iteration, int size, Save save)
{
    qint32 key = kFirstSet;
    for (int i = 0; i <= iteration; ++i)
        for (const int s : kSetSizes)
            for (const Save k : kSaves) {
                if (i == iteration && s == size && k == save)
                    return key;
                key += s;
            }
    return key;
}

// The sets of every iteration: stock rows, sale rows with a segment each,
// the ones collected in full with their collection entry on the first
// ticket; the money rule run on each set.
bool fill(n_tr& tr)
{
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    bool ok = tr.execute(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, if_competition, co_credit_level, "
                                        "emp_no, co_type, emp_no_sales) VALUES ('C001', '东方公司', 'N', 'CCC', "
                                        "'E01', 'A', 'E01')"))
                  == 0
              && tr.execute(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)"))
                     == 0;
    for (int it = 0; ok && it <= kIterations; ++it)
        for (const int size : kSetSizes)
            for (const Save save : kSaves) {
                const qint32 first = firstOf(it, size, save);
                ok = ok && benchkit::insertSaleSet(tr, first, size, kSetPrice, numberOf,
                                                   save == Save::RewardPayout ? 60 : 0);
                if (ok && collectedInFull(save))
                    ok = tr.execute(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare, "
                                                   "emp_no, payment_id) VALUES (?, 1, '0', ?, 'E01', 1)"),
                                    {first, rt::Value(rt::Decimal(kSetPrice * size))})
                         == 0;
                ok = ok && sk_sale_money(tr, first, first + size - 1) == 1;
            }
    ok = ok && tr.commit() == 0 && (!pg || (tr.executeImmediate(QStringLiteral("ANALYZE")) == 0 && tr.commit() == 0));
    if (!ok)
        std::fprintf(stderr, "the sets were not stored: %s\n", qPrintable(tr.sqlErrText()));
    return ok;
}

// What both databases must agree on after the run: the paybacks, the
// entries and the sale rows' money.
const QString kFootprint = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM tick_saled_back), (SELECT SUM(back) FROM tick_saled_back), "
    "(SELECT COUNT(*) FROM tkt_history_sk), (SELECT SUM(sk_fare) FROM tkt_history_sk), "
    "(SELECT SUM(receive_fare) FROM tick_saled), (SELECT SUM(bouns_tl_fang) FROM tick_saled), "
    "(SELECT SUM(tkt_ml) FROM tick_saled), (SELECT COUNT(*) FROM ticket WHERE tkt_status <> 'S')");

QString footprint(rt::Transaction& tr)
{
    std::vector<rt::Value> row;
    if (tr.selectInto(kFootprint, {}, row) != 0)
        return QStringLiteral("(unread: %1)").arg(tr.sqlErrText());
    tr.rollback();
    QStringList cells;
    for (const rt::Value& v : row)
        cells << v.toString();
    return cells.join(QLatin1Char(' '));
}


// What the sheets' connection sends: SQLite's calls, PostgreSQL's server log.
struct Recorder {
    ServerLog* log = nullptr;  // PostgreSQL

    void start()
    {
        if (log)
            log->start();
        else
            g_capture.start();
    }
    std::vector<Sent> stop() { return log ? log->stop() : g_capture.stop(); }
};

// One save on the sets of an iteration: what comes before it (off the
// clock), the save (timed) and its statements.
struct SaveRun {
    benchkit::FinanceSheets& sheets;
    Replay& raw;
    Recorder& recorder;

    // Sheet work whose statements the raw database gets too, off the clock.
    bool mirrored(const std::function<bool()>& step)
    {
        recorder.start();
        const bool ok = step();
        const std::vector<Sent> sent = recorder.stop();
        return ok && raw.run(sent);
    }

    bool prepare(Save save, qint32 first, int size)
    {
        const qint32 middle = first + size / 2;
        switch (save) {
        case Save::Refund: return sheets.prepareTakeBack('R', middle, 100);
        case Save::Void: return sheets.prepareTakeBack('W', middle, 100);
        case Save::VoidRefunded:
            return sheets.prepareTakeBack('R', middle, 100) && mirrored([&] { return sheets.saveTakeBack('R'); })
                   && sheets.prepareTakeBack('W', middle, 50);
        case Save::Collection: return sheets.prepareEntry(false, first, 100);
        case Save::CollectionTakenBack:
            return sheets.prepareTakeBack('W', middle, 50) && mirrored([&] { return sheets.saveTakeBack('W'); })
                   && sheets.prepareEntry(false, middle, 50);
        case Save::RewardPayout: return sheets.prepareEntry(true, first, 20);
        }
        return false;
    }

    bool save(Save save)
    {
        switch (save) {
        case Save::Refund: return sheets.saveTakeBack('R');
        case Save::Void:
        case Save::VoidRefunded: return sheets.saveTakeBack('W');
        case Save::Collection:
        case Save::CollectionTakenBack: return sheets.saveEntry(false);
        case Save::RewardPayout: return sheets.saveEntry(true);
        }
        return false;
    }
};

struct Times {
    std::vector<double> sheet, raw;  // seconds, one per iteration
    std::vector<double> sheetCpu;    // the program's processor seconds in the sheet's save
    size_t statements = 0;           // the save's statements (its last)
};

// The processor time of the whole program so far, in seconds.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
// Per backend, per save "<save>_<size>".
std::map<rt::Backend, std::map<std::string, Times>> g_times;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void savesRun(benchmark::State& state, rt::Backend backend, benchkit::Databases& sheetDatabases)
{
    benchkit::Databases rawDatabases("_raw");
    const std::unique_ptr<n_tr> tr = stockbench::freshStock(state, sheetDatabases, backend, fill);
    const std::unique_ptr<n_tr> rawTr = tr ? stockbench::freshStock(state, rawDatabases, backend, fill) : nullptr;
    if (!tr || !rawTr)
        return;
    ServerLog log;
    Recorder recorder;
    if (backend == rt::Backend::PostgreSQL) {
        // The raw run's session logs its statements as the sheets' does.
        if (!log.watch(*tr) || !ServerLog::logEverything(*rawTr)) {
            state.SkipWithError("the server's log cannot be read");
            return;
        }
        recorder.log = &log;
    }
    sqlca = tr.get();
    g_capture.lite = benchkit::sqliteOf(*tr);
    {
        benchkit::FinanceSheets sheets(numberOf);
        Replay raw(*rawTr);
        SaveRun run{sheets, raw, recorder};
        std::map<std::string, Times>& times = g_times[backend];
        times.clear();
        bool ok = sheets.ok();
        if (!ok)
            state.SkipWithError("the sheets did not open");
        // One iteration: every save on its sets, the sheet then the raw run.
        const auto iteration = [&](int it, bool recorded) {
            double sheetSeconds = 0;
            for (const int size : kSetSizes)
                for (const Save save : kSaves) {
                    if (!ok)
                        return sheetSeconds;
                    const qint32 first = firstOf(it, size, save);
                    benchkit::Stopwatch sheetWatch, rawWatch;
                    ok = run.prepare(save, first, size);
                    if (!ok) {
                        std::fprintf(stderr, "%s of %d: the lookup failed\n", nameOf(save), size);
                        return sheetSeconds;
                    }
                    recorder.start();
                    const double cpuBefore = cpuNow();
                    sheetWatch.start();
                    ok = run.save(save);
                    sheetWatch.stop();
                    const double cpu = cpuNow() - cpuBefore;
                    const std::vector<Sent> sent = recorder.stop();
                    rawWatch.start();
                    ok = ok && raw.run(sent);
                    rawWatch.stop();
                    if (!ok) {
                        std::fprintf(stderr, "%s of %d failed\n", nameOf(save), size);
                        return sheetSeconds;
                    }
                    sheetSeconds += sheetWatch.seconds();
                    if (kPrintStatements && it == 1) {
                        std::printf("%s: %s_%d\n", benchkit::nameOf(backend), nameOf(save), size);
                        for (const Sent& st : sent)
                            std::printf("  %s%s (%zu)\n", st.how == Sent::Unnamed ? "[unnamed] " : "",
                                        st.text.substr(0, 160).c_str(), st.params.size());
                    }
                    if (recorded) {
                        Times& t = times[std::string(nameOf(save)) + '_' + std::to_string(size)];
                        t.sheet.push_back(sheetWatch.seconds());
                        t.raw.push_back(rawWatch.seconds());
                        t.sheetCpu.push_back(cpu);
                        t.statements = sent.size();
                    }
                }
            return sheetSeconds;
        };
        if (ok)
            iteration(0, false);
        int it = 1;
        for (auto _ : state) {
            const double seconds = iteration(it++, true);
            state.SetIterationTime(seconds);
            if (!ok)
                break;
        }
        if (ok) {
            const QString sheetPrint = footprint(*tr), rawPrint = footprint(*rawTr);
            if (sheetPrint != rawPrint) {
                std::fprintf(stderr, "the databases differ after the run:\n  sheets %s\n  raw    %s\n",
                             qPrintable(sheetPrint), qPrintable(rawPrint));
                ok = false;
            }
        }
        if (!ok) {
            times.clear();
            state.SkipWithError(qPrintable(QStringLiteral("a save failed: ") + tr->sqlErrText()));
        }
    }
    g_capture.lite = nullptr;
    sqlca = nullptr;
    stockbench::setRate(state, "saves/s", double(std::size(kSaves) * std::size(kSetSizes)));
}

void printTable()
{
    for (const auto& [backend, times] : g_times) {
        if (times.empty())
            continue;
        std::printf("%-8s %-24s %9s %9s %6s %13s %11s\n", benchkit::nameOf(backend), "save", "sheet ms", "raw ms",
                    "ratio", "sheet cpu ms", "statements");
        std::vector<double> ratios;
        for (const int size : kSetSizes)
            for (const Save save : kSaves) {
                const std::string name = std::string(nameOf(save)) + '_' + std::to_string(size);
                const auto t = times.find(name);
                if (t == times.end())
                    continue;
                const double sheet = median(t->second.sheet) * 1000, raw = median(t->second.raw) * 1000;
                const double ratio = raw > 0 ? sheet / raw : 0;
                ratios.push_back(ratio);
                std::printf("%-8s %-24s %9.2f %9.2f %6.2f %13.2f %11zu\n", benchkit::nameOf(backend), name.c_str(),
                            sheet, raw, ratio, median(t->second.sheetCpu) * 1000, t->second.statements);
            }
        std::printf("%s: sheet / raw, median of the %zu saves = %.2f\n", benchkit::nameOf(backend), ratios.size(),
                    median(ratios));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto n = benchkit::takeCount(argc, argv, "--iterations"))
        kIterations = std::max(1, int(*n));
    kPrintStatements = benchkit::takeCount(argc, argv, "--statements").value_or(0) != 0;
    benchkit::Program<QApplication> program(argc, argv);
    for (const rt::Backend backend : benchkit::backends())
        benchmark::RegisterBenchmark(
            (std::string(benchkit::nameOf(backend)) + "/twelve_saves").c_str(),
            [backend, &program](benchmark::State& state) { savesRun(state, backend, program.databases()); })
            ->Iterations(kIterations)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    program.run();
    printTable();
    return 0;
}
