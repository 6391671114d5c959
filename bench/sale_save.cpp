// The sale entry's new-sale save (ue_save) against a raw loop of the same
// work on the database's own C API, on each backend:
// - sales: 1,000 sales of 3 passengers x 2 segments saved in turn on the
//   domestic page;
// - large: one sale of 200 passengers x 4 segments on the international page.
// Per sale the raw loop draws its flow numbers from the counter, marks the
// stock rows sold, inserts the sale rows (the columns the face fills) and
// their segments, sets the route and states, writes the sale and stock
// history rows (the procedures' own statements), reads the sales back and
// writes their margins and profits (the money rule's own statements), and
// commits once. Only the
// saves are timed; typing the sale into the grids is not. Prints the ratio
// sheet / raw per backend (target <= 2).
#include "bench/benchkit.h"
#include "bench/rawhistory.h"
#include "bench/stockbench.h"
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"
#include "sharedkit/salemoney.h"

namespace {

// Blank tickets loaded per backend. One pass of kSales uses 1,000 x 3 = 3,000 of them and one of
// kLarge uses 200, for sheet and raw runs alike, so 20,000 bounds how many iterations can run
// before saves reports a failure. Raise it when adding runs or passengers.
constexpr int kStock = 20000;

// The size of one measured pass. segments may be at most 4, because the legs tables in
// enterJourney and rawSale have four rows and are indexed without a check. page goes unchanged to
// selectTab, uf_face and ue_save.
struct SaveShape {
    int sales, passengers, segments, page;
};
constexpr SaveShape kSales{1000, 3, 2, 1};
constexpr SaveShape kLarge{1, 200, 4, 3};

// Ticket 1 gives "5000000001". The result must equal the tkt_no that stockTickets wrote for the
// same tkt_id, and the LL suffix matters because the sum does not fit in 32 bits.
QString saveNumber(int id) { return QStringLiteral("%1").arg(5000000000LL + id, 10, 10, QLatin1Char('0')); }

// Loads the blank tickets, the one customer and the flow counter. The && chain stops at the first
// statement that does not return 0, so true means that the whole stock is committed.
bool stockTickets(n_tr& tr)
{
    // The recursive select counts i from 1 and stops once i reaches the %1 value, giving tkt_id 1
    // to 20,000 without gaps. nextTicket relies on that unbroken run.
    const QString sqlite = QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, tkt_type, if_valid, "
        "cplb, origin_type, emp_no, if_settle_air, if_settle_take) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "SELECT i, 'CA', '999', CAST(5000000000 + i AS TEXT), 'N', 2, 'D', 'P', 'Y', 'S', 'A', 'E01', 'N', 'N' "
        "FROM n");
    const QString postgres = QStringLiteral(
        "INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls, tkt_i_d, tkt_type, if_valid, "
        "cplb, origin_type, emp_no, if_settle_air, if_settle_take) "
        "SELECT i, 'CA', '999', lpad((5000000000 + i)::text, 10, '0'), 'N', 2, 'D', 'P', 'Y', 'S', 'A', 'E01', "
        "'N', 'N' FROM generate_series(1, %1) AS i");
    // Customer C001 is the one that both the grid and the raw insert name. The sys_para row with
    // cs_xh 3 must exist, since the raw loop raises it by UPDATE and expects one row changed;
    // starting at 0, it makes the first flow number 1. PostgreSQL then gets ANALYZE so that its
    // planner knows the size of the freshly loaded tables.
    return tr.execute((tr.backend() == rt::Backend::SQLite ? sqlite : postgres).arg(kStock)) == 0
           && tr.execute(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, co_type, if_competition, "
                                        "co_credit_level, emp_no) VALUES ('C001', '东方公司', 'A', 'N', 'CCC', 'E01')"))
                  == 0
           && tr.execute(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (3, 0)")) == 0 && tr.commit() == 0
           && (tr.backend() != rt::Backend::PostgreSQL || (tr.executeImmediate("ANALYZE") == 0 && tr.commit() == 0));
}

// Connection and ticket position stay together across runs, so sheet and raw saves on one backend
// draw from the same stock and never ask for a ticket that an earlier save was given.
struct SaveDb {
    std::unique_ptr<n_tr> tr;
    int nextTicket = 1;  // the first blank ticket
};
std::map<rt::Backend, SaveDb> g_dbs;
benchkit::Databases* g_databases = nullptr;

