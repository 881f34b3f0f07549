#pragma once

#include "number/Extended.h"
#include "number/SoftExtended.h"
#include "number/SoftLogisticStep.h"
#include "view/ViewArithmetic.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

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
inline const bool kHasTruncatingStore = []() noexcept {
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

// The software model's orbits side by side, each step in LogisticStep while all the states and
// parameters are in its range, which an orbit leaves only near 0 and 1, and through the model's
// operators where one is not.
template <int kChains>
inline void StepSoftChains(CSoftExtended (&x)[kChains], const CSoftExtended (&r)[kChains],
                           int steps)
{
    const CSoftExtended one(1.0f);
    CStepParameter parameter[kChains];
    bool parameterInRange[kChains];
    CUnitState state[kChains];
    // 64 where a parameter is out of the step's range, which then fails the test of the states'
    // belows at every step.
    std::uint64_t parametersOut = 0;
    for (int k = 0; k < kChains; ++k) {
        parameter[k] = StepParameterOf(r[k]);
        parameterInRange[k] = InStepRange(r[k]);
        parametersOut |= parameterInRange[k] ? 0 : 64;
        state[k] = UnitStateOf(x[k]);
    }
    for (int step = 0; step < steps; ++step) {
        std::uint64_t belows = parametersOut;
#pragma GCC unroll 8
        for (int k = 0; k < kChains; ++k) {
            belows |= state[k].below;
        }
        if (__builtin_expect(belows < 64, 1)) {
#pragma GCC unroll 8
            for (int k = 0; k < kChains; ++k) {
                state[k] = LogisticStep(state[k], parameter[k]);
            }
        } else {
            for (int k = 0; k < kChains; ++k) {
                if (parameterInRange[k] && InStepRange(state[k])) {
                    state[k] = LogisticStep(state[k], parameter[k]);
                } else {
                    const CSoftExtended value = SoftExtendedOf(state[k]);
                    state[k] = UnitStateOf((value * r[k]) * (one - value));
                }
            }
        }
    }
    for (int k = 0; k < kChains; ++k) {
        x[k] = SoftExtendedOf(state[k]);
    }
}

// Takes each of kChains orbits `steps` steps further, side by side.
template <typename Number, int kChains>
inline void StepChains(Number (&x)[kChains], const Number (&r)[kChains], int steps)
{
    if constexpr (std::is_same<Number, CSoftExtended>::value) {
        StepSoftChains<kChains>(x, r, steps);
    } else {
        const Number one(1.0f);
        for (int step = 0; step < steps; ++step) {
#pragma GCC unroll 8
            for (int k = 0; k < kChains; ++k) {
                x[k] = (x[k] * r[k]) * (one - x[k]);
            }
        }
    }
}

#if VANTREL_LONG_DOUBLE_IS_X87
// Five orbits on the x87 unit's eight registers. Compiled, each orbit's step loads its parameter
// with fld of ten bytes, which issues only about every three cycles and so bounds six orbits at
// about four cycles a step. Here the five states, two of the parameters and one register for the
// step in progress fill the eight registers, and only three parameters are loaded each step; 1 is
// fld1's, or a float's in memory. Each step rounds as the compiled one does: the three operations
// are the same, and a product is the same either way round.
template <>
inline void StepChains<long double, 5>(long double (&x)[5], const long double (&r)[5], int steps)
{
    if (steps <= 0) {
        return;
    }
    static const float kOne = 1.0f;
    // Copies on this function's own stack, so that each operand is addressed without a register
    // of its own even in an unoptimised build.
    long double state[5] = {x[0], x[1], x[2], x[3], x[4]};
    const long double parameter[5] = {r[0], r[1], r[2], r[3], r[4]};
    // st0..st4 hold the states, st5 and st6 the first two parameters.
    asm("fldt %[r1]\n\tfldt %[r0]\n\t"
        "fldt %[x4]\n\tfldt %[x3]\n\tfldt %[x2]\n\tfldt %[x1]\n\tfldt %[x0]\n"
        "1:\n\t"
        // Orbits 0 and 1, parameter in a register: 1 - x, then x * r, then their product.
        "fld1\n\tfsub %%st(1), %%st\n\tfxch %%st(1)\n\tfmul %%st(6), %%st\n\t"
        "fmulp %%st, %%st(1)\n\t"
        "fld1\n\tfsub %%st(2), %%st\n\tfxch %%st(2)\n\tfmul %%st(7), %%st\n\t"
        "fmulp %%st, %%st(2)\n\t"
        // Orbits 2 to 4, parameter from memory: r * x, then 1 - x, then their product.
        "fldt %[r2]\n\tfmul %%st(3), %%st\n\tfxch %%st(3)\n\tfsubrs %[one]\n\t"
        "fmulp %%st, %%st(3)\n\t"
        "fldt %[r3]\n\tfmul %%st(4), %%st\n\tfxch %%st(4)\n\tfsubrs %[one]\n\t"
        "fmulp %%st, %%st(4)\n\t"
        "fldt %[r4]\n\tfmul %%st(5), %%st\n\tfxch %%st(5)\n\tfsubrs %[one]\n\t"
        "fmulp %%st, %%st(5)\n\t"
        "dec %[steps]\n\tjnz 1b\n\t"
        "fstpt %[x0]\n\tfstpt %[x1]\n\tfstpt %[x2]\n\tfstpt %[x3]\n\tfstpt %[x4]\n\t"
        "fstp %%st(0)\n\tfstp %%st(0)"
        : [x0] "+m"(state[0]), [x1] "+m"(state[1]), [x2] "+m"(state[2]), [x3] "+m"(state[3]),
          [x4] "+m"(state[4]), [steps] "+r"(steps)
        : [r0] "m"(parameter[0]), [r1] "m"(parameter[1]), [r2] "m"(parameter[2]),
          [r3] "m"(parameter[3]), [r4] "m"(parameter[4]), [one] "m"(kOne)
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "cc");
    for (int k = 0; k < 5; ++k) {
        x[k] = state[k];
    }
}
#endif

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
        StepChains<Number, kChains>(x, r, chunk);
        done += chunk;
        if (!stillWanted()) {
            return false;
        }
    }
    // Each plotted state is one step after the one before: one orbit passes through them all.
    for (int state = 0; state < states; ++state) {
        if (state > 0) {
            if constexpr (std::is_same<Number, CSoftExtended>::value) {
                StepSoftChains<kChains>(x, r, 1);
            } else {
#pragma GCC unroll 8
                for (int k = 0; k < kChains; ++k) {
                    x[k] = (x[k] * r[k]) * (one - x[k]);
                }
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
