// An orbit's summary against GNU MPFR: its first and plotted states bit for bit, the exact cycle
// that MPFR's table of every state finds, where the explorer's search finds it, the period and
// the largest difference of states a period apart, the cycle's states and λ within 1e-15 of
// MPFR's over the same states; and the same summary however the work is sliced.
#include "ExtendedBitsOf.h"
#include "MpfrView.h"
#include "engine/COrbitSummariser.h"
#include "engine/OrbitCsv.h"
#include "engine/OrbitSummary.h"
#include "explore/MpfrExponent.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct COrbitCase {
    const char* r;
    const char* view;
};

// The map's regimes as the 80-bit format has them: an exact 2-cycle where the map has a fixed
// point, the cascade's 2- and 4-cycles, the superstable 2-cycle at 1 + sqrt(5), period 5 as an
// exact 10-cycle, period 3, chaos, r = 4 falling onto 0; a cycle found only long after the
// default transient, which the summary skips whole cycles at a time; the cascade's 16- and
// longer cycles, of more states than the summary keeps; one found among the plotted states; and
// an r of a view 1e-7 wide at the accumulation point.
const COrbitCase kCases[] = {
    {"2.9", ""},
    {"3.2", ""},
    {"3.2360679774997896964091736687312762354406", ""},
    {"3.5", ""},
    {"3.74", ""},
    {"3.83", ""},
    {"3.9", ""},
    {"4", ""},
    {"3.0001", "n=300000"},
    {"3.566", ""},
    {"3.5695", "n=100000"},
    {"2.99", "n=4000&m=500"},
    {"3.56994564", "r=3.5699456:3.5699457&x=0.3:0.6&style=density&n=20000&m=300"},
};

CView ViewOf(const char* text)
{
    CView view;
    std::string error;
    EXPECT_TRUE(ParseViewText(text, 1280, 720, view, error)) << error;
    return view;
}

Extended ExtendedOfText(const char* text)
{
    CExtendedParts parts;
    std::string error;
    EXPECT_TRUE(ReadExtendedDecimal(text, parts, error)) << error;
    return ExtendedOf(parts);
}

std::vector<ExtendedBits> BitsOfAll(const std::vector<Extended>& values)
{
    std::vector<ExtendedBits> bits;
    bits.reserve(values.size());
    for (const Extended& value : values) {
        bits.push_back(BitsOf(value));
    }
    return bits;
}

