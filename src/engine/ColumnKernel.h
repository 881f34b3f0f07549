#pragma once

#include "engine/OrbitCycle.h"
#include "number/Extended.h"
#include "number/SoftExtended.h"
#include "number/SoftLogisticStep.h"
#include "view/ViewArithmetic.h"

#include <algorithm>
#include <atomic>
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
    // Counts the samples done, where another thread may read it to tell the render's progress;
    // none when null.
    std::atomic<long>* samplesDone = nullptr;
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
// Each orbit's cycle is searched as OrbitCycle searches it. When the search's look finds a state
// on the cycle, after step p, the orbit is followed around once on its own: back at that state
// after L more steps, the cycle of length L is known, and the state after any later step s is
// the one after p + (s - p) mod L. Only the first L of the plotted states left are computed then,
// each counted as often as it recurs among them. The counts are exactly those of the whole
// orbit. A chain whose orbit is done takes the next sample, so that the orbits side by side do
// not wait for the slowest; the new orbit starts when the others' steps are a multiple of the
// search's spacing, so that their looks fall on the same step and the steps between them are
// taken side by side in one call.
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
        const long lastTransient = batch_.steps - 1;
        for (;;) {
            // The orbits followed on their own go on, a bounded number of steps each.
            for (int k = 0; k < kChains; ++k) {
                if (chains_[k].phase == EPhase::Around || chains_[k].phase == EPhase::Rest) {
                    sinceCheck_ += Alone(k);
                }
            }
            int stepping = 0;
            for (int k = 0; k < kChains; ++k) {
                stepping += chains_[k].phase == EPhase::Looking || chains_[k].phase == EPhase::Plain;
            }
            for (int k = 0; k < kChains && next_ < batch_.count; ++k) {
                if (chains_[k].phase == EPhase::Idle &&
                    (stepping == 0 || (clock_ - phase_) % kCycleCheckSpacing == 0)) {
                    if (stepping++ == 0) {
                        phase_ = clock_ % kCycleCheckSpacing;
                    }
                    Begin(k, next_++);
                }
            }
            if (stepping == 0) {
                bool alone = false;
                for (const CChain& chain : chains_) {
                    alone = alone || chain.phase != EPhase::Idle;
                }
                if (!alone && next_ >= batch_.count) {
                    return true;
                }
            } else {
                // The steps every orbit side by side can take before its next event: a look of
                // the search, its first plotted state, its last state; or before a waiting chain
                // can take a new orbit.
                long chunk = kStepsBetweenChecks;
                bool counting = false;
                bool waiting = false;
                for (int k = 0; k < kChains; ++k) {
                    const CChain& chain = chains_[k];
                    if (chain.phase == EPhase::Idle) {
                        waiting = true;
                        continue;
                    }
                    if (chain.phase != EPhase::Looking && chain.phase != EPhase::Plain) {
                        continue;
                    }
                    long room = chain.last - chain.position;
                    if (chain.position < lastTransient) {
                        room = std::min(room, lastTransient - chain.position);
                    } else {
                        counting = true;
                    }
                    chunk = std::min(chunk, room);
                }
                if (waiting && next_ < batch_.count) {
                    chunk = std::min(chunk, kCycleCheckSpacing -
                                                (clock_ - phase_) % kCycleCheckSpacing);
                }
                // The looks: all orbits that search started on the same step of the spacing.
                for (const CChain& chain : chains_) {
                    if (chain.phase == EPhase::Looking) {
                        chunk = std::min(chunk, kCycleCheckSpacing -
                                                    chain.position % kCycleCheckSpacing);
                        break;
                    }
                }
                if (counting) {
                    CountChunk(chunk);
                } else {
                    StepChains<Number, kChains>(x_, r_, static_cast<int>(chunk));
                }
                clock_ += chunk;
                sinceCheck_ += chunk;
                for (int k = 0; k < kChains; ++k) {
                    if (chains_[k].phase == EPhase::Looking || chains_[k].phase == EPhase::Plain) {
                        chains_[k].position += chunk;
                        Arrive(k);
                    }
                }
            }
            if (sinceCheck_ >= kStepsBetweenChecks) {
                sinceCheck_ = 0;
                if (!stillWanted()) {
                    return false;
                }
            }
        }
    }

