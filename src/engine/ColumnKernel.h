#pragma once

#include "engine/OrbitCycle.h"
#include "number/Extended.h"
#include "number/SoftExtended.h"
#include "number/SoftLogisticStep.h"
#include "view/ViewArithmetic.h"

#include <algorithm>
#include <climits>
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

// The steps the kernel takes between two looks at whether its work is still wanted: a cancelled
// render stops, and a slice of work on a page's only thread ends, within about ten microseconds
// natively, whatever the view.
constexpr long kStepsBetweenChecks = 2048;

// The samples one kernel computes, and where their results go. Consecutive samples share a pixel
// column, samplesPerColumn of them; sample 0 is the first of column 0.
template <typename Number>
struct CSampleBatch {
    const Number* parameters = nullptr;
    long count = 0;
    int samplesPerColumn = 1;
    // Column c's hit counts, one per row from the top, at counts + c * height.
    std::uint32_t* counts = nullptr;
    int height = 0;
    // Column c's cycle: the one of its first sample.
    COrbitCycle* cycles = nullptr;
    const CRowMap<Number>* rows = nullptr;
    // The steps from 1/2 before the first plotted state, and the plotted states.
    long steps = 0;
    long states = 0;
};

// Whether the kernel looks for each orbit's cycle and, once it knows it, takes the rest of the
// orbit from it; without, every state is computed, as a benchmark compares.
enum class ERepeats { Skip, Compute };

// The hit counts of a batch of samples, computed kChains orbits side by side: one orbit waits
// about eleven cycles for each step's result, while independent orbits interleaved keep the
// floating-point unit's pipeline full. Every orbit still rounds exactly as it would alone.
//
// Each orbit's cycle is searched as OrbitCycle searches it. Once a cycle of length L is found
// at step f, the state after any later step s is the one after f + (s - f) mod L: the orbit is
// moved on by a whole number of cycles to just before its first plotted state, and only its
// first L plotted states are computed, each counted as often as it recurs among the plotted
// ones. The counts are exactly those of the whole orbit. A chain whose orbit is done takes the
// next sample at once, so that the orbits side by side never wait for the slowest.
//
// Run computes until the batch is done or stillWanted() says no; the work so far is kept, and
// the next call goes on from it.
template <typename Number, int kChains, typename RowOf = CTruncatedRow>
class CSampleChains {
public:
    explicit CSampleChains(const CSampleBatch<Number>& batch, ERepeats repeats = ERepeats::Skip)
        : batch_(batch), repeats_(repeats)
    {
        for (int k = 0; k < kChains; ++k) {
            x_[k] = Number(0.5f);
            r_[k] = batch.count > 0 ? batch.parameters[0] : Number(0.5f);
        }
    }

    // Whether every sample is done.
    template <typename StillWanted>
    bool Run(StillWanted stillWanted)
    {
        const long firstPlotted = batch_.steps;
        for (;;) {
            int active = 0;
            for (int k = 0; k < kChains; ++k) {
                if (chains_[k].sample < 0 && next_ < batch_.count) {
                    Begin(k, next_++);
                }
                active += chains_[k].sample >= 0 ? 1 : 0;
            }
            if (active == 0) {
                return true;
            }
            // The steps every active orbit can take before its next event: a look of the search,
            // its first plotted state, its last state, the end of its states of one weight; one
            // at a time while it follows its cycle around.
            long chunk = kCycleCheckSpacing;
            bool counting = false;
            for (int k = 0; k < kChains; ++k) {
                const CChain& chain = chains_[k];
                if (chain.sample < 0) {
                    continue;
                }
                long room = chain.last - chain.position;
                if (chain.phase == EPhase::Around) {
                    room = 1;
                } else if (chain.phase == EPhase::Looking) {
                    room = std::min(room, kCycleCheckSpacing - chain.position % kCycleCheckSpacing);
                }
                if (chain.position < firstPlotted - 1) {
                    room = std::min(room, firstPlotted - 1 - chain.position);
                } else {
                    counting = true;
                }
                if (chain.position < chain.heavyUntil) {
                    room = std::min(room, chain.heavyUntil - chain.position);
                }
                chunk = std::min(chunk, room);
            }
            if (counting) {
                CountChunk(chunk);
            } else {
                StepChains<Number, kChains>(x_, r_, static_cast<int>(chunk));
            }
            for (int k = 0; k < kChains; ++k) {
                if (chains_[k].sample >= 0) {
                    chains_[k].position += chunk;
                    Arrive(k);
                }
            }
            sinceCheck_ += chunk;
            if (sinceCheck_ >= kStepsBetweenChecks) {
                sinceCheck_ = 0;
                if (!stillWanted()) {
                    return false;
                }
            }
        }
    }

private:
    // Searching for the cycle, following the orbit around from a state found on it, or knowing
    // the cycle (or not searching).
    enum class EPhase { Looking, Around, Known };

