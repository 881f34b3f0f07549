#pragma once

#include "number/Extended.h"
#include "number/SoftExtended.h"

#include <cstdint>

// A value of the x87 extended format as integers: significand * 2^exponent, with bit 63 of the
// significand set, or a zero significand for zero. The explorer reads and writes its decimals,
// and tells its views apart, through these integers, so that no platform type with another
// format (long double on aarch64 is binary128) ever stands between a text and its value.
struct CExtendedParts {
    std::uint64_t significand = 0;
    int exponent = 0;
};

inline bool operator==(const CExtendedParts& a, const CExtendedParts& b)
{
    return a.significand == b.significand && (a.significand == 0 || a.exponent == b.exponent);
}

inline bool operator!=(const CExtendedParts& a, const CExtendedParts& b)
{
    return !(a == b);
}

// The parts of a value of the number type, exactly.
CExtendedParts PartsOf(const Extended& value);

#if VANTREL_EXTENDED_IS_X87
// The parts of a value of the software model where the number type is the x87 unit's, so that
// arithmetic written for either type can be held to the other's bits.
inline CExtendedParts PartsOf(const CSoftExtended& value)
{
    if (value.IsZero()) {
        return {};
    }
    return {value.significand, value.exponent};
}
#endif

// The value of the number type with these parts, exactly; the exponent must lie within the
// format's normal range (-16382 - 63 to 16383 - 63).
Extended ExtendedOf(const CExtendedParts& parts);

// How many values of the format lie above a and up to b, for 0 <= a <= b: zero when they are
// equal, one for neighbours. Saturates at 2^62.
std::uint64_t StepsBetween(const CExtendedParts& a, const CExtendedParts& b);
