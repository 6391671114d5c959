// The measure of the money rule's refill (sk_money_fill, sharedkit/salemoney.h)
// for the progress an upgrade shows (runtime/progress.h): its step's words
// and the rows it goes through, counted before it runs: every sale (alone or
// in a set) and every stock row without a sale of ours. The refill reports
// each chunk of them (a thousand sales, sets or stock rows) as it has
// written it. It rewrites the sales' and the stock rows' money figures in
// place (the columns MoneyWrites writes): an upgrade's room on SQLite covers
// the pages of those rows and of the indexes over those columns in the log.
#include "runtime/progress.h"
#include "runtime/transaction.h"

RT_REGISTER_WORK_MEASURE(
    sk_money_fill, QStringLiteral("重算销售金额"),
    [](rt::Transaction& tr) -> qint64 {
        std::vector<rt::Value> row;
        if (tr.selectInto(QStringLiteral("SELECT (SELECT COUNT(*) FROM tick_saled) + (SELECT COUNT(*) FROM ticket t "
                                         "WHERE NOT EXISTS (SELECT 1 FROM tick_saled s WHERE s.flow_id = t.flow_id "
                                         "AND s.tkt_id = t.tkt_id))"),
                          {}, row)
                != 0
            || row.empty())
            return -1;
        return row[0].toLong();
    },
    QStringList{QStringLiteral("tick_saled.receive_fare"), QStringLiteral("tick_saled.tkt_sk_status"),
                QStringLiteral("tick_saled.if_bouns_back"), QStringLiteral("tick_saled.bouns_tl_fang"),
                QStringLiteral("tick_saled.tkt_ml"), QStringLiteral("tick_saled.paid_toward"),
                QStringLiteral("tick_saled.bouns_share"), QStringLiteral("ticket.tkt_profit")})
