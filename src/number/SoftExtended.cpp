#include "number/SoftExtended.h"

namespace {

using soft_extended_detail::kTopBit;
using soft_extended_detail::RoundsUp;
using soft_extended_detail::Wide;

// high:low rounded to the 64 bits of high, which has bit 63 set; the value is
// (high + low / 2^64) * 2^exponent.
CSoftExtended Rounded(std::uint64_t high, std::uint64_t low, int exponent)
{
    const std::uint64_t rounded = high + RoundsUp(low, high & 1u);
    if (rounded == 0) {
        // All 64 bits were ones and the carry ran out of them: the next power of two.
        return {kTopBit, exponent + 1};
    }
    return {rounded, exponent};
}

int LeadingZeros(Wide value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? __builtin_clzll(high)
                     : 64 + __builtin_clzll(static_cast<std::uint64_t>(value));
}

// (value + a fraction below its last bit if inexact) * 2^exponent, rounded to 64 bits. The value
// must have at least two bits below the rounding position when inexact, so that the fraction
// counts only as a sticky bit.
CSoftExtended Normalized(Wide value, int exponent, bool inexact)
{
    if (value == 0) {
        return {};
    }
    const int shift = LeadingZeros(value);
    value <<= shift;
    const auto high = static_cast<std::uint64_t>(value >> 64);
    const auto low = static_cast<std::uint64_t>(value) | static_cast<std::uint64_t>(inexact);
    return Rounded(high, low, exponent - shift + 64);
}

// b's significand placed 63 bits up and then shifted down by `distance`, the amount by which its
// exponent is below the other operand's; whether any of its bits fell off the end.
Wide Aligned(const CSoftExtended& b, int distance, bool& inexact)
{
    const Wide placed = static_cast<Wide>(b.significand) << 63;
    if (distance >= 127) {
        inexact = true;
        return 0;
    }
    inexact = (placed & ((Wide{1} << distance) - 1)) != 0;
    return placed >> distance;
}

}  // namespace

CSoftExtended::operator float() const
{
    if (significand == 0) {
        return 0.0f;
    }
    // The value lies in [2^power, 2^(power + 1)).
    const int power = exponent + 63;
    std::uint32_t bits = 0;
    if (power > 127) {
        bits = 0x7F800000u;
    } else {
        // A normal float keeps 24 bits; a subnormal one counts units of 2^-149, so fewer.
        const int shift = power >= -126 ? 40 : -exponent - 149;
        if (shift < 65) {
            const Wide wide = significand;
            const auto kept = static_cast<std::uint64_t>(wide >> shift);
            const auto rest = static_cast<std::uint64_t>(wide & ((Wide{1} << shift) - 1));
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            const std::uint64_t rounded =
                kept + static_cast<std::uint64_t>(rest > half || (rest == half && (kept & 1u)));
            // A rounding that carries into the next power of two carries into the exponent
            // field too, up to infinity; the smallest normal float follows the largest subnormal
            // one the same way.
            bits = power >= -126 ? (static_cast<std::uint32_t>(power + 127) << 23) +
                                       static_cast<std::uint32_t>(rounded - (1u << 23))
                                 : static_cast<std::uint32_t>(rounded);
        }
        // Below half the smallest subnormal float the result is 0.
    }
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

CSoftExtended soft_extended_detail::Difference(CSoftExtended a, CSoftExtended b)
{
    if (b.significand == 0) {
        return a;
    }
    // a >= b, so b's exponent is at most a's. When bits of b fall off, the difference lies just
    // below the one of the aligned values: one less, and inexact.
    bool inexact = false;
    const Wide aligned = Aligned(b, a.exponent - b.exponent, inexact);
    const Wide difference = (static_cast<Wide>(a.significand) << 63) - aligned -
                            static_cast<Wide>(inexact);
    return Normalized(difference, a.exponent - 63, inexact);
}

CSoftExtended operator+(CSoftExtended a, CSoftExtended b)
{
    if (a.significand == 0) {
        return b;
    }
    if (b.significand == 0) {
        return a;
    }
    const CSoftExtended& larger = a.exponent >= b.exponent ? a : b;
    const CSoftExtended& smaller = a.exponent >= b.exponent ? b : a;
    bool inexact = false;
    const Wide aligned = Aligned(smaller, larger.exponent - smaller.exponent, inexact);
    // Both summands are below 2^127, so the sum fits in 128 bits.
    return Normalized((static_cast<Wide>(larger.significand) << 63) + aligned,
                      larger.exponent - 63, inexact);
}

CSoftExtended soft_extended_detail::Subnormal(std::uint64_t high, std::uint64_t low, int exponent)
{
    // The product in units of the subnormal spacing is P / 2^shift, with P the 128-bit product.
    const int shift = kSmallestNormalExponent - exponent;
    if (shift > 128) {
        // P < 2^128, so the quotient is below a half: zero.
        return {};
    }
    const Wide product = (static_cast<Wide>(high) << 64) | low;
    // Every such product needs a shift of at least 64 bits.
    const Wide quotient = shift == 128 ? 0 : product >> shift;
    const Wide rest = shift == 128 ? product : product & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    // The quotient is below 2^63, or 2^63 after rounding up to the smallest normal value.
    const auto units = static_cast<std::uint64_t>(
        quotient + static_cast<Wide>(rest > half || (rest == half && (quotient & 1u) != 0)));
    if (units == 0) {
        return {};
    }
    const int leading = __builtin_clzll(units);
    return {units << leading, kSmallestNormalExponent - leading};
}

CSoftExtended operator/(CSoftExtended a, CSoftExtended b)
{
    if (a.significand == 0) {
        return {};
    }
    // The significands' quotient lies in (1/2, 2): 64 bits of it from the first division, two
    // more from the second, so that at least 66 are known, and the remainder decides the rest.
    const Wide numerator = static_cast<Wide>(a.significand) << 64;
    const Wide quotient = numerator / b.significand;
    const Wide remainder = numerator % b.significand;
    const Wide next = (remainder << 2) / b.significand;
    const Wide last = (remainder << 2) % b.significand;
    return Normalized((quotient << 2) | next, a.exponent - b.exponent - 66, last != 0);
}
