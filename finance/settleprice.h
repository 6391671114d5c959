// The settlement price of a ticket from its face fare and a settlement rate,
// exact, for the settlement sheets (release and airline).
//
// fin_settle_price(face, rate): face x (1 - rate), every decimal place of the
// product kept (999 at 0.033 is 966.033). The rate is a fraction (0.035 is
// 3.5 %); its range is not checked (a rate of 3 gives a negative price).
//
// fin_settle_price_cents(face, rate): the same brought to the two places of
// a price column, rounded half away from zero (966.033 -> 966.03, 0.005 ->
// 0.01, -0.005 -> -0.01): the value a sheet sets into its row.
//
// fin_settle_amount(text): a face fare or rate as typed into a grid cell:
// the text trimmed of blanks and read as a decimal number; nothing when it is
// empty or is no number ("12a", "1,000"), so the caller treats it like 0.
#pragma once

#include "runtime/decimal.h"
#include "runtime/strings.h"

#include <QString>
#include <optional>

namespace finance {

inline rt::Decimal fin_settle_price(const rt::Decimal& face, const rt::Decimal& rate)
{
    return face * (rt::Decimal(1) - rate);
}

inline rt::Decimal fin_settle_price_cents(const rt::Decimal& face, const rt::Decimal& rate)
{
    return fin_settle_price(face, rate).rounded(2);
}

inline std::optional<rt::Decimal> fin_settle_amount(const QString& text)
{
    const QString trimmed = rt::trim(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return rt::Decimal::parse(trimmed);
}

}  // namespace finance
