#pragma once

#include <cstdint>

// A value of the extended format with its sign, which the software model, whose values are zero
// or positive, cannot hold: (-1)^negative * significand * 2^exponent, with bit 63 of the
// significand set, or a zero significand for zero. Logarithms and their means come as these.
struct CSignedExtended {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

inline bool operator==(const CSignedExtended& a, const CSignedExtended& b)
{
    return a.significand == b.significand &&
           (a.significand == 0 || (a.negative == b.negative && a.exponent == b.exponent));
}

inline bool operator!=(const CSignedExtended& a, const CSignedExtended& b)
{
    return !(a == b);
}
