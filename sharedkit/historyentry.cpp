/*
 * Orders writers of one history by a row lock on PostgreSQL and by the write lock on SQLite.
 */
#include "sharedkit/historyentry.h"

#include "runtime/transaction.h"

bool sk_history_take_turn(rt::Transaction& tr, const SkHistoryTurn& turn, const rt::Value& id, rt::Args& bound,
                          SkSourceRow source)
{
    std::vector<rt::Value> row;
    if (tr.backend() == rt::Backend::PostgreSQL)
        return source == SkSourceRow::InsertedHere || tr.selectInto(turn.lockSql, {id}, row) != -1;
    // The claim must precede the read below, or two sessions could read the same next number.
    if (!tr.hasPendingWrites() && tr.execute(turn.claimSql) != 0)
        return false;
    if (tr.selectInto(turn.nextSql, {id}, row) != 0 || row.empty())
        return false;
    bound.push_back(row[0]);
    return true;
}
