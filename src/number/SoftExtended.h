#pragma once

#include <cstdint>
#include <cstring>

// The x87 extended format in integer arithmetic: a 64-bit significand with its leading bit
// explicit and every operation rounded to nearest, ties to even, as the x87 unit rounds with its
// precision control at 64 bits. It gives the diagram the same bits on a processor without that
// unit, and on x86 when the build asks for it.
//
// The model is exact for the values the diagram forms, not for every value of the format:
// - Values are zero or positive; there is no sign. A difference a - b needs a >= b.
// - The exponent is an int. A product below the format's smallest normal value is rounded to
//   the format's subnormal spacing, as the x87 unit rounds it, and may become zero: an orbit of
//   r < 1 decays through them. Other results that the unit would make subnormal, or overflow to
//   infinity, are out of range. The diagram's values lie between the smallest nonzero state and
//   1279 * 1.7, far inside the format's range.
// - Conversion from float takes finite floats, subnormal ones included; conversion from int takes
//   non-negative ints; conversion to int truncates values below 2^31.
// Within that range the tests compare every operation with the x87 unit bit for bit.
class CSoftExtended {
public:
    // The value is significand * 2^exponent. A nonzero value has bit 63 of its significand set;
    // zero is the significand 0, whatever its exponent.
    std::uint64_t significand = 0;
    int exponent = 0;

    CSoftExtended() = default;
    constexpr CSoftExtended(std::uint64_t significand_, int exponent_)
        : significand(significand_), exponent(exponent_)
    {
    }

    // Exact, as every float is a value of the format.
    explicit CSoftExtended(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const std::uint32_t field = (bits >> 23) & 0xFFu;
        const std::uint32_t fraction = bits & 0x7FFFFFu;
        if (field != 0) {
            // The implicit leading bit made explicit: (2^23 + fraction) * 2^(field - 150).
            significand = static_cast<std::uint64_t>(fraction | 0x800000u) << 40;
            exponent = static_cast<int>(field) - 190;
        } else if (fraction != 0) {
            // A subnormal float, fraction * 2^-149, normalized.
            const int shift = __builtin_clzll(fraction);
            significand = static_cast<std::uint64_t>(fraction) << shift;
            exponent = -149 - shift;
        }
    }

    // Exact, as every int is a value of the format.
    explicit CSoftExtended(int value)
    {
        if (value > 0) {
            const int shift = __builtin_clzll(static_cast<std::uint64_t>(value));
            significand = static_cast<std::uint64_t>(value) << shift;
            exponent = -shift;
        }
    }

    // Rounded to nearest, ties to even, subnormal floats included; beyond the largest float the
    // result is infinity.
    explicit operator float() const;

    // Truncated toward zero.
    explicit operator int() const
    {
        if (significand == 0 || exponent <= -64) {
            return 0;
        }
        return static_cast<int>(significand >> -exponent);
    }

    bool IsZero() const { return significand == 0; }
};

inline bool operator==(const CSoftExtended& a, const CSoftExtended& b)
{
    return a.significand == b.significand && (a.significand == 0 || a.exponent == b.exponent);
}

inline bool operator!=(const CSoftExtended& a, const CSoftExtended& b)
{
    return !(a == b);
}

