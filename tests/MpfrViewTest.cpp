// GNU MPFR's evaluation of a view of the diagram against what can be known without it: values
// worked out by hand, the orbit of the program's own evaluation, the platform's correctly rounded
// decimal conversions and x87 arithmetic, and the count of binary64 values in a narrow range.
#include "MpfrColumn.h"
#include "MpfrView.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

MpfrViewInputs HomeView()
{
    return {"2.3", "4", "0", "1", 1280, 720, 10000, 150, 1};
}

// A value of the platform as the x87 extended format holds it, by the platform's own arithmetic:
// frexp's significand scaled to 64 bits is an integer, as the value has at most 64 bits.
ExtendedBits PlatformBits(long double value)
{
    if (value == 0.0L) {
        return {};
    }
    int exponent = 0;
    const long double fraction = std::frexp(value, &exponent);
    ExtendedBits bits{static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64L};
    // Below 2^-16382 the format keeps the exponent of its smallest subnormal value.
    if (bits.exponent < -16445) {
        bits.significand >>= -16445 - bits.exponent;
        bits.exponent = -16445;
    }
    return bits;
}

using BitsKey = std::pair<std::uint64_t, long>;

BitsKey KeyOf(const ExtendedBits& bits)
{
    return {bits.significand, bits.exponent};
}

// The home view's facts that need no MPFR: its first sample is the extended value nearest 2.3,
// 0x9333333333333333.33... * 2^-62 rounded down, and its last is exactly 4. At 2.3 the orbit has
// settled on the fixed point 1 - 1/r, whose row is trunc(719 / 2.3) = trunc(312.6); at 4 it goes
// 0.5, 1, 0 and stays at 0, on the bottom row. Every state lies in [0, 1], so each is counted.
TEST(MpfrViewTest, HomeViewHasTheHandDerivedParametersAndRows)
{
    const CMpfrView view(HomeView());
    EXPECT_EQ(view.SampleParameter(0), (ExtendedBits{0x9333333333333333u, -62}));
    EXPECT_EQ(view.SampleParameter(1279), (ExtendedBits{0x8000000000000000u, -61}));

    const std::vector<std::uint32_t> counts = view.Counts();
    ASSERT_EQ(counts.size(), 1280u * 720u);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0ull), 1280ull * 150);
    for (int row = 0; row < 720; ++row) {
        const std::size_t index = static_cast<std::size_t>(row) * 1280;
        EXPECT_EQ(counts[index], row == 312 ? 150u : 0u) << "column 0, row " << row;
        EXPECT_EQ(counts[index + 1279], row == 719 ? 150u : 0u) << "column 1279, row " << row;
    }
}

// Where a view's parameter is a single-precision value, its orbit is the one CMpfrColumn follows
// for the program's columns; only the rows differ, as the program rounds each state to single
// precision first. With 1025 rows over [0, 1] the view's row is trunc((1 - x) * 1024), which the
// x87 unit computes exactly as the view defines it where long double is that format. At 3.75 the
// orbit is chaotic, so every rounding of every step shows in the rows.
TEST(MpfrViewTest, ViewAtASingleParameterFollowsTheColumnsOrbit)
{
    if (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the x87 extended format here";
    }
    CMpfrColumn column;
    std::vector<std::uint32_t> expected(std::size_t{2} * 1025, 0);
    for (int n = 10000; n < 10150; ++n) {
        const ExtendedBits bits = column.State(3.75f, n);
        const long double x =
            std::ldexp(static_cast<long double>(bits.significand), static_cast<int>(bits.exponent));
        const auto row = static_cast<std::size_t>((1.0L - x) * 1024.0L);
        expected[row * 2] += 1;
        expected[row * 2 + 1] += 1;
    }
    // Two samples, so that the parameter goes through the division by n - 1 as well.
    EXPECT_EQ(CMpfrView({"3.75", "3.75", "0", "1", 2, 1025, 10000, 150, 1}).Counts(2), expected);
}

