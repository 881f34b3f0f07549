#include "picture/ToneMap.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>

namespace {

// floor(65536 * log2 value) by GNU MPFR, with the logarithm rounded down at 256 bits: no integer
// lies between it and the true value unless value is a power of two, whose logarithm is exact.
std::uint32_t MpfrFixedLog2(std::uint64_t value)
{
    mpfr_t x;
    mpfr_init2(x, 256);
    mpfr_set_uj(x, value, MPFR_RNDN);
    mpfr_log2(x, x, MPFR_RNDD);
    mpfr_mul_2ui(x, x, 16, MPFR_RNDD);
    const auto result = static_cast<std::uint32_t>(mpfr_get_uj(x, MPFR_RNDD));
    mpfr_clear(x);
    return result;
}

// Every value below 512 is taken whole, so these cover each of the 256 fractions of the table
// (256..511) and the values with fewer than nine bits.
TEST(FixedLog2, IsTheFlooredLogarithmBelow512)
{
    for (std::uint64_t value = 1; value < 512; ++value) {
        EXPECT_EQ(FixedLog2(value), MpfrFixedLog2(value)) << value;
    }
    EXPECT_EQ(FixedLog2(0), 0u) << "0 is taken as 1";
}

// From 512 on, the value is cut to its nine leading bits first.
TEST(FixedLog2, CutsLargerValuesToNineSignificantBits)
{
    const std::uint64_t values[] = {512,        513,        1023,       1024,       4000001,
                                    65535,      65536,      0xFFFFFFFF, 1ull << 32, (1ull << 32) + 1,
                                    UINT64_MAX};
    for (std::uint64_t value : values) {
        int leading = 63;
        while ((value >> leading) == 0) {
            --leading;
        }
        const std::uint64_t cut = (value >> (leading - 8)) << (leading - 8);
        EXPECT_EQ(FixedLog2(value), MpfrFixedLog2(cut)) << value;
    }
}

// Worked out by hand from the formula in ToneMap.h, L(2) = 65536 and L(4) = 131072 for instance
// giving level floor((255 * 65536 + 65536) / 131072) = 128 for a count of 1 of 3.
TEST(ToneLevel, MatchesLevelsWorkedOutByHand)
{
    struct Case {
        std::uint32_t count;
        std::uint32_t largest;
        int level;
    };
    const Case cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {0, 1, 0},
        {1, 1, 255},
        {7, 1, 255},
        {1, 2, 161},
        {2, 2, 255},
        {1, 3, 128},
        {2, 3, 202},
        {1, 10, 74},
        {5, 10, 191},
        {1, 255, 32},
        {100, 255, 212},
        {1, 1000, 26},
        {10, 1000, 89},
        {999, 1000, 255},
        {0, 4000000, 0},
        {1, 4000000, 12},
        {2, 4000000, 18},
        {10, 4000000, 40},
        {1000, 4000000, 116},
        {65535, 4000000, 186},
        {3999999, 4000000, 255},
        {4000000, 4000000, 255},
        {1, UINT32_MAX, 8},
        {2, UINT32_MAX, 13},
        {1000, UINT32_MAX, 79},
        {UINT32_MAX - 1, UINT32_MAX, 255},
        {UINT32_MAX, UINT32_MAX, 255},
        {UINT32_MAX, 1000, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToneLevel(c.count, c.largest), c.level)
            << "count " << c.count << " of " << c.largest;
    }
}

// Over every count up to the largest: 0 only for no hit, never lower for more hits, 255 at the
// largest, and within rounding (half a level) and the nine-bit cut of the real
// 255 * log(1 + count) / log(1 + largest).
TEST(ToneLevel, RisesWithTheCountAndFollowsTheLogarithm)
{
    for (std::uint32_t largest : {1u, 2u, 3u, 10u, 255u, 1000u, 65535u, 4000000u}) {
        EXPECT_EQ(ToneLevel(0, largest), 0) << largest;
        int previous = 0;
        for (std::uint32_t count = 1; count <= largest; ++count) {
            const int level = ToneLevel(count, largest);
            if (level < previous || level < 1 || level > 255) {
                ADD_FAILURE() << "count " << count << " of " << largest << " gives " << level
                              << " after " << previous;
                break;
            }
            const double real = 255 * std::log1p(double(count)) / std::log1p(double(largest));
            if (std::fabs(level - real) > 0.7) {
                ADD_FAILURE() << "count " << count << " of " << largest << " gives " << level
                              << " for " << real;
                break;
            }
            previous = level;
        }
        EXPECT_EQ(previous, 255) << largest;
    }
}

// The largest possible count has no room above it: counts near each power of two, where the
// leading bit moves, still rise, and the top ones reach 255.
TEST(ToneLevel, RisesUpToTheLargestPossibleCount)
{
    int previous = ToneLevel(1, UINT32_MAX);
    for (int bit = 2; bit < 32; ++bit) {
        const std::uint32_t power = std::uint32_t{1} << bit;
        for (std::uint32_t count : {power - 2, power - 1, power, power + 1}) {
            const int level = ToneLevel(count, UINT32_MAX);
            EXPECT_LE(previous, level) << count;
            previous = level;
        }
    }
    EXPECT_EQ(ToneLevel(UINT32_MAX, UINT32_MAX), 255);
}

}  // namespace
