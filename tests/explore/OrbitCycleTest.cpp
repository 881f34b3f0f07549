// The exact cycle and the period of an orbit, in the x87 unit and in the software model, against
// GNU MPFR's orbit with every state kept in a table, which finds the cycle by another method; and
// the cycles a rendered view gives for its columns against MPFR's orbits of the same parameters.
#include "ExtendedBitsOf.h"
#include "MpfrView.h"
#include "engine/CRenderer.h"
#include "engine/OrbitCycle.h"
#include "number/FloatingPointControl.h"
#include "number/SoftExtended.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The step on which the explorer's search finds a cycle that starts at step mu and has length
// lambda.
long FoundAt(const MpfrCycle& cycle)
{
    return BrentFoundAt(cycle, kCycleCheckSpacing);
}

// What the explorer should say of the orbit within `steps` steps, from MPFR's cycle.
COrbitCycle Expected(const MpfrCycle& cycle, long steps)
{
    if (cycle.length == 0 || FoundAt(cycle) > steps) {
        return {};
    }
    return {cycle.length, cycle.period, FoundAt(cycle)};
}

::testing::AssertionResult SameCycle(const COrbitCycle& expected, const COrbitCycle& actual)
{
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected length " << expected.length << ", period " << expected.period
           << ", found at " << expected.foundAt << "; got length " << actual.length
           << ", period " << actual.period << ", found at " << actual.foundAt;
}

struct CCycleCase {
    const char* r;
    long steps;
    // What the format's orbit does: its exact cycle and the period within the tolerance.
    long length;
    long period;
};

// Near a period doubling the format's cycle is twice the map's, its states p apart differing in
// their last bits; r = 3.0001 reaches its cycle only after a long transient; r = 4 goes 1/2, 1,
// 0, 0, ...; a chaotic orbit does not repeat in a million steps.
TEST(OrbitCycleTest, TheCycleAndThePeriodAreMpfrsAndFoundWhereTheSearchLooks)
{
    const std::vector<CCycleCase> cases = {
        {"2.5", 100000, 2, 1},    {"2.9", 100000, 2, 1},    {"2.99", 100000, 2, 1},
        {"3.2", 100000, 2, 2},    {"3.5", 100000, 4, 4},    {"3.55", 100000, 8, 8},
        {"3.566", 100000, 16, 16}, {"3.83", 100000, 3, 3},  {"3.74", 100000, 10, 5},
        {"3.63", 100000, 12, 6},  {"3.0001", 1000000, 2, 2}, {"4", 10000, 1, 1},
        {"3.9", 1000000, 0, 0},
    };
    UseExtendedPrecision();
    for (const CCycleCase& c : cases) {
        SCOPED_TRACE(std::string("r = ") + c.r);
        const ExtendedBits r = MpfrReadDecimal(c.r);
        const MpfrCycle mpfr = MpfrOrbitCycle(r, c.steps, kPeriodToleranceExponent);
        EXPECT_EQ(mpfr.length, c.length);
        EXPECT_EQ(mpfr.period, c.period);
        const COrbitCycle expected = Expected(mpfr, c.steps);
        EXPECT_EQ(expected.Found(), c.length > 0);
        const CSoftExtended soft(r.significand, static_cast<int>(r.exponent));
        EXPECT_TRUE(SameCycle(expected, OrbitCycle(soft, c.steps))) << "software model";
#if VANTREL_LONG_DOUBLE_IS_X87
        EXPECT_TRUE(SameCycle(expected, OrbitCycle(X87Value(soft), c.steps))) << "x87";
#endif
        // One step fewer than the search needs, and the cycle is not found.
        if (expected.Found()) {
            EXPECT_FALSE(OrbitCycle(soft, expected.foundAt - 1).Found());
        }
    }
}