// The order of the model's values, which are zero or positive: a larger exponent is a larger
// value, as the leading bit of every nonzero significand is set.
inline bool operator<(const CSoftExtended& a, const CSoftExtended& b)
{
    if (a.significand == 0 || b.significand == 0) {
        return b.significand != 0;
    }
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

inline bool operator<=(const CSoftExtended& a, const CSoftExtended& b)
{
    return !(b < a);
}

namespace soft_extended_detail {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// The 128-bit integer of g++ and clang on 64-bit targets, which ISO C++ does not have.
__extension__ typedef unsigned __int128 Wide;

// Whether a significand whose last bit is `last` (0 or 1) rounds up, to nearest with ties to
// even, when `rest` is what lies below that bit, in units of 2^-64 of it: more than half, or half
// with the last bit odd.
inline std::uint64_t RoundsUp(std::uint64_t rest, std::uint64_t last)
{
    return static_cast<std::uint64_t>((rest | last) > kTopBit);
}

// 1 - x for x in [0, 1], the complement that every step of the map takes.
inline CSoftExtended OneMinus(CSoftExtended x)
{
    if (x.significand == 0 || x.exponent >= -63 || x.exponent <= -128) {
        // x = 0; x = 1, the only value of [0, 1] at or above this exponent; or x < 2^-64, where
        // 1 - x is 1 or, when x is more than 2^-65, 1 - 2^-64, the next value below 1.
        if (x.significand != 0 && x.exponent >= -63) {
            return {};
        }
        if (x.significand != 0 && x.exponent == -128 && x.significand > kTopBit) {
            return {~std::uint64_t{0}, -64};
        }
        return {kTopBit, -63};
    }
    // x in [1/2, 1): 1 - x is exactly (2^64 - significand) * 2^-64, and 2^64 - significand is at
    // least 1.
    const std::uint64_t rest = 0 - x.significand;
    const int restShift = __builtin_clzll(rest);
    const std::uint64_t exactSignificand = rest << restShift;

    // x in [2^-64, 1/2): x is X / 2^128 with X = significand << (exponent + 128) below 2^127, and
    // 1 - x is 2^-64 (2^64 - X / 2^64), in (1/2, 1). Rounded, it is 2^-64 (2^64 - k) with k the
    // integer nearest X / 2^64, ties to even, as 2^64 - k is even exactly when k is; k is at
    // least 1, so 2^64 - k fits. For x of the other range the shifts are masked and the result
    // unused.
    const std::uint64_t high = (x.significand >> 1) >> ((-65 - x.exponent) & 63);
    const std::uint64_t low = x.significand << ((x.exponent + 128) & 63);
    const std::uint64_t roundedSignificand = 0 - (high + RoundsUp(low, high & 1u));

    // Both ranges are common in a chaotic orbit, yet g++ branching on them is faster over the
    // whole picture than a selection by masks: the periodic columns' branches are learnt.
    const bool exact = x.exponent == -64;
    return {exact ? exactSignificand : roundedSignificand, exact ? -64 - restShift : -64};
}

// a - b for a >= b >= 0 when a is not 1.
CSoftExtended Difference(CSoftExtended a, CSoftExtended b);

// The exponent of the smallest normal value's significand, 2^-16382 = 2^63 * 2^-16445, which is
// also the spacing of the subnormal values below it.
constexpr int kSmallestNormalExponent = -16445;

// (high * 2^64 + low) * 2^exponent, a product below the smallest normal value, rounded to a
// multiple of the subnormal spacing, to nearest with ties to even.
CSoftExtended Subnormal(std::uint64_t high, std::uint64_t low, int exponent);

// The exact 128-bit product of two significands, in two halves.
struct CWideProduct {
    std::uint64_t high;
    std::uint64_t low;
};

// The product from 32-bit halves, for processors without a 64 x 64-bit multiply to 128 bits, such
// as WebAssembly's, where the 128-bit integer's product is a call that makes the four partial
// products and more besides.
inline CWideProduct ProductOfHalves(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t kLowHalf = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & kLowHalf;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & kLowHalf;
    const std::uint64_t bHigh = b >> 32;
    if (bLow == 0) {
        // A widened float has 24 significant bits, none in the low half: half of the partial
        // products are zero. Every step of the map multiplies by such a float, the parameter r,
        // and it stands on the right.
        const std::uint64_t lowPart = aLow * bHigh;
        return {aHigh * bHigh + (lowPart >> 32), lowPart << 32};
    }
    // A product of two halves is at most (2^32 - 1)^2 = 2^64 - 2^33 + 1, so each partial product
    // with the upper half of another added stays below 2^64. The low half of the whole product is
    // the wrapping 64-bit product itself.
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t middle = aHigh * bLow + (lowLow >> 32);
    const std::uint64_t other = aLow * bHigh + (middle & kLowHalf);
    return {aHigh * bHigh + (middle >> 32) + (other >> 32), a * b};
}

inline CWideProduct SignificandProduct(std::uint64_t a, std::uint64_t b)
{
#if defined(__x86_64__) || defined(__aarch64__)
    // One instruction gives the high half of the product on these processors.
    const Wide product = static_cast<Wide>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return ProductOfHalves(a, b);
#endif
}

}  // namespace soft_extended_detail

inline CSoftExtended operator*(CSoftExtended a, CSoftExtended b)
{
    using soft_extended_detail::RoundsUp;
    const soft_extended_detail::CWideProduct product =
        soft_extended_detail::SignificandProduct(a.significand, b.significand);
    const std::uint64_t high = product.high;
    const std::uint64_t low = product.low;
    if (high == 0) {
        // Two significands with bit 63 set make at least 2^126: one of them was zero.
        return {};
    }
    // The product lies in [2^126, 2^128): its 64 leading bits start at bit 127 or at bit 126.
    // Rounding both ways at once and keeping the right one is shorter than shifting first.
    const std::uint64_t upper = high + RoundsUp(low, high & 1u);
    const std::uint64_t lower = ((high << 1) | (low >> 63)) + RoundsUp(low << 1, low >> 63);
    const bool fromTop = (high >> 63) != 0;
    const std::uint64_t rounded = fromTop ? upper : lower;
    const int exponent = a.exponent + b.exponent + (fromTop ? 64 : 63);
    if (__builtin_expect(exponent < soft_extended_detail::kSmallestNormalExponent, 0)) {
        return soft_extended_detail::Subnormal(high, low, a.exponent + b.exponent);
    }
    // Told that the carry is rare, clang branches here instead of selecting the result, which
    // takes two selections off the path from one state of the map to the next: a tenth of the
    // column step's time under WebAssembly. g++ is as fast either way.
    if (__builtin_expect(rounded != 0, 1)) {
        return {rounded, exponent};
    }
    // All 64 bits were ones and the carry ran out of them: the next power of two.
    return {soft_extended_detail::kTopBit, exponent + 1};
}

inline CSoftExtended operator-(CSoftExtended a, CSoftExtended b)
{
    // The map's complement 1 - x has a shorter way of its own; as a >= b, x is in [0, 1] then.
    if (a.significand == soft_extended_detail::kTopBit && a.exponent == -63) {
        return soft_extended_detail::OneMinus(b);
    }
    return soft_extended_detail::Difference(a, b);
}

CSoftExtended operator+(CSoftExtended a, CSoftExtended b);

// b must not be zero.
CSoftExtended operator/(CSoftExtended a, CSoftExtended b);
