// The entry numbers of the two history procedures (ap_tkt_status_log,
// sharedkit/ticketstock.h; ap_tktface_log, sharedkit/saleslog.h): each
// numbers the entries of one source row (a stock row, a sale) 1, 2, 3 ...
// in the order they are written.
//
// sk_history_next_entry(tr, turn, id): the next number of source row `id`,
// drawn in the caller's transaction so that two sessions writing that row's
// history take turns and never draw the same number. The turn is taken
// first and held to the caller's commit or rollback (PostgreSQL: the source
// row locked, turn.lockSql, a SELECT ... FOR UPDATE of the row by id;
// SQLite: the database's write lock, which a transaction holds from its
// first write on: a transaction that holds none yet takes it with
// turn.claimSql, a write that changes nothing); then the number is read
// (turn.nextSql: 1 + the highest number stored for id, 1 when none), so a
// session that waited for the other's turn counts the other's entry. The
// caller writes its entry under that number with a plain INSERT, so SQLite
// never reads the table it writes in one statement. nullopt when a
// statement failed (its error is the transaction's). Outside a transaction
// (AutoCommit) each statement is its own and no turn is held.
#pragma once

#include "runtime/value.h"

#include <QString>
#include <optional>

namespace rt {
class Transaction;
}

struct SkHistoryTurn {
    QString lockSql;   // PostgreSQL: SELECT ... FROM <source> WHERE <id> = ? FOR UPDATE
    QString claimSql;  // SQLite: a write to the history table that changes nothing
    QString nextSql;   // SELECT COALESCE(MAX(<number>), 0) + 1 FROM <history> WHERE <id> = ?
};

std::optional<qint32> sk_history_next_entry(rt::Transaction& tr, const SkHistoryTurn& turn, const rt::Value& id);