// Every column's cycle, its first sample's, as the renderer gives it for a finished view: in the
// points style, and in the density style, where the first of each column's samples counts.
TEST(OrbitCycleTest, ARenderedViewGivesEachColumnsCycleAsMpfrsOrbitHasIt)
{
    struct CViewCase {
        const char* text;
        MpfrViewInputs inputs;
    };
    const std::vector<CViewCase> cases = {
        {"r=2.9:4&n=3000&m=150", {"2.9", "4", "0", "1", 96, 20, 3000, 150, 1}},
        {"r=3.82:3.86&style=density&s=3&n=10000&m=400",
         {"3.82", "3.86", "0", "1", 40, 20, 10000, 400, 3}},
    };
    CRenderer renderer(3);
    for (const CViewCase& c : cases) {
        SCOPED_TRACE(c.text);
        CView view;
        std::string error;
        ASSERT_TRUE(ParseViewText(c.text, c.inputs.width, c.inputs.height, view, error)) << error;
        renderer.Start(view);
        renderer.Wait();
        ASSERT_TRUE(renderer.IsFinished());
        const CMpfrView reference(c.inputs);
        const long steps = c.inputs.steps + c.inputs.states - 1;
        int found = 0;
        for (int column = 0; column < view.width; ++column) {
            const MpfrCycle mpfr = MpfrOrbitCycle(
                reference.SampleParameter(static_cast<long>(column) * c.inputs.samples), steps,
                kPeriodToleranceExponent);
            const COrbitCycle expected = Expected(mpfr, steps);
            found += expected.Found() ? 1 : 0;
            EXPECT_TRUE(SameCycle(expected, renderer.Cycles()[static_cast<std::size_t>(column)]))
                << "column " << column;
        }
        // The views hold both columns with a cycle and columns without.
        EXPECT_GT(found, 0);
        EXPECT_LT(found, view.width);
    }
}

}  // namespace

namespace {

// One column whose cycle is found on a given step relative to its plotted states: on the
// transient's last state, on the first plotted one, among them, on the very last one and one
// step too late; the counts stay MPFR's, each state counted as often as the whole orbit passes
// it, with plotted states both fewer and more than the cycle's length.
TEST(OrbitCycleTest, CountsAreMpfrsWhereverTheCycleIsFound)
{
    UseExtendedPrecision();
    CRenderer renderer(2);
    for (const char* r : {"3.2", "3.83", "3.74"}) {
        const ExtendedBits bits = MpfrReadDecimal(r);
        const long found = FoundAt(MpfrOrbitCycle(bits, 100000, kPeriodToleranceExponent));
        struct CCounts {
            const char* where;
            long steps;
            long states;
        };
        const std::vector<CCounts> cases = {
            {"on the transient's last state", found + 1, 1000},
            {"on the first plotted state", found, 1000},
            {"on the second plotted state", found - 1, 1001},
            {"among the plotted states", found / 2, 1000},
            {"on the last plotted state", found - 5, 6},
            {"one step after the last", found - 6, 6},
            {"early, with few plotted states", found + 3000, 2},
            {"before the transient's end", 3, found + 997},
        };
        for (const CCounts& c : cases) {
            SCOPED_TRACE(std::string("r = ") + r + ", found " + c.where);
            const std::string text = std::string("r=") + r + ":3.9&x=0.3:0.95&n=" +
                                     std::to_string(c.steps) + "&m=" + std::to_string(c.states);
            CView view;
            std::string error;
            ASSERT_TRUE(ParseViewText(text, 1, 40, view, error)) << error;
            renderer.Start(view);
            renderer.Wait();
            const MpfrViewInputs inputs{r, "3.9", "0.3", "0.95", 1, 40, c.steps,
                                        static_cast<int>(c.states), 1};
            EXPECT_EQ(renderer.Counts(), CMpfrView(inputs).Counts(1));
            EXPECT_EQ(renderer.Cycles()[0].Found(), found <= c.steps + c.states - 1);
        }
    }
}

}  // namespace
