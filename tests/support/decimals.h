// Exact decimals in tests, from their text: dec("12.50") is the decimal
// 12.50 and decValue("12.50") the value holding it. A text that is no decimal
// fails the test and gives 0.
#pragma once

#include "runtime/decimal.h"
#include "runtime/value.h"

#include <gtest/gtest.h>

namespace testsupport {

inline rt::Decimal dec(const char* text)
{
    const std::optional<rt::Decimal> d = rt::Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(rt::Decimal());
}

inline rt::Value decValue(const char* text) { return rt::Value(dec(text)); }

}  // namespace testsupport
