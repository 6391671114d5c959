// The plan the database makes of a DataWindow object's SELECT, and whether it
// reads a table whole.
//
// objectPlan(tr, object, args): the object's table.select with its
// ":argument" placeholders bound to `args` (in the object's argument order),
// explained (PostgreSQL: EXPLAIN,
// one text per plan line; SQLite: EXPLAIN QUERY PLAN, the detail of each
// step). Empty when the object is unknown or the statement fails (the
// transaction's error says why).
// planReadsATableWhole(backend, lines): a sequential scan on PostgreSQL, a
// step beginning "SCAN " on SQLite (a search by an index is "SEARCH ...").
// planUsesAnIndex(backend, lines): an index scan or search in the plan.
// soldTicketsSql(backend, n): the statements that store n sold tickets of
// code 999 (stock rows and sale rows 1..n, numbers "0000000001" ..., each
// stocked in and sold 30 minutes after the one before, from 2024-01-01),
// so that a plan is made over tables of some size; the caller analyses them.
#pragma once

#include "runtime/dw/objectregistry.h"
#include "runtime/transaction.h"

#include <QRegularExpression>
#include <QStringList>

namespace testsupport {

inline QStringList objectPlan(rt::Transaction& tr, const QString& object, const rt::Args& args)
{
    const auto def = rt::dw::findObject(object);
    if (!def)
        return {};
    // Each ":name" becomes a placeholder bound to the argument of that name.
    QString select = def->dw.value(QStringLiteral("table.select"));
    rt::Args bound;
    static const QRegularExpression named(QStringLiteral(":([a-z_0-9]+)"));
    for (auto it = named.globalMatch(select); it.hasNext();) {
        const QString name = it.next().captured(1);
        for (size_t i = 0; i < def->arguments.size() && i < args.size(); ++i)
            if (def->arguments[i].name == name)
                bound.push_back(args[i]);
    }
    select.replace(named, QStringLiteral("?"));
    struct PlanLines : rt::Transaction::RowReader {
        QStringList lines;
        bool row(const rt::sql::ResultRow& r) override
        {
            lines << r.value(r.columnCount() - 1).toString();
            return true;
        }
    } plan;
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    if (tr.readRows((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + select, bound, plan)
        != 0)
        return {};
    return plan.lines;
}

inline bool planReadsATableWhole(rt::Backend backend, const QStringList& lines)
{
    for (const QString& line : lines) {
        if (backend == rt::Backend::PostgreSQL ? line.contains(QStringLiteral("Seq Scan"))
                                               : line.trimmed().startsWith(QStringLiteral("SCAN ")))
            return true;
    }
    return false;
}

inline bool planUsesAnIndex(rt::Backend backend, const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'))
        .contains(backend == rt::Backend::PostgreSQL ? QStringLiteral("Index") : QStringLiteral("SEARCH "));
}

struct SeriesSql {
    QString series;  // WITH RECURSIVE n(i) ... 1..count
    QString number;  // i as a ten-digit ticket number
    QString stamp;   // i half-hours after 2024-01-01 00:00:00
};

inline SeriesSql seriesSql(rt::Backend backend, int count)
{
    const bool pg = backend == rt::Backend::PostgreSQL;
    return {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count),
            pg ? QStringLiteral("lpad(CAST(i AS text), 10, '0')") : QStringLiteral("printf('%010d', i)"),
            pg ? QStringLiteral("TIMESTAMP '2024-01-01 00:00:00' + i * INTERVAL '30 minutes'")
               : QStringLiteral("datetime('2024-01-01 00:00:00', '+' || (i * 30) || ' minutes')")};
}

inline QStringList soldTicketsSql(rt::Backend backend, int count)
{
    const SeriesSql s = seriesSql(backend, count);
    return {s.series
                + QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, "
                                 "flow_id, cplb, dt_input) SELECT i, 'CA', '999', %1, 'S', 'Y', i, 'S', %2 FROM n")
                      .arg(s.number, s.stamp),
            s.series
                + QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, sale_fare, dt_do) "
                                 "SELECT i, i, '999', %1, 100, %2 FROM n")
                      .arg(s.number, s.stamp)};
}

}  // namespace testsupport
