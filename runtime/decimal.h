// Decimal: exact fixed-point number for money and rates.
//
// A 128-bit signed coefficient scaled by a power of ten (0..MaxScale decimal
// places): up to 38 significant digits, so money never passes through binary
// floating point. Arithmetic is exact for + - *; a product whose scale passes
// MaxScale and every quotient are rounded half away from zero to MaxScale
// places. A result outside the coefficient's range throws DecimalOverflow.
#pragma once

#include "runtime/export.h"

#include <QString>
#include <compare>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace rt {

struct RT_EXPORT DecimalOverflow : std::overflow_error {
    using std::overflow_error::overflow_error;
};
struct RT_EXPORT DecimalDivideByZero : std::domain_error {
    using std::domain_error::domain_error;
};

class RT_EXPORT Decimal {
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    Decimal(int v) : coef_(v) {}           // NOLINT: implicit like a numeric literal
    Decimal(long long v) : coef_(v) {}     // NOLINT
    Decimal(long v) : coef_(v) {}          // NOLINT: qsizetype and friends
    Decimal(unsigned v) : coef_(v) {}      // NOLINT
    Decimal(unsigned long v) : coef_(v) {}       // NOLINT
    Decimal(unsigned long long v) : coef_(v) {}  // NOLINT
    static Decimal fromParts(__int128 coefficient, int scale);

    // Parses "-1234.5600", "+.5", "1e3", "1.5E-2"; blanks around are allowed.
    // Thousands separators are not. More than MaxScale places round half
    // away from zero; nothing on bad text or more than 38 digits.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);
    static std::optional<Decimal> parse(const char* text) { return parse(std::string_view(text ? text : "")); }
    // The decimal nearest the double's shortest round-trip text (0.1 -> 0.1).
    static Decimal fromDouble(double v);

    __int128 coefficient() const { return coef_; }
    int scale() const { return scale_; }

    double toDouble() const;
    long long toLongLong() const;   // truncates toward zero; throws on overflow
    // Plain text: "-1234.56", no exponent, keeps the scale's trailing zeros.
    QString toString() const;
    std::string toStdString() const;

    Decimal rounded(int places) const;    // half away from zero; places may be negative
    Decimal truncated(int places) const;  // toward zero
    Decimal normalized() const;           // trailing zeros of the fraction removed
    bool isZero() const { return coef_ == 0; }
    int sign() const { return coef_ < 0 ? -1 : (coef_ > 0 ? 1 : 0); }
    Decimal abs() const;

    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator/(const Decimal& o) const;  // throws DecimalDivideByZero
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    // Numeric comparison: 1.50 == 1.5.
    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

private:
    __int128 coef_ = 0;
    int scale_ = 0;
};

}  // namespace rt
