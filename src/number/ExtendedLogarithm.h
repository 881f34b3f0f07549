#pragma once

#include "number/SignedExtended.h"
#include "number/WideValue.h"

#include <cstdint>

// The natural logarithm of a value of the extended format, in integer arithmetic alone: the same
// bits on the x87 unit, with the software model and on every other platform, without the C
// library's logarithm, whose digits differ from one library to the next.

// ln x with its sign, to the logarithm's 128-bit working precision, for a sum of many of them
// that is rounded only once.
struct CWideLogarithm {
    bool negative = false;
    CWideValue magnitude;
};

// ln x for x = significand * 2^exponent > 0. The significand need not have bit 63 set: a
// subnormal value may come with its leading zeros, as the x87 format holds it, or normalised, as
// the software model holds it.
CWideLogarithm WideLogarithm(std::uint64_t significand, int exponent);

// ln x rounded to the nearest value of the format, ties to even. The working precision leaves
// the rounding wrong only for a logarithm within about 2^-115 of its own size from a midpoint of
// two values of the format.
CSignedExtended NaturalLogarithm(std::uint64_t significand, int exponent);

// A wide value with a sign rounded to the nearest value of the format, ties to even.
CSignedExtended RoundedToExtended(bool negative, const CWideValue& magnitude);
