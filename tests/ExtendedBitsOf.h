#pragma once

#include "Extended.h"
#include "ExtendedBits.h"
#include "SoftExtended.h"

#include <cmath>
#include <cstdint>
#include <ostream>

inline ExtendedBits BitsOf(const CSoftExtended& value)
{
    if (value.IsZero()) {
        return {};
    }
    return {value.significand, value.exponent};
}

// Failure messages show the model's values as significand and exponent.
inline void PrintTo(const CSoftExtended& value, std::ostream* out)
{
    *out << BitsOf(value);
}

#if VANTREL_LONG_DOUBLE_IS_X87
inline ExtendedBits BitsOf(long double value)
{
    if (value == 0.0L) {
        return {};
    }
    // value = fraction * 2^power with fraction in [1/2, 1): its 64 bits scaled to an integer,
    // exactly.
    int power = 0;
    const long double fraction = std::frexp(value, &power);
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 64)), power - 64L};
}
#endif
