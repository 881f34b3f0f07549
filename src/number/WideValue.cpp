#include "number/WideValue.h"

#include <algorithm>

namespace {

using wide_value_detail::Wide;

constexpr Wide kTopBit = Wide{1} << 127;

int LeadingZeros(Wide value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? __builtin_clzll(high)
                     : 64 + __builtin_clzll(static_cast<std::uint64_t>(value));
}

int BitLength(Wide value)
{
    return value == 0 ? 0 : 128 - LeadingZeros(value);
}

// value * 2^exponent with the significand shifted up until bit 127 is set.
CWideValue Normalized(Wide value, int exponent)
{
    if (value == 0) {
        return {};
    }
    const int shift = LeadingZeros(value);
    return {value << shift, exponent - shift};
}

// b's significand shifted down by the distance between the exponents, the bits that fall off
// dropped.
Wide Aligned(const CWideValue& b, int distance)
{
    return distance >= 128 ? 0 : b.significand >> distance;
}

}  // namespace

CWideValue WideOf(Wide value)
{
    return Normalized(value, 0);
}

CWideValue WideProduct(const CWideValue& a, const CWideValue& b)
{
    if (a.significand == 0 || b.significand == 0) {
        return {};
    }
    // The 256-bit product from four 64 x 64-bit products; only its upper 128 bits are kept, and
    // the lower half's carry into them.
    const auto aHigh = static_cast<std::uint64_t>(a.significand >> 64);
    const auto aLow = static_cast<std::uint64_t>(a.significand);
    const auto bHigh = static_cast<std::uint64_t>(b.significand >> 64);
    const auto bLow = static_cast<std::uint64_t>(b.significand);
    const Wide lowLow = static_cast<Wide>(aLow) * bLow;
    const Wide lowHigh = static_cast<Wide>(aLow) * bHigh;
    const Wide highLow = static_cast<Wide>(aHigh) * bLow;
    const Wide highHigh = static_cast<Wide>(aHigh) * bHigh;
    // The middle column: bits 64 to 191, which three terms below 2^128 each can carry past.
    const Wide middle = (lowLow >> 64) + static_cast<std::uint64_t>(lowHigh) +
                        static_cast<std::uint64_t>(highLow);
    const Wide upper = highHigh + (lowHigh >> 64) + (highLow >> 64) + (middle >> 64);
    const auto lower = static_cast<std::uint64_t>(middle);
    // The product of two significands with bit 127 set is at least 2^254.
    if ((upper & kTopBit) != 0) {
        return {upper, a.exponent + b.exponent + 128};
    }
    return {(upper << 1) | (lower >> 63), a.exponent + b.exponent + 127};
}

CWideValue WideSum(const CWideValue& a, const CWideValue& b)
{
    if (a.significand == 0) {
        return b;
    }
    if (b.significand == 0) {
        return a;
    }
    const CWideValue& larger = a.exponent >= b.exponent ? a : b;
    const CWideValue& smaller = a.exponent >= b.exponent ? b : a;
    const Wide sum = larger.significand + Aligned(smaller, larger.exponent - smaller.exponent);
    if (sum < larger.significand) {
        // The carry out of bit 127 is the new leading bit.
        return {(sum >> 1) | kTopBit, larger.exponent + 1};
    }
    return {sum, larger.exponent};
}

CWideValue WideDifference(const CWideValue& a, const CWideValue& b)
{
    if (b.significand == 0) {
        return a;
    }
    return Normalized(a.significand - Aligned(b, a.exponent - b.exponent), a.exponent);
}

CWideValue WideQuotient(const CWideValue& a, std::uint64_t divisor)
{
    const Wide quotient = a.significand / divisor;
    const Wide remainder = a.significand % divisor;
    if (quotient == 0) {
        return {};
    }
    // The quotient has at most 64 leading zeros, and the remainder, below the divisor, shifted
    // as far still fits: it gives the bits the shift brings in.
    const int shift = LeadingZeros(quotient);
    const Wide fill = shift == 0 ? 0 : (remainder << shift) / divisor;
    return {(quotient << shift) | fill, a.exponent - shift};
}

CWideValue WideRatio(Wide numerator, Wide denominator)
{
    // The shorter of the two shifted to the other's length, so that their ratio lies in [1/2, 2).
    const int shift = BitLength(denominator) - BitLength(numerator);
    Wide remainder = shift >= 0 ? numerator << shift : numerator;
    if (shift < 0) {
        denominator <<= -shift;
    }
    // Long division, as many bits of the quotient at a time as the remainder, below the
    // denominator, can be shifted up by within 128 bits, until the quotient has 128: always
    // numerator / denominator = (quotient + remainder / denominator) * 2^exponent.
    const int most = 127 - BitLength(denominator);
    Wide quotient = remainder / denominator;
    remainder %= denominator;
    int exponent = -shift;
    while ((quotient & kTopBit) == 0) {
        const int bits = std::min(most, quotient == 0 ? 128 : LeadingZeros(quotient));
        const Wide shifted = remainder << bits;
        quotient = (quotient << bits) | (shifted / denominator);
        remainder = shifted % denominator;
        exponent -= bits;
    }
    return {quotient, exponent};
}