// Connects and stocks a backend on first use and hands back the same entry later. The pointer
// stays good while other backends are added, because std::map does not move its elements.
SaveDb* dbOf(rt::Backend backend)
{
    SaveDb& d = g_dbs[backend];
    if (!d.tr) {
        d.tr = stockbench::connectStock(*g_databases, backend);
        if (d.tr && !stockTickets(*d.tr)) {
            std::fprintf(stderr, "cannot stock the tickets: %s\n", qPrintable(d.tr->sqlErrText()));
            // Dropping the connection keeps a half-filled stock from being measured; the entry
            // stays empty, so the next call tries again.
            d.tr.reset();
        }
    }
    return d.tr ? &d : nullptr;
}

// The segments and the face of the page, once per run.
void enterJourney(w_tkt_input& w, const SaveShape& shape)
{
    w.tab_face->selectTab(shape.page);
    w.dw_seg->reset();
    // The legs join end to end, and rawSale holds the same table. Change both together, along with
    // the route texts there, or the two sides no longer save the same journey.
    static const char* const legs[][2] = {{"PEK", "SHA"}, {"SHA", "PEK"}, {"PEK", "CAN"}, {"CAN", "PEK"}};
    for (int k = 0; k < shape.segments; ++k) {
        const long row = w.dw_seg->insertRow(0);
        w.dw_seg->setItem(row, QStringLiteral("seg_id"), k + 1);
        w.dw_seg->setItem(row, QStringLiteral("pfrom"), QString::fromLatin1(legs[k][0]));
        w.dw_seg->setItem(row, QStringLiteral("pto"), QString::fromLatin1(legs[k][1]));
        w.dw_seg->setItem(row, QStringLiteral("air_code2"), QStringLiteral("CA"));
        // Flights run from CA1501 for the first segment to CA1504 for the fourth, as in the raw
        // loop.
        w.dw_seg->setItem(row, QStringLiteral("flight"), QStringLiteral("CA%1").arg(1501 + k));
        w.dw_seg->setItem(row, QStringLiteral("class"), QStringLiteral("Y"));
        w.dw_seg->setItem(row, QStringLiteral("seg_if_refund"), QStringLiteral("N"));
    }
    u_dw* face = w.tab_face->uf_face(shape.page);
    // The raw insert has 1230 and 1200 written into its SQL and -30.00 as its margin, so a new
    // fare here must be carried into all three.
    face->setItem(1, QStringLiteral("face_fare"), rt::Value(rt::Decimal(1230)));
    face->setItem(1, QStringLiteral("sale_fare"), rt::Value(rt::Decimal(1200)));
}

// The passengers of one sale with their stock tickets, as the lookup leaves them.
void enterPassengers(w_tkt_input& w, int passengers, int firstTicket)
{
    // The previous sale's passengers have to go first, or the next save would offer their sold
    // tickets again.
    w.dw_pass->reset();
    for (int p = 0; p < passengers; ++p) {
        const long row = w.dw_pass->insertRow(0);
        const int id = firstTicket + p;
        w.dw_pass->setItem(row, QStringLiteral("pass"), QStringLiteral("乘客%1").arg(p + 1));
        w.dw_pass->setItem(row, QStringLiteral("co_no"), QStringLiteral("C001"));
        w.dw_pass->setItem(row, QStringLiteral("air_code3"), QStringLiteral("999"));
        // Number and tkt_id come from the same id, so they name one stock row. The type, status
        // and other ticket columns below repeat what stockTickets stored for it.
        w.dw_pass->setItem(row, QStringLiteral("tkt_no"), saveNumber(id));
        w.dw_pass->setItem(row, QStringLiteral("tkt_id"), id);
        w.dw_pass->setItem(row, QStringLiteral("tkt_type"), QStringLiteral("P"));
        w.dw_pass->setItem(row, QStringLiteral("tkt_i_d"), QStringLiteral("D"));
        w.dw_pass->setItem(row, QStringLiteral("tkt_status"), QStringLiteral("N"));
        w.dw_pass->setItem(row, QStringLiteral("jpls"), 2);
        w.dw_pass->setItem(row, QStringLiteral("cplb"), QStringLiteral("S"));
    }
}

