/*
 * Turns the operator's filter choices into a list object and the patterns to retrieve it with. The
 * city patterns are collected first; their number (0, 1 or 2) and the presence of an airline then
 * pick the object, which keeps the object and its argument count in step.
 */
#include "stats/segquery.h"

QStringList sale_seg_statuses(bool refunds, bool voids)
{
    QStringList out{QStringLiteral("S")};
    if (refunds)
        out << QStringLiteral("R");
    if (voids)
        out << QStringLiteral("W") << QStringLiteral("K");
    return out;
}

sale_seg_query sale_seg_choose(const QString& airline, const QString& from, const QString& to, bool withReturn)
{
    const bool hasAirline = !airline.trimmed().isEmpty();
    const bool hasFrom = !from.trimmed().isEmpty();
    const bool hasTo = !to.trimmed().isEmpty();
    const QString pct = QStringLiteral("%");
    const QString dash = QStringLiteral("-");
    QStringList segment;
    if (hasFrom && hasTo) {
        segment << pct + from + dash + to + pct;
        // For AAA to BBB this adds "%BBB-AAA%" after "%AAA-BBB%".
        if (withReturn)
            segment << pct + to + dash + from + pct;
    } else if (hasFrom) {
        segment << pct + from + dash + pct;
    } else if (hasTo) {
        segment << pct + dash + to + pct;
    }
    sale_seg_query q;
    // Two patterns can only mean both directions, because withReturn is read only when both cities
    // are given.
    if (!hasAirline) {
        q.object = segment.isEmpty()     ? QStringLiteral("dw_sale_seg1")
                   : segment.size() == 2 ? QStringLiteral("dw_sale_seg5")
                                         : QStringLiteral("dw_sale_seg2");
        q.args = segment;
    } else {
        q.object = segment.isEmpty()     ? QStringLiteral("dw_sale_seg3")
                   : segment.size() == 2 ? QStringLiteral("dw_sale_seg6")
                                         : QStringLiteral("dw_sale_seg4");
        // Airline MU with only the departure AAA gives dw_sale_seg4 with "%MU%" and "%AAA-%", in
        // that order.
        q.args = QStringList{pct + airline + pct} + segment;
    }
    return q;
}
