#pragma once

#include "Extended.h"
#include "ViewArithmetic.h"

#include <cstdint>
#include <cstring>

// The row of a scaled state v = (x1 - x) * scale, which lies in [0, height - 1]: v truncated.
template <typename Number>
inline int TruncatedRow(const Number& v)
{
    return static_cast<int>(v);
}

#if VANTREL_LONG_DOUBLE_IS_X87
// A plain conversion truncates by switching the x87 unit's rounding mode and back for every
// state, which makes the density style's loop up to several times slower. Here the unit rounds as
// it always does: v + 2^63 is v rounded to the nearest integer, held in the significand's low bits
// (the format's spacing is exactly 1 there), and one comparison turns nearest into truncated.
inline int TruncatedRowByRounding(long double v)
{
    constexpr long double kUnitSpacing = 9223372036854775808.0L;
    const long double shifted = v + kUnitSpacing;
    std::uint64_t significand = 0;
    std::memcpy(&significand, &shifted, sizeof significand);
    const int nearest = static_cast<int>(significand - (std::uint64_t{1} << 63));
    return shifted - kUnitSpacing > v ? nearest - 1 : nearest;
}

// Whether the processor has SSE3, whose fisttp stores a value truncated whatever the rounding
// mode. Asked once, at start-up, so that a build for every x86-64 processor still runs on those
// without it.
inline const bool kHasTruncatingStore = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse3") != 0;
}();

// fisttp where there is one: the rounding trick stores ten bytes to read eight of them back and
// needs a comparison besides, and the density frame takes about a quarter less time with fisttp
// (bench/ExploreBench.cpp).
template <>
inline int TruncatedRow<long double>(const long double& v)
{
    if (kHasTruncatingStore) {
        long long row = 0;
        asm("fisttpll %0" : "=m"(row) : "t"(v) : "st");
        return static_cast<int>(row);
    }
    return TruncatedRowByRounding(v);
}
#endif

// The kernel's conversion of a scaled state to its row, TruncatedRow. A benchmark puts a plain
// static_cast in its place to show what the conversion saves in the density style's loop.
struct CTruncatedRow {
    template <typename Number>
    int operator()(const Number& v) const
    {
        return TruncatedRow(v);
    }
};

// How many steps of the transient the kernel takes between two looks at whether its render is
// still wanted: a cancelled render stops within about ten microseconds.
constexpr int kStepsBetweenChecks = 2048;

// The hit counts of kChains sample columns, computed side by side: one orbit waits about eleven
// cycles for each step's result, while independent orbits interleaved keep the floating-point
// unit's pipeline full. Every orbit still rounds exactly as it would alone. counts[k] is the
// column of counts, one per row, that chain k adds its plotted states to. Returns false, leaving
// the counts partly added to, when stillWanted() said no.
template <typename Number, int kChains, typename StillWanted, typename RowOf = CTruncatedRow>
bool CountChains(const Number (&r)[kChains], const CRowMap<Number>& rows, int steps, int states,
                 std::uint32_t* const (&counts)[kChains], StillWanted stillWanted,
                 RowOf rowOf = RowOf())
{
    const Number one(1.0f);
    Number x[kChains];
#pragma GCC unroll 8
    for (int k = 0; k < kChains; ++k) {
        x[k] = Number(0.5f);
    }
    for (int done = 0; done < steps;) {
        const int chunk = steps - done < kStepsBetweenChecks ? steps - done : kStepsBetweenChecks;
        for (int step = 0; step < chunk; ++step) {
#pragma GCC unroll 8
            for (int k = 0; k < kChains; ++k) {
                x[k] = (x[k] * r[k]) * (one - x[k]);
            }
        }
        done += chunk;
        if (!stillWanted()) {
            return false;
        }
    }
    // Each plotted state is one step after the one before: one orbit passes through them all.
    for (int state = 0; state < states; ++state) {
        if (state > 0) {
#pragma GCC unroll 8
            for (int k = 0; k < kChains; ++k) {
                x[k] = (x[k] * r[k]) * (one - x[k]);
            }
        }
#pragma GCC unroll 8
        for (int k = 0; k < kChains; ++k) {
            if (rows.low <= x[k] && x[k] <= rows.high) {
                ++counts[k][rowOf((rows.high - x[k]) * rows.scale)];
            }
        }
        if (state % kStepsBetweenChecks == kStepsBetweenChecks - 1 && !stillWanted()) {
            return false;
        }
    }
    return true;
}
