// The sale history's writer, the database procedure "ap_tktface_log"
// (@flow_id, @sub_type, @emp_no), registered by name when this library loads
// and run by the shell's pf_tkt_log on the caller's transaction
// (shell/serverclock.h).
//
// One call appends one entry to ticket_log: the sale row flow_id of
// tick_saled as it stands in the caller's transaction (its own uncommitted
// changes included), the operation code sub_type, the operator emp_no and the
// database's clock in dt_do; sub_id is the flow's next entry number (1 for
// its first). Beside it, one ticket_seg_log row per tick_seg row of the flow
// under the same sub_id (the segments as they stand, their own dt_do kept).
// The number is drawn under the writer's turn of sk_history_take_turn
// (sharedkit/historyentry.h: PostgreSQL locks the sale row, SQLite holds the
// write lock), so two sessions logging one sale take turns and never draw
// the same number.
// Fails (SQLCode -1, the caller rolls back) when flow_id is null, when no
// sale row has it ("销售历史：没有流水号为 <id> 的销售记录"), or when a
// statement fails. Never commits or rolls back.
#pragma once

#include <QString>

namespace rt {
class ProcedureCall;
}

// The procedure itself (registered as "ap_tktface_log").
bool sk_ap_tktface_log(rt::ProcedureCall& call);

// The statement texts the procedure runs, for benchmarks and logs
// (placeholders only): SQLite's read of a sale's next entry number (its
// flow_id bound), the entry copied from the sale row (sub_type, emp_no,
// flow_id bound), then its segments (flow_id bound); on SQLite the entry's
// number is bound before the others, PostgreSQL's statements read it.
QString sk_tktface_log_next_sql();
QString sk_tktface_log_insert_sql(bool postgres);
QString sk_tktface_seg_log_insert_sql(bool postgres);
