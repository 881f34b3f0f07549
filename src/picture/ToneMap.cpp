#include "picture/ToneMap.h"

#include <array>

namespace {

// floor(65536 * log2(1 + k / 256)) for k = 0..255, worked out by the compiler from integers
// alone: 1 + k / 256 as a number with 31 fraction bits is squared sixteen times, each square that
// reaches 2 being halved and giving a one bit of the logarithm, the others a zero bit. The
// squares' truncation lies far below the sixteenth bit for all 256 entries, which the tests check
// against GNU MPFR.
constexpr std::array<std::uint32_t, 256> MakeFractionLog2()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t k = 0; k < 256; ++k) {
        // In [2^31, 2^32): 1 + k / 256 with 31 fraction bits, so that its square fits in 64 bits.
        std::uint64_t mantissa = std::uint64_t{256 + k} << 23;
        std::uint32_t bits = 0;
        for (int bit = 0; bit < 16; ++bit) {
            mantissa = (mantissa * mantissa) >> 31;
            bits <<= 1;
            if (mantissa >= (std::uint64_t{1} << 32)) {
                mantissa >>= 1;
                bits |= 1;
            }
        }
        table[k] = bits;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> FractionLog2 = MakeFractionLog2();

static_assert(FractionLog2[0] == 0, "log2 1 is 0");
// log2 1.5 = 0.58496250072..., times 65536 is 38336.1...
static_assert(FractionLog2[128] == 38336, "the table's arithmetic is off");

// The index of the leading one bit of a nonzero value.
int LeadingBit(std::uint64_t value)
{
    return 63 - __builtin_clzll(value);
}

}  // namespace

std::uint32_t FixedLog2(std::uint64_t value)
{
    if (value == 0) {
        value = 1;
    }
    const int leading = LeadingBit(value);
    // The eight bits after the leading one; a value with fewer has zeros shifted in.
    const std::uint64_t nine = leading >= 8 ? value >> (leading - 8) : value << (8 - leading);
    return static_cast<std::uint32_t>(leading) * 65536 + FractionLog2[nine - 256];
}

int ToneLevel(std::uint32_t count, std::uint32_t largest)
{
    if (count > largest) {
        count = largest;
    }
    if (count == 0) {
        return 0;
    }
    // At most 32 * 65536 = 2^21, so 255 times it and the half fit in 32 bits; the divisor is at
    // least L(2) = 65536, never 0.
    const std::uint32_t top = FixedLog2(std::uint64_t{largest} + 1);
    const std::uint32_t here = FixedLog2(std::uint64_t{count} + 1);
    return static_cast<int>((255 * here + top / 2) / top);
}
