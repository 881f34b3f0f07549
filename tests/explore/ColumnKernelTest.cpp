// The column kernel in the software model, which the explorer renders with wherever there is no
// x87 unit: its orbits side by side against each orbit taken alone through the model's operators,
// as they enter and leave the range of its fast step, and, where long double is the x87 format,
// its counts against the x87 unit's kernel.
#include "ExtendedBitsOf.h"
#include "engine/ColumnKernel.h"
#include "number/SoftExtended.h"
#include "view/ViewArithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

struct COrbit {
    const char* what;
    CSoftExtended r;
    CSoftExtended x;
};

// Chains of four, the renderer's, and of three: each chain against its orbit alone after every
// call, with calls of one step, of a few and of many, so that the orbits cross the fast step's
// range within a call and between calls.
template <int kChains>
void ExpectOrbitsOfTheOperators(const std::vector<COrbit>& orbits)
{
    const CSoftExtended one(1.0f);
    for (std::size_t group = 0; group + kChains <= orbits.size(); group += kChains) {
        CSoftExtended r[kChains];
        CSoftExtended x[kChains];
        std::vector<CSoftExtended> alone(kChains);
        for (int k = 0; k < kChains; ++k) {
            r[k] = orbits[group + k].r;
            x[k] = orbits[group + k].x;
            alone[k] = x[k];
        }
        int done = 0;
        for (const int steps : {1, 1, 2, 3, 7, 60, 2048, 1, 5000}) {
            StepChains<CSoftExtended, kChains>(x, r, steps);
            done += steps;
            for (int k = 0; k < kChains; ++k) {
                for (int step = 0; step < steps; ++step) {
                    alone[k] = (alone[k] * r[k]) * (one - alone[k]);
                }
                EXPECT_EQ(BitsOf(x[k]), BitsOf(alone[k]))
                    << orbits[group + k].what << ", " << kChains << " chains, after " << done
                    << " steps";
            }
        }
    }
}

TEST(ColumnKernelTest, SoftChainsStepAsTheOperatorsInAndOutOfTheFastRange)
{
    const std::vector<COrbit> orbits = {
        {"r = 4 from 1/2: 1, then 0", {kTop, -61}, CSoftExtended(0.5f)},
        {"a chaotic orbit", {0xF9DB22D0E5604189, -62}, CSoftExtended(0.5f)},
        {"r = 0.01: down through 2^-64 and the subnormal values to 0",
         {0xA3D70A3D70A3D70A, -70}, CSoftExtended(0.5f)},
        {"a periodic orbit", {0xCCCCCCCCCCCCCCCD, -62}, CSoftExtended(0.5f)},
        {"from 1", {0xF333333333333333, -62}, {kTop, -63}},
        {"from 0", {0xF333333333333333, -62}, {}},
        {"from below 2^-64, growing into the range", {0xF333333333333333, -62}, {kTop, -140}},
        {"from just below 1", {0xF333333333333333, -62}, {kAllOnes, -64}},
        {"r far below 2^-16000, where the products are subnormal", {0xC90FDAA22168C235, -16470},
         CSoftExtended(0.5f)},
        {"beside it, an orbit in the range", {0xE8F5C28F5C28F5C3, -62}, CSoftExtended(0.5f)},
        {"r = 2^-64", {kTop, -127}, CSoftExtended(0.5f)},
        {"r = 1", {kTop, -63}, CSoftExtended(0.5f)},
    };
    ExpectOrbitsOfTheOperators<4>(orbits);
    ExpectOrbitsOfTheOperators<3>(orbits);
}

// The counts of the orbits' plotted states, each row computed through the operators.
std::vector<std::uint32_t> CountsOfTheOperators(const std::vector<CSoftExtended>& r,
                                                const CRowMap<CSoftExtended>& rows, int height,
                                                int steps, int states)
{
    const CSoftExtended one(1.0f);
    std::vector<std::uint32_t> counts(r.size() * static_cast<std::size_t>(height));
    for (std::size_t column = 0; column < r.size(); ++column) {
        CSoftExtended x(0.5f);
        for (int step = 0; step < steps; ++step) {
            x = (x * r[column]) * (one - x);
        }
        for (int state = 0; state < states; ++state) {
            if (state > 0) {
                x = (x * r[column]) * (one - x);
            }
            if (rows.low <= x && x <= rows.high) {
                ++counts[column * static_cast<std::size_t>(height) +
                         static_cast<std::size_t>(static_cast<int>((rows.high - x) * rows.scale))];
            }
        }
    }
    return counts;
}

