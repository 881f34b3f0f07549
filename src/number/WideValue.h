#pragma once

#include <cstdint>

// A positive binary value with a 128-bit significand, in integer arithmetic: the working
// precision of the extended format's logarithm. Every operation truncates, so each loses less
// than one unit of the 128th bit, and a result of a few dozen operations still has more than 115
// correct bits, enough to round to the format's 64 with a single rounding in all but the rarest
// cases. The same integers give the same bits on every platform.
namespace wide_value_detail {

// The 128-bit integer of g++ and clang, which ISO C++ does not have.
__extension__ typedef unsigned __int128 Wide;

}  // namespace wide_value_detail

// significand * 2^exponent, with bit 127 of the significand set, or a zero significand for zero.
struct CWideValue {
    wide_value_detail::Wide significand = 0;
    int exponent = 0;
};

// The integer value, exactly.
CWideValue WideOf(wide_value_detail::Wide value);

// a * b, a + b and, for a >= b, a - b, each truncated to 128 bits.
CWideValue WideProduct(const CWideValue& a, const CWideValue& b);
CWideValue WideSum(const CWideValue& a, const CWideValue& b);
CWideValue WideDifference(const CWideValue& a, const CWideValue& b);

// a / divisor for a divisor above zero, truncated.
CWideValue WideQuotient(const CWideValue& a, std::uint64_t divisor);

// numerator / denominator for both in (0, 2^100), truncated: the quotient of two integers, which
// may have more bits than a 64-bit integer holds.
CWideValue WideRatio(wide_value_detail::Wide numerator, wide_value_detail::Wide denominator);
