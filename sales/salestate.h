// The sale row's columns that no screen fills, kept by one rule (one place):
//   hd_ct_code3   the ticket's route: the city codes of its segments in travel
//                 order joined by "-" (SHA-PEK-SHA), a departure written
//                 again only where it is not the previous arrival (a surface
//                 sector), blank codes skipped, cut to 40 bytes;
//   the money columns: receive_fare, tkt_sk_status, if_bouns_back,
//                 bouns_tl_fang, tkt_ml, and the stock row's tkt_profit, by
//                 the rule of sharedkit/salemoney.h.
//   A collection state still null after it is "N", bouns_tl_fang 0 (the
//   reward state is the rule's: null when no reward is due).
//
// uf_tkt_saled_state(flow_id): sets them on one sale row (and its stock
// row) from its tick_seg, tkt_history_sk and ticket rows as they stand in
// sqlca's transaction; every save of a sale row, of its collection and reward
// entries, of a refund or a void calls it before its history entries. 1, or
// -1 when a statement failed (logged with placeholders; left in sqlca's
// error fields; no message, no rollback, no commit). A flow number without a
// sale row changes nothing (1).
// sales_set_sale_state(first, last, route): the route and, where null, the
// states ("N", "N", 0) for the sale rows first..last sharing one route, one
// statement, then the money rule on them (the new-sale save's block).
// sales_route_text(legs): the route rule alone, legs as (from, to) pairs.
//
// By name: "uf_tkt_saled_state" (long) -> integer.
#pragma once

#include <QString>
#include <utility>
#include <vector>

qint16 uf_tkt_saled_state(qint32 al_flow_id);
qint16 sales_set_sale_state(qint32 al_first_flow_id, qint32 al_last_flow_id, const QString& as_route);
QString sales_route_text(const std::vector<std::pair<QString, QString>>& legs);
