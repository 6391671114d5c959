// The entry numbers of the two history procedures (ap_tkt_status_log,
// sharedkit/ticketstock.h; ap_tktface_log, sharedkit/saleslog.h): each
// numbers the entries of one source row (a stock row, a sale) 1, 2, 3 ...
// in the order they are written, one greater than the highest stored.
//
// sk_history_take_turn(tr, turn, id, bound[, source]): takes the caller's turn to
// write the history of source row `id`, held to its commit or rollback, so
// that two sessions writing that row's history take turns and never number
// two entries alike; then appends to `bound` the values the entry's
// statements bind first. PostgreSQL: the source row is locked (turn.lockSql,
// a SELECT ... FOR [NO KEY] UPDATE of the row by id: a sale row as a save
// holds it, sharedkit/salemoney.h sk_hold_sales) and nothing is appended: the
// entry's INSERT reads the next number itself, as a statement begun after
// the lock sees the other session's committed entry. SQLite: the turn is
// the database's write lock, which a transaction holds from its first
// write on (one that holds none yet takes it with turn.claimSql, a write
// that changes nothing); the next number is then read (turn.nextSql, the id
// bound: 1 + the highest stored, 1 when none) and appended, so the entry is
// written by an INSERT that never reads its own table (which SQLite would
// copy into a scratch table first). False when a statement failed (its
// error is the transaction's). Under AutoCommit each statement is its own
// and no turn is held.
// source SkSourceRow::InsertedHere: the caller's own transaction inserted
// row `id` and has not committed it, so no other session can see the row,
// let alone write its history, before that commit. PostgreSQL then locks
// nothing (a statement saved per entry; the entry's INSERT still numbers
// it after any entry stored under that id); SQLite takes its turn as
// always. Only for a row the caller inserted: any other row may be another
// session's, and its history is written under the lock (SkSourceRow::Stored).
#pragma once

#include "runtime/value.h"

#include <QString>

namespace rt {
class Transaction;
}

struct SkHistoryTurn {
    QString lockSql;   // PostgreSQL: SELECT <id> FROM <source> WHERE <id> = ? FOR [NO KEY] UPDATE
    QString claimSql;  // SQLite: a write to the history table that changes nothing
    QString nextSql;   // SQLite: SELECT COALESCE(MAX(<number>), 0) + 1 FROM <history> WHERE <id> = ?
};

enum class SkSourceRow {
    Stored,        // a row other sessions may see
    InsertedHere,  // a row the caller's transaction inserted, not committed yet
};

bool sk_history_take_turn(rt::Transaction& tr, const SkHistoryTurn& turn, const rt::Value& id, rt::Args& bound,
                          SkSourceRow source = SkSourceRow::Stored);