// Which states count: all of them when the rows span [0, 1], with several samples per column,
// and none when the rows span [0, 0.5] below the fixed points 1 - 1/r > 0.56 of r in
// [2.3, 2.9]. The columns are shared out among threads, so any number of them must give the same
// counts.
TEST(MpfrViewTest, CountsEveryStateInsideTheRowsAndNoneOutside)
{
    const CMpfrView all({"2.3", "4", "0", "1", 64, 36, 10000, 150, 3});
    const std::vector<std::uint32_t> counts = all.Counts(3);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0ull), 64ull * 3 * 150);
    EXPECT_EQ(all.Counts(1), counts);

    const std::vector<std::uint32_t> none =
        CMpfrView({"2.3", "2.9", "0", "0.5", 64, 36, 10000, 150, 3}).Counts(3);
    EXPECT_EQ(std::accumulate(none.begin(), none.end(), 0ull), 0ull);
}

// The reading of decimals against the platform's own correctly rounded conversions, strtold for
// the x87 format where long double is that format and strtod for binary64, from values within the
// view's ranges to subnormal ones.
TEST(MpfrViewTest, ReadsDecimalsAsThePlatformsCorrectlyRoundedConversions)
{
    const char* const texts[] = {"2.3", "3.90000000000001", "4", "0", "1", "0.1", "1e-5",
                                 ".5", "7.", "2.5E+2", "2.2250738585072011e-308", "4.9e-324",
                                 "3.6e-4951", "1e-4940", "1e-99999"};
    const bool longDoubleIsX87 = std::numeric_limits<long double>::digits == 64;
    for (const char* text : texts) {
        EXPECT_EQ(MpfrReadDecimal(text, 53), PlatformBits(std::strtod(text, nullptr))) << text;
        if (longDoubleIsX87) {
            EXPECT_EQ(MpfrReadDecimal(text), PlatformBits(std::strtold(text, nullptr))) << text;
        }
    }
}

// Every sample's parameter against the platform's own arithmetic: the x87 unit where long double
// is that format, binary64 where double expressions are evaluated in double. The views run across
// the home range, backwards across it with several samples per column, and deep in the chaotic
// band, where every rounding of the formula shows.
TEST(MpfrViewTest, SampleParametersAreThePlatformsRoundingsOfTheirFormula)
{
    const MpfrViewInputs views[] = {
        HomeView(),
        {"4", "2.3", "0", "1", 100, 10, 1, 1, 3},
        {"3.9", "3.90000000000001", "0", "1", 640, 360, 1, 1, 1},
    };
    const bool longDoubleIsX87 = std::numeric_limits<long double>::digits == 64;
    for (const MpfrViewInputs& inputs : views) {
        const CMpfrView extended(inputs);
        const CMpfrView binary64(inputs, 53);
        const long n = extended.SampleCount();
        const long double r0 = std::strtold(inputs.r0.c_str(), nullptr);
        const long double r1 = std::strtold(inputs.r1.c_str(), nullptr);
        const double r0d = std::strtod(inputs.r0.c_str(), nullptr);
        const double r1d = std::strtod(inputs.r1.c_str(), nullptr);
        for (long j = 0; j < n; ++j) {
            if (longDoubleIsX87) {
                const long double r = static_cast<long double>(j) * (r1 - r0) / (n - 1) + r0;
                ASSERT_EQ(extended.SampleParameter(j), PlatformBits(r)) << inputs.r0 << ", " << j;
            }
            if (FLT_EVAL_METHOD == 0) {
                const double r = static_cast<double>(j) * (r1d - r0d) / static_cast<double>(n - 1) +
                                 r0d;
                ASSERT_EQ(binary64.SampleParameter(j), PlatformBits(r)) << inputs.r0 << ", " << j;
            }
        }
    }
}

