#include "sharedkit/historyentry.h"

#include "runtime/transaction.h"

std::optional<qint32> sk_history_next_entry(rt::Transaction& tr, const SkHistoryTurn& turn, const rt::Value& id)
{
    std::vector<rt::Value> row;
    if (tr.backend() == rt::Backend::PostgreSQL) {
        if (tr.selectInto(turn.lockSql, {id}, row) == -1)
            return std::nullopt;
    } else if (!tr.hasPendingWrites() && tr.execute(turn.claimSql) != 0) {
        return std::nullopt;
    }
    if (tr.selectInto(turn.nextSql, {id}, row) != 0 || row.empty())
        return std::nullopt;
    return row[0].toLong();
}
