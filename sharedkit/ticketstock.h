// The stock history's writer, the database procedure "ap_tkt_status_log"
// (@tkt_id, @tkt_sub_type, @emp_no, @emp_no_bedone[, @tkt_inserted[,
// @tkt_id_last]]), registered by name when this library loads and run by
// the shell's pf_tkt_status_log (pf_tkt_status_log_inserted,
// pf_tkt_status_log_inserted_range) on the caller's transaction
// (shell/serverclock.h).
//
// One call appends one entry to tkt_status_log: the stock row tkt_id as it
// stands in the caller's transaction (its own uncommitted changes included),
// the sub-type, the two employees (either may be null; an empty
// @emp_no_bedone, no second employee, is stored as null) and the database's
// clock. tkt_sub_id is the ticket's next entry number (1 for its first),
// drawn under the writer's turn of sk_history_take_turn
// (sharedkit/historyentry.h: PostgreSQL locks the stock row, SQLite holds
// the write lock), so two sessions writing one ticket's history take turns
// and never draw the same number. @tkt_inserted "Y" says the caller's
// transaction inserted that stock row itself (a stock-in): no other
// session can see it before the commit, and PostgreSQL takes no lock on it
// (SkSourceRow::InsertedHere); absent or anything else, the row is locked.
// @tkt_id_last (with @tkt_inserted "Y" only): one entry for each stock row
// from @tkt_id to @tkt_id_last, all the caller's own new rows (a range
// stock-in), written by one statement in key order, each numbered as a call
// of its own would number it; it fails ("票证历史：票库中缺少票序号 a 至 b
// 中的票") unless every key of the range has its row.
// Fails (SQLCode -1, the caller rolls back) when no stock row has that
// tkt_id ("票证历史：票库中没有票序号 <id>"), when tkt_id is null, or when a
// statement fails. Never commits or rolls back.
#pragma once

#include "sharedkit/syscounter.h"

#include <QString>

namespace rt {
class ProcedureCall;
class Transaction;
}

// The procedure itself (registered as "ap_tkt_status_log").
bool sk_ap_tkt_status_log(rt::ProcedureCall& call);

// The statement texts the procedure runs, for benchmarks and logs
// (placeholders only): SQLite's read of a ticket's next entry number (its
// tkt_id bound), and the entry copied from the stock row (tkt_sub_type,
// emp_no, emp_no_bedone, tkt_id bound; on SQLite the number before them,
// PostgreSQL's statement reads it).
QString sk_tkt_status_log_next_sql();
QString sk_tkt_status_log_insert_sql(bool postgres);

// The keys of `count` new stock rows, drawn at once from the counter
// sk_counter::ticket (sharedkit/syscounter.h) inside the caller's
// transaction and never at or below a tkt_id already stored: of two
// stock-ins at once the later waits for the earlier's commit and continues
// after its keys.
CounterDraw sk_draw_ticket_ids(rt::Transaction& tr, qint32 count);
