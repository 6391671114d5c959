// The sale row's columns that no screen fills, kept by one rule (one place):
//   hd_ct_code3   the ticket's route: the city codes of its segments in travel
//                 order joined by "-" (SHA-PEK-SHA), a departure written
//                 again only where it is not the previous arrival (a surface
//                 sector), blank codes skipped, cut to 40 bytes;
//   tkt_sk_status the collection state from the sale's collection entries
//                 (tkt_history_sk, sk_lb "0"): their sum S against
//                 receive_fare R (null counts 0): "N" when S <= 0, "Y" when
//                 S >= R, else "P" (part);
//   if_bouns_back the reward state from the reward payout entries (sk_lb
//                 "1"): their sum P against the rewards due, bouns_co +
//                 bouns_psn + bonus_back (nulls count 0), by the same rule;
//   bouns_tl_fang P, the reward paid out, exact to two places.
//   A kind of which the sale has no entry leaves its columns as they stand
//   ("N", "N" and 0 when null): states recorded before any entry are kept.
// tkt_ml (the gross margin) has no rule and stays null.
//
// uf_tkt_saled_state(flow_id): sets them on one sale row from its tick_seg
// and tkt_history_sk rows as they stand in sqlca's transaction; every save
// of a sale row or of its collection and reward entries calls it (or the
// block form, for new sales, which have no entries) before its commit. 1, or
// -1 when a statement failed (logged with placeholders; left in sqlca's
// error fields; no message, no rollback, no commit). A flow number without a
// sale row changes nothing (1).
// sales_set_sale_state(first, last, route): the route and, where null, the
// states ("N", "N", 0) for the sale rows first..last sharing one route, one
// statement (the new-sale save's block: new sales have no entries).
// sales_route_text(legs): the route rule alone, legs as (from, to) pairs.
// sales_set_entry_states(flow_id): the collection and reward part alone.
// sales_entry_state(entered, due): the "Y"/"P"/"N" rule alone.
//
// By name: "uf_tkt_saled_state" (long) -> integer.
#pragma once

#include "runtime/decimal.h"

#include <QString>
#include <utility>
#include <vector>

qint16 uf_tkt_saled_state(qint32 al_flow_id);
qint16 sales_set_sale_state(qint32 al_first_flow_id, qint32 al_last_flow_id, const QString& as_route);
QString sales_route_text(const std::vector<std::pair<QString, QString>>& legs);
qint16 sales_set_entry_states(qint32 al_flow_id);
QString sales_entry_state(const rt::Decimal& entered, const rt::Decimal& due);
