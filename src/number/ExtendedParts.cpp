#include "number/ExtendedParts.h"

#include <cstring>

namespace {

// The format's exponent bias, for the value's exponent with the binary point after bit 63.
constexpr int kBias = 16383 + 63;

// The 128-bit integer of g++ and clang, which ISO C++ does not have.
__extension__ typedef unsigned __int128 Wide;

// The position of a nonnegative value in the ordered list of the format's values: each binade
// holds 2^63 of them, so the position is the binade above the smallest normal one, then the
// significand's 63 bits below its leading one.
Wide Ordinal(const CExtendedParts& parts)
{
    if (parts.significand == 0) {
        return 0;
    }
    const auto binade = static_cast<unsigned>(parts.exponent + kBias);
    return (Wide{binade} << 63) + (parts.significand & ~(std::uint64_t{1} << 63));
}

}  // namespace

CExtendedParts PartsOf(const Extended& value)
{
#if VANTREL_EXTENDED_IS_X87
    // The x87 format in memory: the significand with its leading bit explicit, then 15 bits of
    // biased exponent and the sign, in the lowest ten bytes of a long double.
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
                sizeof signAndExponent);
    if (significand == 0) {
        return {};
    }
    // A subnormal value has the exponent of the smallest normal one and leading zeros, which are
    // shifted out so that its parts are those the software model holds.
    const int field = signAndExponent & 0x7FFF;
    const int leading = __builtin_clzll(significand);
    return {significand << leading, (field == 0 ? 1 : field) - kBias - leading};
#else
    if (value.IsZero()) {
        return {};
    }
    return {value.significand, value.exponent};
#endif
}

Extended ExtendedOf(const CExtendedParts& parts)
{
#if VANTREL_EXTENDED_IS_X87
    long double value = 0.0L;
    if (parts.significand != 0) {
        const auto field = static_cast<std::uint16_t>(parts.exponent + kBias);
        std::memcpy(&value, &parts.significand, sizeof parts.significand);
        std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &field, sizeof field);
    }
    return value;
#else
    if (parts.significand == 0) {
        return {};
    }
    return {parts.significand, parts.exponent};
#endif
}

std::uint64_t StepsBetween(const CExtendedParts& a, const CExtendedParts& b)
{
    // Between zero and the smallest normal value lie the subnormal ones; the explorer's values are
    // never so small, so they count as one binade like the others.
    const Wide from = Ordinal(a);
    const Wide to = Ordinal(b);
    const Wide steps = to > from ? to - from : 0;
    constexpr std::uint64_t kMost = std::uint64_t{1} << 62;
    return steps < kMost ? static_cast<std::uint64_t>(steps) : kMost;
}