// The raw loop's statements, prepared once per run.
struct RawSave {
    // Preparing here keeps that cost out of the timed loop. The stock update also asks for
    // tkt_status 'N', so a ticket already sold changes no row and the count check in rawSale
    // catches it. COALESCE in the state update fills only the columns that are still null.
    explicit RawSave(n_tr& tr)
        : raise(tr, QStringLiteral("UPDATE sys_para SET cs1 = cs1 + ? WHERE cs_xh = 3")),
          read(tr, QStringLiteral("SELECT cs1 FROM sys_para WHERE cs_xh = 3")),
          stock(tr, QStringLiteral("UPDATE ticket SET tkt_status = 'S', flow_id = ? WHERE tkt_id = ? AND "
                                   "tkt_status = 'N'")),
          sale(tr, QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, emp_no, air_code3, tkt_no, tkt_type, "
                                  "tkt_i_d, jpls, passenger, co_no, kind_face, face_fare, kind_equiv, equiv_fare, "
                                  "kind_total, total_fare, count_fare, tax, protect_fare, sale_fare, agent_charge, "
                                  "bouns_co, bouns_psn, bonus_back, settle_fare, receive_fare, net_fare) VALUES "
                                  "(?, ?, 'E01', '999', ?, 'P', 'D', 2, ?, 'C001', 'CNY', 1230, 'CNY', 0, 'CNY', 0, "
                                  "0, 0, 0, 1200, 0, 0, 0, 0, 0, 0, 0)")),
          segment(tr, QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, flight, class, "
                                     "seg_if_refund) VALUES (?, ?, ?, ?, 'CA', ?, 'Y', 'N')")),
          state(tr, QStringLiteral("UPDATE tick_saled SET hd_ct_code3 = ?, tkt_sk_status = COALESCE(tkt_sk_status, "
                                   "'N'), bouns_tl_fang = COALESCE(bouns_tl_fang, 0) WHERE flow_id BETWEEN ? AND ?")),
          money(tr, sk_money_sales_sql()),
          saleMoney(tr, sk_money_sale_update_sql()),
          stockMoney(tr, sk_money_ticket_update_sql()),
          history(tr)
    {
    }
    // C++ initialises members in the order declared here, whatever the constructor's list says, so
    // keep both in step.
    benchkit::RawStatement raise, read, stock, sale, segment, state, money, saleMoney, stockMoney;
    benchkit::RawHistory history;
};

// Saves one sale in a single transaction and returns false at the first step that fails or touches
// an unexpected number of rows. It leaves the transaction open in that case, and the caller must
// roll back.
bool rawSale(n_tr& tr, RawSave& raw, const SaveShape& shape, int firstTicket)
{
    static const char* const legs[][2] = {{"PEK", "SHA"}, {"SHA", "PEK"}, {"PEK", "CAN"}, {"CAN", "PEK"}};
    // The counter is raised before it is read: the update holds the row until the commit, so the
    // value read next includes this sale's own share and no other writer can draw the same
    // numbers.
    if (!benchkit::rawExec(tr, "BEGIN") || raw.raise.exec({shape.passengers}) != 1)
        return false;
    const auto top = raw.read.integers({});
    if (!top || top->size() != 1)
        return false;
    // The counter holds the last number drawn. With 3 passengers and a counter now at 6, first is
    // 6 - 3 + 1 = 4 and the sale owns flows 4, 5 and 6.
    const qint64 first = top->front() - shape.passengers + 1;
    // Covers the two shapes in use, two and four segments. A shape with another count needs its
    // own route here.
    const QByteArray route = shape.segments == 2 ? "PEK-SHA-PEK" : "PEK-SHA-PEK-CAN-PEK";
    for (int p = 0; p < shape.passengers; ++p) {
        const qint64 flow = first + p;
        // These byte arrays are named locals because constData only points into them, and they
        // must live until the statement has run.
        const QByteArray number = saveNumber(firstTicket + p).toLatin1();
        const QByteArray name = QStringLiteral("乘客%1").arg(p + 1).toUtf8();
        // The stock row is claimed first; if it was not blank, the || skips the sale insert.
        if (raw.stock.exec({flow, firstTicket + p}) != 1
            || raw.sale.exec({flow, firstTicket + p, number.constData(), name.constData()}) != 1)
            return false;
        for (int k = 0; k < shape.segments; ++k) {
            const QByteArray flight = QStringLiteral("CA%1").arg(1501 + k).toLatin1();
            if (raw.segment.exec({flow, k + 1, legs[k][0], legs[k][1], flight.constData()}) != 1)
                return false;
        }
    }
    // BETWEEN includes both ends, so the flows first to first + passengers - 1 are covered by one
    // statement, which must change exactly one row per passenger.
    if (raw.state.exec({route.constData(), first, first + shape.passengers - 1}) != shape.passengers)
        return false;
    // The face's 1,200.00 less its 1,230.00 (no commission): a margin of -30.00.
    const auto sold = raw.money.integers({first, first + shape.passengers - 1});
    // Only the number of rows is checked. The margin written below is a constant that follows from
    // the fixed fares, not from what was read.
    if (!sold || sold->size() != size_t(shape.passengers))
        return false;
    for (int p = 0; p < shape.passengers; ++p) {
        const qint64 flow = first + p;
        if (raw.saleMoney.exec({0, "N", nullptr, 0, "-30.00", flow}) != 1
            || raw.stockMoney.exec({"-30.00", firstTicket + p}) != 1)
            return false;
    }
    for (int p = 0; p < shape.passengers; ++p) {
        const qint64 flow = first + p;
        if (!raw.history.sale(flow, "INS", "E01", shape.segments)
            || !raw.history.stock(firstTicket + p, "SALE", "E01", nullptr))
            return false;
    }
    return benchkit::rawExec(tr, "COMMIT");
}