// MPFR's largest |x(i + p) - x(i)| over the cycle's states from x(0) on, each difference
// rounded at 64 bits, as %.2g writes it, and whether it equals ours bit for bit.
::testing::AssertionResult SpreadIsMpfrs(const std::vector<ExtendedBits>& states, long length,
                                         long period, const Extended& ours)
{
    mpfr_t a, b, largest, mine;
    mpfr_inits2(64, a, b, largest, mine, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_zero(largest, 1);
    for (long i = 0; i < length; ++i) {
        MpfrSetBits(a, states[static_cast<std::size_t>(i)]);
        MpfrSetBits(b, states[static_cast<std::size_t>(i + period)]);
        mpfr_sub(a, a, b, MPFR_RNDN);
        mpfr_abs(a, a, MPFR_RNDN);
        mpfr_max(largest, largest, a, MPFR_RNDN);
    }
    MpfrSetBits(mine, BitsOf(ours));
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (mpfr_equal_p(mine, largest) == 0) {
        result = ::testing::AssertionFailure() << "MPFR's spread " << mpfr_get_d(largest, MPFR_RNDN)
                                               << ", ours " << mpfr_get_d(mine, MPFR_RNDN);
    }
    mpfr_clears(a, b, largest, mine, static_cast<mpfr_ptr>(nullptr));
    return result;
}

std::string MpfrTwoDigits(const Extended& value)
{
    mpfr_t number;
    mpfr_init2(number, 64);
    MpfrSetBits(number, BitsOf(value));
    char* text = nullptr;
    mpfr_asprintf(&text, "%.2RNg", number);
    std::string digits = text;
    mpfr_free_str(text);
    mpfr_clear(number);
    return digits;
}

TEST(OrbitSummaryTest, IsMpfrsOrbitCycleAndExponentForATableOfParameters)
{
    UseExtendedPrecision();
    for (const COrbitCase& c : kCases) {
        SCOPED_TRACE(std::string("r = ") + c.r + " in \"" + c.view + "\"");
        const CView view = ViewOf(c.view);
        const COrbitSummary summary = SummariseOrbitOf(view, -1, ExtendedOfText(c.r));
        const ExtendedBits r = MpfrReadDecimal(c.r);
        ASSERT_EQ(BitsOf(summary.r), r);
        EXPECT_EQ(MpfrReadDecimal(summary.rText), r);
        EXPECT_LE(summary.rText.size(), std::string(c.r).size());

        const long steps = view.steps;
        const long last = steps + view.states - 1;
        const int first = static_cast<int>(std::min(steps, 64L));
        std::vector<ExtendedBits> start = {{std::uint64_t{1} << 63, -64}};
        for (const ExtendedBits& x : MpfrPlottedStates(r, 1, first)) {
            start.push_back(x);
        }
        EXPECT_EQ(BitsOfAll(summary.firstSteps), start);
        const std::vector<ExtendedBits> plotted = MpfrPlottedStates(r, steps, view.states);
        EXPECT_EQ(BitsOfAll(summary.plotted), plotted);

        const MpfrCycle cycle = MpfrOrbitCycle(r, last, kPeriodToleranceExponent);
        const long foundAt = cycle.length == 0 ? 0 : BrentFoundAt(cycle, kCycleCheckSpacing);
        // The engine's own function says the same.
        EXPECT_EQ(summary.cycle, OrbitCycle(summary.r, last));
        if (cycle.length == 0 || foundAt > last) {
            EXPECT_FALSE(summary.cycle.Found());
            EXPECT_TRUE(summary.cycleStates.empty());
            EXPECT_TRUE(CloseToMpfrExponent(r, plotted, summary.lyapunov));
            EXPECT_EQ(summary.lines.at(1), "no cycle within " + std::to_string(last) + " steps");
            continue;
        }
        ASSERT_TRUE(summary.cycle.Found());
        EXPECT_EQ(summary.cycle.length, cycle.length);
        EXPECT_EQ(summary.cycle.period, cycle.period);
        EXPECT_EQ(summary.cycle.foundAt, foundAt);
        const std::vector<ExtendedBits> around =
            MpfrPlottedStates(r, foundAt, static_cast<int>(cycle.length + cycle.period));
        const std::vector<ExtendedBits> cycleStates(
            around.begin(), around.begin() + std::min(cycle.length, 16L));
        EXPECT_EQ(BitsOfAll(summary.cycleStates), cycleStates);
        EXPECT_TRUE(SpreadIsMpfrs(around, cycle.length, cycle.period, summary.periodSpread));
        const std::vector<ExtendedBits> onCycle(around.begin(), around.begin() + cycle.length);
        EXPECT_TRUE(CloseToMpfrExponent(r, onCycle, summary.lyapunov));
        std::string periodLine = "period " + std::to_string(cycle.period);
        if (cycle.period != cycle.length) {
            periodLine += " \u2014 an exact cycle of " + std::to_string(cycle.length) +
                          " states in the 80-bit format, neighbours " +
                          MpfrTwoDigits(summary.periodSpread) + " apart";
        }
        EXPECT_EQ(summary.lines.at(1), periodLine);
    }
}

TEST(OrbitSummaryTest, TellsTheRegimesInWords)
{
    struct CWords {
        const char* r;
        const char* period;
        const char* lyapunov;
        // The heading of the cycle's states, none without a cycle, and how many follow it.
        const char* statesHeading;
        std::size_t states;
    };
    // The exact cycles and their spreads as a separate program measured them.
    const CWords cases[] = {
        {"2.9", "period 1 \u2014 an exact cycle of 2 states in the 80-bit format, neighbours "
                "3.3e-19 apart",
         "\u03bb < 0", "its states:", 2},
        {"3.74", "period 5 \u2014 an exact cycle of 10 states in the 80-bit format, neighbours "
                 "3.1e-18 apart",
         "\u03bb < 0", "its states:", 10},
        {"3.2360679774997896964091736687312762354406", "period 2", "a state is exactly 0.5",
         "its states:", 2},
        {"3.566", "period 16", "\u03bb < 0", "its states:", 16},
        {"3.569", "period 32", "\u03bb < 0", "its first 16 states:", 16},
        {"3.9", "no cycle within 10149 steps", "\u03bb > 0", nullptr, 0},
    };
    for (const CWords& c : cases) {
        SCOPED_TRACE(c.r);
        const COrbitSummary summary = SummariseOrbitOf(ViewOf(""), -1, ExtendedOfText(c.r));
        const std::size_t listed = c.statesHeading == nullptr ? 0 : 1 + c.states;
        ASSERT_EQ(summary.lines.size(), 4u + listed);
        EXPECT_EQ(summary.lines[1], c.period);
        EXPECT_EQ(summary.lines[3].rfind(c.lyapunov, 0), 0u) << summary.lines[3];
        if (c.statesHeading != nullptr) {
            EXPECT_EQ(summary.lines[4], c.statesHeading);
            // Each listed state reads back as the cycle's state in its place.
            for (std::size_t i = 0; i < c.states; ++i) {
                EXPECT_EQ(BitsOf(ExtendedOfText(summary.lines[5 + i].c_str())),
                          BitsOf(summary.cycleStates.at(i)))
                    << summary.lines[5 + i];
            }
        }
    }
}

TEST(OrbitSummaryTest, IsTheSameHoweverTheWorkIsSliced)
{
    const COrbitCase cases[] = {
        {"3.74", "n=600&m=40"},
        {"2.99", "n=4000&m=500"},
        {"3.2360679774997896964091736687312762354406", "n=1500&m=20"},
        {"3.9", "n=700&m=30"},
    };
    for (const COrbitCase& c : cases) {
        SCOPED_TRACE(c.r);
        const CView view = ViewOf(c.view);
        const Extended r = ExtendedOfText(c.r);
        const COrbitSummary whole = SummariseOrbitOf(view, 3, r);
        for (long slice : {1L, 7L, 512L}) {
            COrbitSummariser summariser(view, 3, r);
            while (!summariser.Advance(slice)) {
            }
            const COrbitSummary& sliced = summariser.Summary();
            EXPECT_EQ(OrbitCsv(sliced), OrbitCsv(whole)) << slice;
            EXPECT_EQ(BitsOfAll(sliced.firstSteps), BitsOfAll(whole.firstSteps));
            EXPECT_EQ(BitsOfAll(sliced.cycleStates), BitsOfAll(whole.cycleStates));
            EXPECT_EQ(BitsOf(sliced.periodSpread), BitsOf(whole.periodSpread));
            EXPECT_EQ(sliced.lines, whole.lines);
            EXPECT_EQ(sliced.column, 3);
        }
    }
}

}  // namespace
