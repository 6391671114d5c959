// The sale entry's stock and customer tests on sqlca, values always bound.
//
// uf_check_co_no(co_no): true when the number is null or blank, or names a
// customer whose co_type is neither null nor blank; false for any other
// number and when the lookup fails (logged, rolled back unless writes are
// pending; no message). Also registered by name.
//
// sales_co_no_key(typed): a passenger row's customer number as the check
// looks it up and the sale stores it: without its end blanks, upper case
// ("" for null or blank). A sale is stored under the number its check
// accepted, so the customer's reports find it.
//
// uf_check_valid_tkt_no(code, number, byCode, ...): one ticket looked up in
// the stock under `code` (byCode true) or under the BSP code "000" (false,
// whatever `code` holds); status, kind, coupon count (as decimal text) and
// domestic or international come back through the references, which keep
// what the caller passed when no stock row matches. False when the stock
// row is marked invalid ("N" in either case) or the lookup fails (then
// error is "DBERR", logged and rolled back as above); true otherwise,
// no row included. byCode null (std::nullopt) looks nothing up: true.
#pragma once

#include "runtime/value.h"

#include <QString>
#include <optional>

bool uf_check_co_no(const QString& as_co_no);
QString sales_co_no_key(const rt::Value& typed);

bool uf_check_valid_tkt_no(const QString& as_air_code3, const QString& as_tkt_no, std::optional<bool> ab_air_code3,
                           QString& os_error, QString& os_tkt_status, QString& os_tkt_type, QString& os_jpls,
                           QString& os_i_d);