// Runs either side and returns the total seconds spent in saves, or no value after a failure, so
// that a broken run gives no time.
std::optional<double> saves(benchmark::State& state, rt::Backend backend, bool bySheet, const SaveShape& shape)
{
    SaveDb* db = dbOf(backend);
    if (!db) {
        state.SkipWithError("cannot prepare the database");
        return std::nullopt;
    }
    n_tr& tr = *db->tr;
    using Sheet = stockbench::OpenSheet<w_tkt_input>;
    return stockbench::withSheet<Sheet>(
        state, tr,
        [&](Sheet& w) {
            std::optional<double> seconds;
            enterJourney(w.sheet(), shape);
            // Built before the watch first starts, and in sheet runs too, where it goes unused.
            RawSave raw(tr);
            benchkit::Stopwatch watch;
            bool ok = true;
            for (auto _ : state) {
                for (int s = 0; s < shape.sales && ok; ++s) {
                    const int firstTicket = db->nextTicket;
                    // The position moves on before the save, so tickets of a failed save are not
                    // offered again.
                    db->nextTicket += shape.passengers;
                    // The position may end one past the stock: a sale of 3 starting at 19,998
                    // moves it to 20,001 and still uses only tickets up to 20,000. Beyond that the
                    // run fails instead of selling tickets that do not exist.
                    if (db->nextTicket > kStock + 1) {
                        ok = false;
                        break;
                    }
                    if (bySheet) {
                        enterPassengers(w.sheet(), shape.passengers, firstTicket);
                        watch.start();
                        ok = w.sheet().ue_save(shape.page) == 0;
                        watch.stop();
                    } else {
                        watch.start();
                        ok = rawSale(tr, raw, shape, firstTicket);
                        watch.stop();
                        // rawSale may have stopped halfway, and the open transaction would
                        // otherwise spill into whatever uses this connection next.
                        if (!ok)
                            benchkit::rawExec(tr, "ROLLBACK");
                    }
                }
                if (!ok)
                    break;
            }
            if (ok)
                seconds = watch.seconds();
            else
                state.SkipWithError(qPrintable(QStringLiteral("a save failed: ") + tr.sqlErrText()));
            return seconds;
        },
        QStringLiteral("w_tkt_input"));
}

}  // namespace

int main(int argc, char** argv)
{
    benchkit::Program<QApplication> program(argc, argv);
    // The pointer is set before run, because dbOf follows it as soon as the first benchmark asks
    // for a connection.
    g_databases = &program.databases();
    benchkit::PairedRuns sales("sheet", "raw", "1000_sales_3x2", 2.0);
    sales.registerRuns([](benchmark::State& s, rt::Backend b, bool sheet) { return saves(s, b, sheet, kSales); }, 2);
    benchkit::PairedRuns large("sheet", "raw", "sale_200x4", 2.0);
    large.registerRuns([](benchmark::State& s, rt::Backend b, bool sheet) { return saves(s, b, sheet, kLarge); }, 5);
    program.run();
    std::printf("1,000 sales of 3 passengers x 2 segments\n");
    sales.printRatios();
    std::printf("one sale of 200 passengers x 4 segments (international page)\n");
    large.printRatios();
    // The connections go while program, which owns the databases, is still alive; the global map
    // would otherwise outlive it.
    g_dbs.clear();
    return 0;
}
