#pragma once

#include "ExtendedBits.h"
#include "number/Extended.h"
#include "number/SoftExtended.h"

#include <cstdint>
#include <cstring>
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
// The x87 format in memory: the 64-bit significand with its leading bit explicit, then 15 bits of
// exponent biased by 16383 and the sign, in the lowest ten bytes of a long double.
inline ExtendedBits BitsOf(long double value)
{
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
                sizeof signAndExponent);
    if (significand == 0) {
        return {};
    }
    const int field = signAndExponent & 0x7FFF;
    // A subnormal has the exponent of the smallest normal value.
    return {significand, (field == 0 ? 1 : field) - 16383L - 63};
}

// The long double of a value of the model, exactly.
inline long double X87Value(const CSoftExtended& value)
{
    long double result = 0.0L;
    if (!value.IsZero()) {
        const auto field = static_cast<std::uint16_t>(value.exponent + 63 + 16383);
        std::memcpy(&result, &value.significand, sizeof value.significand);
        std::memcpy(reinterpret_cast<unsigned char*>(&result) + 8, &field, sizeof field);
    }
    return result;
}
#endif
