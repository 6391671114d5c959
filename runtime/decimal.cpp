// Decimal arithmetic. Intermediate products and scaled dividends can pass
// 128 bits, so they are worked in a small unsigned 256-bit helper; the final
// coefficient must fit MaxCoef (38 decimal digits).
#include "runtime/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace rt {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// Holds for n from 0 to 38: 10^38 still fits a signed 128-bit integer, 10^39 does not.
constexpr i128 pow10i(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// 38 nines. The limit lies below 2^127 and is the same on both sides of zero, so negating a
// coefficient in range can't overflow.
constexpr i128 MaxCoef = pow10i(38) - 1;

// Powers 10^0 to 10^38 by index; a caller has to bound its index to 38 before reading.
constexpr std::array<i128, 39> Pow10 = [] {
    std::array<i128, 39> a{};
    for (int i = 0; i < 39; ++i)
        a[size_t(i)] = pow10i(i);
    return a;
}();

// Negates in unsigned arithmetic, so even the lowest 128-bit value, which has no positive
// counterpart, gives its true magnitude.
u128 uabs(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

[[noreturn]] void overflow() { throw DecimalOverflow("decimal overflow"); }

i128 checked(i128 v)
{
    if (v > MaxCoef || v < -MaxCoef)
        overflow();
    return v;
}

// Multiplies by 10^n, false on leaving the coefficient range.
bool scaleUp(i128 v, int n, i128* out)
{
    // Zero scales by any power, so it is settled before the table bound; otherwise 0 with a large
    // n would be refused.
    if (v == 0) {
        *out = 0;
        return true;
    }
    if (n > 38)
        return false;
    i128 r;
    // The builtin catches a product past 128 bits; the two comparisons catch one that fits there
    // but has more than 38 digits.
    if (__builtin_mul_overflow(v, Pow10[size_t(n)], &r) || r > MaxCoef || r < -MaxCoef)
        return false;
    *out = r;
    return true;
}

// Little-endian 256-bit unsigned integer, just enough for * and / of decimals.
struct U256 {
    std::array<uint64_t, 4> w{};

    static U256 from(u128 v)
    {
        U256 r;
        r.w[0] = uint64_t(v);
        r.w[1] = uint64_t(v >> 64);
        return r;
    }
    static U256 mul(u128 a, u128 b)
    {
        const uint64_t x[2] = {uint64_t(a), uint64_t(a >> 64)};
        const uint64_t y[2] = {uint64_t(b), uint64_t(b >> 64)};
        U256 r;
        for (int i = 0; i < 2; ++i) {
            u128 carry = 0;
            for (int j = 0; j < 2; ++j) {
                // Cannot overflow: (2^64-1)^2 plus two further 64-bit values is at most 2^128-1.
                u128 t = u128(x[i]) * y[j] + r.w[size_t(i + j)] + carry;
                r.w[size_t(i + j)] = uint64_t(t);
                carry = t >> 64;
            }
            // No earlier pass has written this word, so the carry is stored, not added.
            r.w[size_t(i + 2)] = uint64_t(carry);
        }
        return r;
    }
    bool fits128() const { return w[2] == 0 && w[3] == 0; }
    u128 low() const { return (u128(w[1]) << 64) | w[0]; }
    bool isZero() const { return !(w[0] | w[1] | w[2] | w[3]); }

    // A carry out of the top word is lost, so the product must stay below 2^256. Division meets
    // this: 38 digits times 10^36 is under 10^74.
    void mulSmall(uint64_t m)
    {
        u128 carry = 0;
        for (auto& x : w) {
            u128 t = u128(x) * m + carry;
            x = uint64_t(t);
            carry = t >> 64;
        }
    }
    uint64_t divSmall(uint64_t d)
    {
        u128 rem = 0;
        // Runs from the top word down; the remainder stays below d, so each partial quotient fits
        // 64 bits.
        for (int i = 3; i >= 0; --i) {
            u128 cur = (rem << 64) | w[size_t(i)];
            w[size_t(i)] = uint64_t(cur / d);
            rem = cur % d;
        }
        return uint64_t(rem);
    }
    bool bit(int i) const { return (w[size_t(i / 64)] >> (i % 64)) & 1; }
    void setBit(int i) { w[size_t(i / 64)] |= uint64_t(1) << (i % 64); }

    // Long division by a divisor below 2^127; the remainder goes to *rem.
    U256 div(u128 d, u128* rem) const
    {
        U256 q;
        u128 r = 0;
        for (int i = 255; i >= 0; --i) {
            // r is below d, and d below 2^127, so the shift loses no bit.
            r = (r << 1) | u128(bit(i));
            if (r >= d) {
                r -= d;
                q.setBit(i);
            }
        }
        *rem = r;
        return q;
    }
};

// Drops `n` decimal digits of a magnitude, rounding half away from zero:
// only the first dropped digit decides.
U256 dropDigits(U256 v, int n)
{
    if (n <= 0)
        return v;
    if (n > 78)
        return U256();   // beyond every digit a 256-bit number has
    // The lower digits go without rounding. Dropping two from 1249 discards the 9, then the 4
    // decides: 12. Rounding at each step would give 125, then 13.
    for (int i = 0; i < n - 1; ++i)
        v.divSmall(10);
    const uint64_t last = v.divSmall(10);
    if (last >= 5) {
        U256 one = U256::from(1);
        uint64_t carry = 0;
        for (size_t i = 0; i < 4; ++i) {
            u128 t = u128(v.w[i]) + one.w[i] + carry;
            v.w[i] = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
    }
    return v;
}

i128 toCoef(const U256& mag, bool negative)
{
    // The range is tested on the unsigned magnitude, before the cast to signed could change its
    // value.
    if (!mag.fits128() || mag.low() > u128(MaxCoef))
        overflow();
    const i128 v = i128(mag.low());
    return negative ? -v : v;
}

std::string digitsOf(u128 v)
{
    if (v == 0)
        return "0";
    std::string s;
    while (v) {
        s.insert(s.begin(), char('0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

}  // namespace

// Brings any scale into 0..MaxScale. Coefficient 15 at scale 19 rounds to 2 at scale 18; 12 at
// scale -3 becomes 12000 at scale 0. Throws DecimalOverflow when the result needs more than 38
// digits.
Decimal Decimal::fromParts(__int128 coefficient, int scale)
{
    Decimal d;
    if (scale > MaxScale) {
        U256 m = dropDigits(U256::from(uabs(coefficient)), scale - MaxScale);
        d.coef_ = toCoef(m, coefficient < 0);
        d.scale_ = MaxScale;
        return d;
    }
    if (scale < 0) {
        if (coefficient != 0 && (scale < -38 || !scaleUp(coefficient, -scale, &d.coef_)))
            overflow();
        d.scale_ = 0;
        return d;
    }
    d.coef_ = checked(coefficient);
    d.scale_ = scale;
    return d;
}

// Collects digits, counts places and applies the exponent last. "-1.25e1" gives digits 125, two
// places and exponent 1, so scale 1 and the value -12.5.
std::optional<Decimal> Decimal::parse(std::string_view text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;

    size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    long long fracDigits = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            // Leading zeros are left out, so the length of digits counts significant digits alone:
            // "0.05" keeps "5" with two places.
            if (!(digits.empty() && c == '0'))
                digits.push_back(c);
            if (seenPoint)
                ++fracDigits;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        if (i >= text.size())
            return std::nullopt;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Stops growing at 100000 or more, so a very long exponent can't overflow; its
            // remaining digits are still consumed.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // digits now holds the significant digits without leading zeros (a
    // leading zero of the fraction counts through fracDigits).
    long long scale = fracDigits - exponent;
    if (scale > MaxScale) {
        const long long drop = scale - MaxScale;
        scale = MaxScale;
        // The value is below a tenth of the last place, so it is zero. When drop equals the
        // length, the first digit still decides: "5e-19" becomes 1 at scale 18.
        if (drop > (long long)digits.size()) {
            digits.clear();
        } else {
            const size_t keep = digits.size() - size_t(drop);
            const bool up = digits[keep] >= '5';
            digits.resize(keep);
            // Round the kept digit string up by one unit in its last place.
            if (up) {
                int k = int(digits.size()) - 1;
                // Carries through nines: a kept "19" becomes "20", and "99" becomes "00" and then
                // gets a leading 1.
                while (k >= 0 && digits[size_t(k)] == '9') {
                    digits[size_t(k)] = '0';
                    --k;
                }
                if (k < 0)
                    digits.insert(digits.begin(), '1');
                else
                    ++digits[size_t(k)];
            }
        }
    }
    // Tested after rounding, which can shorten the number or add a digit. With at most 38 digits
    // the loop below can't overflow.
    if (digits.size() > 38)
        return std::nullopt;
    i128 coef = 0;
    for (char c : digits)
        coef = coef * 10 + (c - '0');
    if (coef > MaxCoef)
        return std::nullopt;
    if (negative)
        coef = -coef;
    Decimal d;
    if (scale < 0) {
        // "1e3" arrives as 1 at scale -3 and is stored as 1000. Too large a result is nothing
        // here, where fromParts() throws.
        if (coef != 0 && (scale < -38 || !scaleUp(coef, int(-scale), &d.coef_)))
            return std::nullopt;
        d.scale_ = 0;
        return d;
    }
    d.coef_ = coef;
    d.scale_ = int(scale);
    return d;
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), size_t(utf8.size())));
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        throw DecimalOverflow("decimal from a non-finite number");
    char buf[64];
    // Writes the shortest text that reads back as the same double, perhaps with an exponent, which
    // parse() accepts. 1e300 then fails as too long; 1e-300 becomes 0.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    auto d = parse(std::string_view(buf, size_t(res.ptr - buf)));
    if (!d)
        overflow();
    return *d;
}

double Decimal::toDouble() const
{
    // Going through text rounds once, in from_chars; converting the coefficient and dividing by a
    // power of ten could round twice.
    const std::string s = toStdString();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

long long Decimal::toLongLong() const
{
    // Integer division cuts toward zero: -1.9 gives -1.
    const i128 whole = coef_ / Pow10[size_t(scale_)];
    if (whole > i128(INT64_MAX) || whole < i128(INT64_MIN))
        overflow();
    return (long long)whole;
}

std::string Decimal::toStdString() const
{
    std::string digits = digitsOf(uabs(coef_));
    if (scale_ > 0) {
        // Pads so that a digit stands before the point: coefficient 5 at scale 3 becomes "0005",
        // then "0.005".
        if (digits.size() <= size_t(scale_))
            digits.insert(0, size_t(scale_) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(scale_), 1, '.');
    }
    if (coef_ < 0)
        digits.insert(digits.begin(), '-');
    return digits;
}

QString Decimal::toString() const
{
    return QString::fromLatin1(toStdString());
}

// 1.25 to one place: drop 1, quotient 12, remainder 5, and 5*2 reaches 10, so 1.3. Asking for more
// places than there are returns the number unchanged, without added zeros.
Decimal Decimal::rounded(int places) const
{
    if (places >= scale_)
        return *this;
    places = std::max(places, -39);   // rounds every coefficient to 0 already
    const int drop = scale_ - places;
    i128 q = 0;
    if (drop <= 38) {
        const i128 p = Pow10[size_t(drop)];
        q = coef_ / p;
        const u128 r = uabs(coef_ % p);
        // Uses the sign of the whole number, because the quotient may be 0: -0.7 to no places has
        // q = 0 and must become -1.
        if (r * 2 >= u128(p))
            q += sign();
    }
    // 1250 at -2 places gives q = 13, then 1300. Rounding up a coefficient near the limit can
    // throw here.
    return fromParts(q, places);  // a negative scale multiplies back up
}

Decimal Decimal::truncated(int places) const
{
    if (places >= scale_)
        return *this;
    places = std::max(places, -39);
    const int drop = scale_ - places;
    const i128 q = drop <= 38 ? coef_ / Pow10[size_t(drop)] : 0;
    return fromParts(q, places);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Stops at scale 0, so 1.500 becomes 1.5 but 100 stays 100.
    while (d.scale_ > 0 && d.coef_ % 10 == 0) {
        d.coef_ /= 10;
        --d.scale_;
    }
    if (d.coef_ == 0)
        d.scale_ = 0;
    return d;
}

Decimal Decimal::abs() const
{
    return coef_ < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.coef_ = -coef_;
    return d;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    // Both sides are brought to the larger scale: 1.5 + 0.25 adds 150 and 25 into 175 at scale 2.
    // Raising the scale can itself overflow and throw.
    const int s = std::max(scale_, o.scale_);
    i128 a, b;
    if (!scaleUp(coef_, s - scale_, &a) || !scaleUp(o.coef_, s - o.scale_, &b))
        overflow();
    i128 sum;
    if (__builtin_add_overflow(a, b, &sum))   // two 38-digit coefficients can pass 2^127
        overflow();
    Decimal d;
    d.coef_ = checked(sum);
    d.scale_ = s;
    return d;
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    const bool negative = (coef_ < 0) != (o.coef_ < 0);
    U256 m = U256::mul(uabs(coef_), uabs(o.coef_));
    int s = scale_ + o.scale_;
    // Scales add up, so 1.5 * 0.25 is 375 at scale 3. Places past MaxScale are dropped before
    // toCoef() checks the range, so a long product may still fit.
    if (s > MaxScale) {
        m = dropDigits(m, s - MaxScale);
        s = MaxScale;
    }
    Decimal d;
    d.coef_ = toCoef(m, negative);
    d.scale_ = s;
    return d;
}

Decimal Decimal::operator/(const Decimal& o) const
{
    if (o.coef_ == 0)
        throw DecimalDivideByZero("decimal division by zero");
    const bool negative = (coef_ < 0) != (o.coef_ < 0);
    // Quotient coefficient at MaxScale: a * 10^(MaxScale + sb - sa) / b.
    U256 n = U256::from(uabs(coef_));
    int e = MaxScale + o.scale_ - scale_;   // 0..36
    while (e > 0) {
        // At most 10^18 a step, which fits the 64-bit factor of mulSmall(). For 1/8 the dividend
        // becomes 10^18, the quotient 125 * 10^15, and normalized() returns 0.125.
        const int step = std::min(e, 18);
        n.mulSmall(uint64_t(Pow10[size_t(step)]));
        e -= step;
    }
    const u128 d = uabs(o.coef_);
    u128 rem = 0;
    U256 q = n.div(d, &rem);
    if (rem >= d - rem) {  // 2*rem >= d without overflow
        uint64_t carry = 1;
        for (auto& w : q.w) {
            u128 t = u128(w) + carry;
            w = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
    }
    Decimal r;
    r.coef_ = toCoef(q, negative);
    r.scale_ = MaxScale;
    return r.normalized();
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const
{
    if (sign() != o.sign())
        return sign() <=> o.sign();
    if (scale_ == o.scale_)
        return coef_ <=> o.coef_;
    const int s = std::max(scale_, o.scale_);
    i128 a, b;
    // One side already has scale s and passes unchanged, so at most one of the two can fail. The
    // signs are equal by now, and zeros always scale.
    const bool aOk = scaleUp(coef_, s - scale_, &a);
    const bool bOk = scaleUp(o.coef_, s - o.scale_, &b);
    if (aOk && bOk)
        return a <=> b;
    // The one that would not scale has the larger magnitude.
    const bool aBigger = !aOk;
    if (sign() > 0)
        return aBigger ? std::strong_ordering::greater : std::strong_ordering::less;
    return aBigger ? std::strong_ordering::less : std::strong_ordering::greater;
}

}  // namespace rt