// Deep in the chaotic band a range of 1e-14 holds only a couple of dozen binary64 values, which
// nextafter counts, but thousands of extended ones: binary64 draws the view's 640 columns with
// that handful of parameters, so its picture is made of a few repeated columns and is not the
// extended one.
TEST(MpfrViewTest, BinaryDoubleResolvesOnlyAFewParametersOfADeepView)
{
    const MpfrViewInputs deep{"3.9", "3.90000000000001", "0", "1", 640, 360, 10000, 150, 1};
    std::set<BitsKey> doubles;
    double r = 3.9;
    while (r <= 3.90000000000001) {
        doubles.insert(KeyOf(PlatformBits(r)));
        r = std::nextafter(r, 4.0);
    }
    ASSERT_GT(doubles.size(), 20u);
    ASSERT_LT(doubles.size(), 30u);

    const CMpfrView binary64(deep, 53);
    const CMpfrView extended(deep);
    std::vector<BitsKey> parameters;
    std::set<BitsKey> extendedParameters;
    for (long j = 0; j < 640; ++j) {
        parameters.push_back(KeyOf(binary64.SampleParameter(j)));
        extendedParameters.insert(KeyOf(extended.SampleParameter(j)));
    }
    EXPECT_EQ(std::set<BitsKey>(parameters.begin(), parameters.end()), doubles);
    EXPECT_EQ(extendedParameters.size(), 640u);

    const std::vector<std::uint32_t> binary64Counts = binary64.Counts(4);
    const std::vector<std::uint32_t> extendedCounts = extended.Counts(4);
    EXPECT_NE(binary64Counts, extendedCounts);
    // Columns with the same parameter have the same counts, row for row.
    for (std::size_t column = 1; column < 640; ++column) {
        if (parameters[column] != parameters[column - 1]) {
            continue;
        }
        for (std::size_t row = 0; row < 360; ++row) {
            ASSERT_EQ(binary64Counts[row * 640 + column], binary64Counts[row * 640 + column - 1])
                << "column " << column << ", row " << row;
        }
    }
}

// Whatever lies outside the view's definition is refused with a message, not evaluated.
TEST(MpfrViewTest, RefusesInputsOutsideTheView)
{
    const auto with = [](void (*change)(MpfrViewInputs&)) {
        MpfrViewInputs inputs{"2.3", "4", "0", "1", 8, 8, 10, 2, 1};
        change(inputs);
        return inputs;
    };
    const MpfrViewInputs refused[] = {
        with([](MpfrViewInputs& v) { v.r0 = "abc"; }),
        with([](MpfrViewInputs& v) { v.r0 = " 2.3"; }),
        with([](MpfrViewInputs& v) { v.r0 = "-3"; }),
        with([](MpfrViewInputs& v) { v.r0 = "inf"; }),
        with([](MpfrViewInputs& v) { v.r0 = "0"; }),
        with([](MpfrViewInputs& v) { v.r1 = "3e"; }),
        with([](MpfrViewInputs& v) { v.r1 = "4.5"; }),
        with([](MpfrViewInputs& v) { v.x1 = "1.5"; }),
        with([](MpfrViewInputs& v) { v.x0 = "0.5"; v.x1 = "0.5"; }),
        with([](MpfrViewInputs& v) { v.x0 = "0.7"; v.x1 = "0.6"; }),
        with([](MpfrViewInputs& v) { v.width = 0; }),
        with([](MpfrViewInputs& v) { v.height = 0; }),
        with([](MpfrViewInputs& v) { v.steps = 0; }),
        with([](MpfrViewInputs& v) { v.states = 0; }),
        with([](MpfrViewInputs& v) { v.samples = 0; }),
    };
    for (const MpfrViewInputs& inputs : refused) {
        EXPECT_THROW(CMpfrView{inputs}, std::invalid_argument)
            << inputs.r0 << ":" << inputs.r1 << " " << inputs.x0 << ":" << inputs.x1 << " "
            << inputs.width << "x" << inputs.height << " " << inputs.steps << " " << inputs.states
            << " " << inputs.samples;
    }
    EXPECT_THROW(CMpfrView(with([](MpfrViewInputs&) {}), 113), std::invalid_argument);
    EXPECT_THROW(MpfrReadDecimal("1e99999"), std::invalid_argument);
    EXPECT_THROW(MpfrReadDecimal("1e400", 53), std::invalid_argument);

    const CMpfrView view(with([](MpfrViewInputs&) {}));
    EXPECT_THROW(view.Counts(-1), std::invalid_argument);
    EXPECT_THROW(view.SampleParameter(-1), std::invalid_argument);
    EXPECT_THROW(view.SampleParameter(8), std::invalid_argument);
}

}  // namespace