private:
    // Waiting for an orbit; stepped side by side, searching for its cycle or not; following its
    // cycle around on its own; counting the rest of its states from the cycle on its own.
    enum class EPhase { Idle, Looking, Plain, Around, Rest };

    struct CChain {
        EPhase phase = EPhase::Idle;
        long sample = -1;
        // The steps taken: x_ holds the state after them, or onCycle while the orbit is followed
        // on its own.
        long position = 0;
        // The position of the last state the orbit needs.
        long last = 0;
        CCycleSearch<Number> search;
        // The state on the cycle that the search found, after `position` steps, and the orbit
        // followed on from it: alone after aloneSteps more steps.
        Number onCycle{};
        Number alone{};
        long aloneSteps = 0;
        long length = 0;
        // The rest of the plotted states: the first one's position and the steps to it left,
        // then how many of them to count and how many are counted.
        long firstLeft = 0;
        long toFirst = 0;
        long toCount = 0;
        long counted = 0;
        std::uint32_t* counts = nullptr;
    };

    CSampleBatch<Number> batch_;
    ERepeats repeats_;
    long next_ = 0;
    long sinceCheck_ = 0;
    // The steps taken side by side, and their count modulo the search's spacing when the orbits
    // that search now started.
    long clock_ = 0;
    long phase_ = 0;
    Number x_[kChains];
    Number r_[kChains];
    CChain chains_[kChains];

    void Begin(int k, long sample)
    {
        CChain& chain = chains_[k];
        chain = CChain();
        chain.phase = repeats_ == ERepeats::Skip ? EPhase::Looking : EPhase::Plain;
        chain.sample = sample;
        chain.last = batch_.steps + batch_.states - 1;
        chain.counts = batch_.counts + static_cast<std::size_t>(sample / batch_.samplesPerColumn) *
                                           static_cast<std::size_t>(batch_.height);
        x_[k] = Number(0.5f);
        r_[k] = batch_.parameters[sample];
        chain.search.Restart(x_[k]);
        if (batch_.steps == 0) {
            Count(k, x_[k], 1);
        }
        if (chain.last <= 0) {
            Done(chain);
        }
    }

    // The chain's orbit is done: it waits for the next.
    void Done(CChain& chain)
    {
        chain.phase = EPhase::Idle;
        if (batch_.samplesDone != nullptr) {
            batch_.samplesDone->fetch_add(1, std::memory_order_relaxed);
        }
    }

    void Count(int k, const Number& x, std::uint32_t weight)
    {
        const CRowMap<Number>& rows = *batch_.rows;
        if (rows.low <= x && x <= rows.high) {
            chains_[k].counts[RowOf()((rows.high - x) * rows.scale)] += weight;
        }
    }

    // Steps every orbit chunk times, counting the plotted states of those past their transient.
    // The states and parameters are copied to locals, which the compiler keeps in registers
    // across the steps.
    void CountChunk(long chunk)
    {
        bool counts[kChains];
        Number x[kChains];
        Number r[kChains];
        for (int k = 0; k < kChains; ++k) {
            const CChain& chain = chains_[k];
            counts[k] = (chain.phase == EPhase::Looking || chain.phase == EPhase::Plain) &&
                        chain.position >= batch_.steps - 1;
            x[k] = x_[k];
            r[k] = r_[k];
        }
        const CRowMap<Number>& rows = *batch_.rows;
        const Number one(1.0f);
        for (long step = 0; step < chunk; ++step) {
            if constexpr (std::is_same<Number, CSoftExtended>::value) {
                StepSoftChains<kChains>(x, r, 1);
            } else {
#pragma GCC unroll 8
                for (int k = 0; k < kChains; ++k) {
                    x[k] = (x[k] * r[k]) * (one - x[k]);
                }
            }
#pragma GCC unroll 8
            for (int k = 0; k < kChains; ++k) {
                if (counts[k] && rows.low <= x[k] && x[k] <= rows.high) {
                    ++chains_[k].counts[RowOf()((rows.high - x[k]) * rows.scale)];
                }
            }
        }
        for (int k = 0; k < kChains; ++k) {
            x_[k] = x[k];
        }
    }

    // The search's look at the orbit's new position, and the end of the orbit.
    void Arrive(int k)
    {
        CChain& chain = chains_[k];
        if (chain.phase == EPhase::Looking && chain.position % kCycleCheckSpacing == 0 &&
            chain.search.Repeats(x_[k])) {
            chain.phase = EPhase::Around;
            chain.onCycle = x_[k];
            chain.alone = x_[k];
            chain.aloneSteps = 0;
            return;
        }
        if (chain.position >= chain.last) {
            Done(chain);
        }
    }

    // Follows the orbit on its own for a bounded number of steps: around its cycle, then through
    // the plotted states left. Returns the steps taken.
    long Alone(int k)
    {
        CChain& chain = chains_[k];
        const Number& r = r_[k];
        long taken = 0;
        if (chain.phase == EPhase::Around) {
            // Around the cycle, within the orbit's steps.
            const long room = chain.last - chain.position - chain.aloneSteps;
            const long steps = std::min(room, kStepsBetweenChecks);
            for (; taken < steps; ++taken) {
                chain.alone = MapStep(chain.alone, r);
                if (chain.alone == chain.onCycle) {
                    ++taken;
                    chain.aloneSteps += taken;
                    Known(k);
                    return taken;
                }
            }
            chain.aloneSteps += taken;
            if (chain.aloneSteps >= chain.last - chain.position) {
                // No way back within the orbit's steps: it goes on side by side from the state
                // found, without searching.
                if (chain.position < chain.last) {
                    chain.phase = EPhase::Plain;
                } else {
                    Done(chain);
                }
                x_[k] = chain.onCycle;
            }
            return taken;
        }
        const long end = batch_.steps + batch_.states - 1;
        for (; taken < kStepsBetweenChecks && chain.toFirst > 0; ++taken) {
            chain.alone = MapStep(chain.alone, r);
            --chain.toFirst;
        }
        while (chain.toFirst == 0 && taken < kStepsBetweenChecks && chain.counted < chain.toCount) {
            // The state at s recurs at s + length, s + 2 length, ... up to the end.
            const long at = chain.firstLeft + chain.counted;
            Count(k, chain.alone, static_cast<std::uint32_t>((end - at) / chain.length + 1));
            if (++chain.counted < chain.toCount) {
                chain.alone = MapStep(chain.alone, r);
                ++taken;
            }
        }
        if (chain.toFirst == 0 && chain.counted == chain.toCount) {
            Done(chain);
        }
        return taken;
    }

    // The cycle is known: its length, and the state after `position` steps on it.
    void Known(int k)
    {
        CChain& chain = chains_[k];
        const long length = chain.aloneSteps;
        chain.length = length;
        if (chain.sample % batch_.samplesPerColumn == 0) {
            batch_.cycles[chain.sample / batch_.samplesPerColumn] = {
                length, CyclePeriod(chain.onCycle, r_[k], length), chain.position + length};
        }
        const long end = batch_.steps + batch_.states - 1;
        chain.firstLeft = std::max(chain.position + 1, batch_.steps);
        if (chain.firstLeft > end) {
            Done(chain);
            return;
        }
        chain.phase = EPhase::Rest;
        chain.alone = chain.onCycle;
        chain.toFirst = (chain.firstLeft - chain.position) % length;
        chain.toCount = std::min(end - chain.firstLeft + 1, length);
    }
};