template <typename Number, int kChains, typename RowOf = CTruncatedRow>
std::vector<std::uint32_t> CountsOfTheKernel(const std::vector<Number>& r,
                                             const CRowMap<Number>& rows, int height, int steps,
                                             int states, ERepeats repeats = ERepeats::Skip)
{
    std::vector<std::uint32_t> counts(r.size() * static_cast<std::size_t>(height));
    std::vector<COrbitCycle> cycles(r.size());
    CSampleBatch<Number> batch;
    batch.parameters = r.data();
    batch.count = static_cast<long>(r.size());
    batch.counts = counts.data();
    batch.height = height;
    batch.cycles = cycles.data();
    batch.rows = &rows;
    batch.steps = steps;
    batch.states = states;
    CSampleChains<Number, kChains, RowOf> chains(batch, repeats);
    EXPECT_TRUE(chains.Run([] { return true; }));
    return counts;
}

#if VANTREL_LONG_DOUBLE_IS_X87
// The rows' truncation of processors without SSE3, whichever this one is.
struct CRowByRounding {
    int operator()(const long double& v) const { return TruncatedRowByRounding(v); }
};
#endif

// A view of r from 3.5 to 4 and x from 0.3 to 0.9: states on both sides of the rows' range, and
// at r = 4 the orbit that reaches 1 and then stays at 0, below it.
TEST(ColumnKernelTest, SoftCountsAreTheOperatorsCounts)
{
    constexpr int kColumns = 23;
    constexpr int kHeight = 40;
    constexpr int kSteps = 3000;
    constexpr int kStates = 500;
    const CSoftExtended r0(3.5f);
    const CSoftExtended r1(4.0f);
    std::vector<CSoftExtended> r(kColumns);
    for (int column = 0; column < kColumns; ++column) {
        r[static_cast<std::size_t>(column)] = SampleParameter(r0, r1, column, kColumns);
    }
    const CRowMap<CSoftExtended> rows(CSoftExtended(0.3f), CSoftExtended(0.9f), kHeight);
    const std::vector<std::uint32_t> expected =
        CountsOfTheOperators(r, rows, kHeight, kSteps, kStates);
    EXPECT_EQ((CountsOfTheKernel<CSoftExtended, 4>(r, rows, kHeight, kSteps, kStates)), expected);
    EXPECT_EQ((CountsOfTheKernel<CSoftExtended, 2>(r, rows, kHeight, kSteps, kStates,
                                                   ERepeats::Compute)),
              expected);
#if VANTREL_LONG_DOUBLE_IS_X87
    std::vector<long double> x87R(kColumns);
    for (int column = 0; column < kColumns; ++column) {
        x87R[static_cast<std::size_t>(column)] = X87Value(r[static_cast<std::size_t>(column)]);
    }
    const CRowMap<long double> x87Rows(0.3f, 0.9f, kHeight);
    EXPECT_EQ((CountsOfTheKernel<long double, 5>(x87R, x87Rows, kHeight, kSteps, kStates)),
              expected);
    EXPECT_EQ((CountsOfTheKernel<long double, 5, CRowByRounding>(x87R, x87Rows, kHeight, kSteps,
                                                                  kStates)),
              expected);
#endif
}

#if VANTREL_LONG_DOUBLE_IS_X87
// Values k + f, f in [0, 1), each exact in the format, truncate to k: the rounding to nearest
// that the trick stands on goes up from k + 1/2 to k + 1 for odd k and, at a tie, stays at k for
// even k, and just below k + 1 it goes up too; the comparison must take each back to k.
TEST(ColumnKernelTest, TheTruncationWithoutSse3IsTruncationOnAnyProcessor)
{
    const long double belowOne = 1.0L - 0x1p-64L;
    const struct {
        int whole;
        long double fraction;
    } cases[] = {
        {0, 0.0L}, {0, 0x1p-64L}, {0, 0.25L}, {0, 0.5L}, {0, belowOne},
        {1, 0.0L}, {1, 0.5L}, {1, 0.75L}, {2, 0.5L}, {3, 0.5L},
        {3, 0.5L + 0x1p-60L}, {3, 0.5L - 0x1p-60L}, {718, 1.0L - 0x1p-54L}, {719, 0.0L},
        {1000000, 0.5L}, {1000001, 0.5L}, {2147483646, 1.0L - 0x1p-33L},
    };
    for (const auto& c : cases) {
        const long double v = static_cast<long double>(c.whole) + c.fraction;
        ASSERT_EQ(v - static_cast<long double>(c.whole), c.fraction) << "not exact: " << c.whole;
        EXPECT_EQ(TruncatedRowByRounding(v), c.whole)
            << c.whole << " + " << static_cast<double>(c.fraction);
    }
}
#endif

}  // namespace