    struct CChain {
        long sample = -1;
        // The steps taken: x_ holds the state after them.
        long position = 0;
        // The position of the last state the orbit needs.
        long last = 0;
        // Plotted states up to this position count weight times, later ones weight - 1.
        long heavyUntil = LONG_MAX;
        std::uint32_t weight = 1;
        EPhase phase = EPhase::Looking;
        long aroundFrom = 0;
        Number onCycle{};
        CCycleSearch<Number> search;
        std::uint32_t* counts = nullptr;
    };

    CSampleBatch<Number> batch_;
    ERepeats repeats_;
    long next_ = 0;
    long sinceCheck_ = 0;
    Number x_[kChains];
    Number r_[kChains];
    CChain chains_[kChains];

    void Begin(int k, long sample)
    {
        CChain& chain = chains_[k];
        chain = CChain();
        chain.sample = sample;
        chain.last = batch_.steps + batch_.states - 1;
        chain.phase = repeats_ == ERepeats::Skip ? EPhase::Looking : EPhase::Known;
        chain.counts = batch_.counts + static_cast<std::size_t>(sample / batch_.samplesPerColumn) *
                                           static_cast<std::size_t>(batch_.height);
        x_[k] = Number(0.5f);
        r_[k] = batch_.parameters[sample];
        chain.search.Restart(x_[k]);
        if (batch_.steps == 0) {
            Count(k, 1);
        }
        if (chain.last <= 0) {
            chain.sample = -1;
        }
    }

    void Count(int k, std::uint32_t weight)
    {
        const CRowMap<Number>& rows = *batch_.rows;
        if (rows.low <= x_[k] && x_[k] <= rows.high) {
            chains_[k].counts[RowOf()((rows.high - x_[k]) * rows.scale)] += weight;
        }
    }

    // Steps every orbit chunk times, counting the plotted states of those past their transient.
    void CountChunk(long chunk)
    {
        std::uint32_t weight[kChains];
        for (int k = 0; k < kChains; ++k) {
            const CChain& chain = chains_[k];
            const bool counts = chain.sample >= 0 && chain.position >= batch_.steps - 1;
            weight[k] = !counts ? 0 : chain.position < chain.heavyUntil ? chain.weight
                                                                         : chain.weight - 1;
        }
        const Number one(1.0f);
        for (long step = 0; step < chunk; ++step) {
            if constexpr (std::is_same<Number, CSoftExtended>::value) {
                StepSoftChains<kChains>(x_, r_, 1);
            } else {
#pragma GCC unroll 8
                for (int k = 0; k < kChains; ++k) {
                    x_[k] = (x_[k] * r_[k]) * (one - x_[k]);
                }
            }
#pragma GCC unroll 8
            for (int k = 0; k < kChains; ++k) {
                if (weight[k] != 0) {
                    Count(k, weight[k]);
                }
            }
        }
    }

    // What happens at the orbit's new position: the search's look, the end of a way around the
    // cycle, the end of the orbit.
    void Arrive(int k)
    {
        CChain& chain = chains_[k];
        if (chain.phase == EPhase::Around) {
            if (x_[k] == chain.onCycle) {
                Known(k, chain.position - chain.aroundFrom);
            }
        } else if (chain.phase == EPhase::Looking &&
                   chain.position % kCycleCheckSpacing == 0 && chain.search.Repeats(x_[k])) {
            chain.phase = EPhase::Around;
            chain.aroundFrom = chain.position;
            chain.onCycle = x_[k];
        }
        if (chain.position >= chain.last) {
            chain.sample = -1;
        }
    }

    // The orbit's cycle of this length, found at its position: the rest of its states follow.
    void Known(int k, long length)
    {
        CChain& chain = chains_[k];
        chain.phase = EPhase::Known;
        if (chain.sample % batch_.samplesPerColumn == 0) {
            batch_.cycles[chain.sample / batch_.samplesPerColumn] = {
                length, CyclePeriod(x_[k], r_[k], length), chain.position};
        }
        const long end = batch_.steps + batch_.states - 1;
        const long found = chain.position;
        long firstLeft = found + 1;
        if (firstLeft < batch_.steps) {
            // Whole cycles on, to the last position before the plotted states that the state
            // after `found` steps holds.
            chain.position = found + (batch_.steps - 1 - found) / length * length;
            firstLeft = batch_.steps;
        }
        if (firstLeft > end) {
            chain.last = chain.position;
            return;
        }
        // The plotted states left recur every length steps: the first `length` of them hold all
        // their values, the state at s counting once for each of s, s + length, ... up to end.
        const long left = end - firstLeft + 1;
        const long weight = (left - 1) / length + 1;
        chain.last = firstLeft + std::min(left, length) - 1;
        chain.weight = static_cast<std::uint32_t>(weight);
        chain.heavyUntil = end - (weight - 1) * length;
    }
};
