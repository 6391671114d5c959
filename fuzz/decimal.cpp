// Decimal parsing and arithmetic: the input is two numbers, one per line.
// Text forms round-trip with their scale; + and - undo each other, * is
// commutative, comparison agrees with the sign of the difference; a result
// out of range throws DecimalOverflow and a zero divisor DecimalDivideByZero,
// nothing else. The same numbers go through rt::Value's arithmetic.
#include "fuzz/fuzz.h"

#include "runtime/decimal.h"
#include "runtime/value.h"

#include <functional>

using namespace rt;

namespace {

// Runs f; false when it threw DecimalOverflow (the only exception allowed).
bool inRange(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const DecimalOverflow&) {
        return false;
    }
}

void checkText(const Decimal& d)
{
    const auto back = Decimal::parse(d.toString());
    FUZZ_CHECK(back && *back == d && back->scale() == d.scale(), d.toString());
    FUZZ_CHECK(d.normalized() == d, d.toString());
}

}  // namespace

FUZZ_TARGET(data, size)
{
    const auto [first, second] = fuzz::twoParts(data, size);
    const auto a = Decimal::parse(first);
    const auto b = Decimal::parse(second);
    Value(first).toDecimal();
    if (!a)
        return;
    checkText(*a);
    for (int places = -40; places <= 40; places += 3) {
        inRange([&] { a->rounded(places); });
        inRange([&] { a->truncated(places); });
    }
    a->toDouble();
    inRange([&] { a->toLongLong(); });
    inRange([&] { Decimal::fromDouble(a->toDouble()); });
    inRange([&] { -*a; a->abs(); });
    if (!b)
        return;
    checkText(*b);

    const QString both = first + QStringLiteral(" | ") + second;
    Decimal sum, product;
    if (inRange([&] { sum = *a + *b; })) {
        checkText(sum);
        Decimal back;
        if (inRange([&] { back = sum - *b; }))
            FUZZ_CHECK(back == *a, both);
    }
    if (inRange([&] { product = *a * *b; })) {
        checkText(product);
        Decimal other;
        FUZZ_CHECK(inRange([&] { other = *b * *a; }) && other == product, both);
    }
    Decimal difference;
    if (inRange([&] { difference = *a - *b; })) {
        const auto order = *a <=> *b;
        FUZZ_CHECK((order < 0) == (difference.sign() < 0) && (order == 0) == difference.isZero(), both);
    }
    try {
        const Decimal quotient = *a / *b;
        checkText(quotient);
        FUZZ_CHECK(!b->isZero(), both);
    } catch (const DecimalDivideByZero&) {
        FUZZ_CHECK(b->isZero(), both);
    } catch (const DecimalOverflow&) {
    }

    // Through Value: with each other, with a Long and with a Double.
    for (const Value& other : {Value(*b), Value(int(b->sign() * 7)), Value(b->toDouble())}) {
        const Value x(*a);
        x.toLong();
        x.toDouble();
        inRange([&] { x + other; });
        inRange([&] { x - other; });
        inRange([&] { x * other; });
        inRange([&] { x / other; });
        inRange([&] { x.eq(other); x.lt(other); x.pow(other); });
        Value::compareForSort(x, other);
    }
}
