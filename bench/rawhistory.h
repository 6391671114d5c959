// The history procedures' own statements (sharedkit/ticketstock.h,
// sharedkit/saleslog.h) on the native connection (bench/benchkit.h), for
// raw loops that write the same history lines: stock() one stock history
// entry of ticket `id`, sale() one sale entry of `flow` with its segments
// (`segments` rows expected), numbered as the procedures number them (SQLite:
// the next number read, then bound; PostgreSQL: read by the insert). With
// `lockPg` the source row is locked first on PostgreSQL, as the procedures
// take their turn (SQLite's raw loops hold the write lock from their first
// write). False when a statement failed or wrote other than the rows
// expected.
#pragma once

#include "bench/benchkit.h"
#include "sharedkit/saleslog.h"
#include "sharedkit/ticketstock.h"

namespace benchkit {

class RawHistory {
public:
    explicit RawHistory(const rt::Transaction& tr, bool lockPg = false)
        : pg_(tr.backend() == rt::Backend::PostgreSQL),
          lock_(pg_ && lockPg),
          lockTicket_(tr, pg_ ? QStringLiteral("SELECT tkt_id FROM ticket WHERE tkt_id = ? FOR UPDATE") : QString()),
          lockSale_(tr, pg_ ? QStringLiteral("SELECT flow_id FROM tick_saled WHERE flow_id = ? FOR NO KEY UPDATE")
                            : QString()),
          stockNext_(tr, pg_ ? QString() : sk_tkt_status_log_next_sql()),
          stockLine_(tr, sk_tkt_status_log_insert_sql(pg_)),
          saleNext_(tr, pg_ ? QString() : sk_tktface_log_next_sql()),
          saleLine_(tr, sk_tktface_log_insert_sql(pg_)),
          segmentLines_(tr, sk_tktface_seg_log_insert_sql(pg_))
    {
    }

    bool stock(qint64 id, const char* subType, const char* emp, const char* bedone)
    {
        if (pg_)
            return (!lock_ || lockTicket_.integers({id})) && stockLine_.exec({subType, emp, bedone, id}) == 1;
        const auto next = stockNext_.integers({id});
        return next && next->size() == 1 && stockLine_.exec({next->front(), subType, emp, bedone, id}) == 1;
    }

    bool sale(qint64 flow, const char* subType, const char* emp, long segments)
    {
        if (pg_)
            return (!lock_ || lockSale_.integers({flow})) && saleLine_.exec({subType, emp, flow}) == 1
                   && segmentLines_.exec({flow}) == segments;
        const auto next = saleNext_.integers({flow});
        return next && next->size() == 1 && saleLine_.exec({next->front(), subType, emp, flow}) == 1
               && segmentLines_.exec({next->front(), flow}) == segments;
    }

private:
    bool pg_, lock_;
    RawStatement lockTicket_, lockSale_, stockNext_, stockLine_, saleNext_, saleLine_, segmentLines_;
};

}  // namespace benchkit
