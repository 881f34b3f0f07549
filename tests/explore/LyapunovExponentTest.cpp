// An orbit's plotted states and its Lyapunov exponent, against GNU MPFR: the states of the
// view's arithmetic bit for bit, and the exponent against MPFR's mean of the logarithms of the
// same states at 256 bits.
#include "ExtendedBitsOf.h"
#include "MpfrView.h"
#include "engine/ColumnKernel.h"
#include "engine/LyapunovExponent.h"
#include "engine/OrbitStates.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"
#include "number/SoftExtended.h"
#include "view/CView.h"
#include "view/ViewEdits.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSteps = kDefaultSteps;
constexpr int kStates = kDefaultPointsStates;

ExtendedBits BitsOfParts(const CExtendedParts& parts)
{
    return {parts.significand, parts.exponent};
}

// Whether ours lies within 10^-15 of MPFR's exponent, relative to it.
::testing::AssertionResult CloseToMpfr(const ExtendedBits& r,
                                       const std::vector<ExtendedBits>& states,
                                       const CLyapunovExponent& ours)
{
    mpfr_t parameter, x, slope, total, value;
    mpfr_inits2(256, parameter, x, slope, total, value, static_cast<mpfr_ptr>(nullptr));
    MpfrSetBits(parameter, r);
    mpfr_set_zero(total, 1);
    bool superstable = false;
    for (const ExtendedBits& state : states) {
        MpfrSetBits(x, state);
        mpfr_mul_2si(slope, x, 1, MPFR_RNDN);
        mpfr_ui_sub(slope, 1, slope, MPFR_RNDN);
        mpfr_abs(slope, slope, MPFR_RNDN);
        superstable = superstable || mpfr_zero_p(slope) != 0;
        mpfr_mul(slope, slope, parameter, MPFR_RNDN);
        mpfr_log(slope, slope, MPFR_RNDN);
        mpfr_add(total, total, slope, MPFR_RNDN);
    }
    mpfr_div_ui(total, total, static_cast<unsigned long>(states.size()), MPFR_RNDN);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (superstable || ours.superstable) {
        if (superstable != ours.superstable) {
            result = ::testing::AssertionFailure()
                     << "superstable: MPFR says " << superstable << ", ours " << ours.superstable;
        }
    } else {
        MpfrSetBits(value, {ours.value.significand, ours.value.exponent});
        if (ours.value.negative) {
            mpfr_neg(value, value, MPFR_RNDN);
        }
        mpfr_sub(value, value, total, MPFR_RNDN);
        mpfr_div(value, value, total, MPFR_RNDN);
        const double relative = mpfr_get_d(value, MPFR_RNDN);
        if (!(relative < 1e-15 && relative > -1e-15)) {
            result = ::testing::AssertionFailure()
                     << "MPFR's exponent " << mpfr_get_d(total, MPFR_RNDN) << ", ours "
                     << LyapunovText(ours) << ", relative difference " << relative;
        }
    }
    mpfr_clears(parameter, x, slope, total, value, static_cast<mpfr_ptr>(nullptr));
    return result;
}

// MPFR's own six significant digits of our exponent, as %g writes them.
std::string MpfrSixDigits(const CSignedExtended& value)
{
    mpfr_t number;
    mpfr_init2(number, 64);
    MpfrSetBits(number, {value.significand, value.exponent});
    if (value.negative) {
        mpfr_neg(number, number, MPFR_RNDN);
    }
    char* text = nullptr;
    mpfr_asprintf(&text, "%.6RNg", number);
    std::string digits = text;
    mpfr_free_str(text);
    mpfr_clear(number);
    return digits;
}

struct COrbitCase {
    const char* r;
    // What the 80-bit orbit does there, for the trace.
    const char* what;
};

// The parameters of the map's regimes: a fixed point, the cascade's cycles of 2 and 4, the
// superstable 2-cycle at 1 + sqrt(5), where the exact orbit passes through 1/2, the windows of
// period 5 and 3, chaos, and r = 4, where the format's orbit reaches 0 and stays.
const COrbitCase kCases[] = {
    {"2.9", "fixed point, an exact 2-cycle in the format"},
    {"3.2", "2-cycle"},
    {"3.2360679774997896964091736687312762354406", "1 + sqrt(5)"},
    {"3.5", "4-cycle"},
    {"3.74", "period 5, an exact 10-cycle in the format"},
    {"3.83", "3-cycle"},
    {"3.9", "chaotic"},
    {"4", "0.5, 1, 0, 0, ..."},
};

void CheckOrbit(const Extended& r, const ExtendedBits& mpfrR)
{
    ASSERT_EQ(BitsOfParts(PartsOf(r)), mpfrR);
    const std::vector<Extended> states = PlottedStates(r, kSteps, kStates);
    const std::vector<ExtendedBits> expected = MpfrPlottedStates(mpfrR, kSteps, kStates);
    ASSERT_EQ(states.size(), expected.size());
    for (std::size_t k = 0; k < states.size(); ++k) {
        ASSERT_EQ(BitsOfParts(PartsOf(states[k])), expected[k]) << "state " << k;
    }
    const CLyapunovExponent exponent = LyapunovExponent(r, states);
    EXPECT_TRUE(CloseToMpfr(mpfrR, expected, exponent));
    if (!exponent.superstable) {
        EXPECT_EQ(LyapunovText(exponent), MpfrSixDigits(exponent.value));
    }
}

TEST(LyapunovExponentTest, StatesAreMpfrsAndTheExponentIsMpfrsMeanOfTheirLogarithms)
{
    for (const COrbitCase& orbit : kCases) {
        SCOPED_TRACE(std::string("r = ") + orbit.r + ", " + orbit.what);
        CExtendedParts parts;
        std::string problem;
        ASSERT_TRUE(ReadExtendedDecimal(orbit.r, parts, problem)) << problem;
        CheckOrbit(ExtendedOf(parts), MpfrReadDecimal(orbit.r));
    }
}

// A column of a deep view at the cascade's accumulation point, where the exponent is near 0 and
// each rounding of a slope weighs most, its r the view's sample parameter.
TEST(LyapunovExponentTest, DeepViewsColumnHasMpfrsStatesAndExponent)
{
    CView view;
    std::string error;
    ASSERT_TRUE(ParseViewText("r=3.5699456:3.5699457&x=0.3:0.6", 1280, 720, view, error)) << error;
    const CMpfrView reference(
        {"3.5699456", "3.5699457", "0.3", "0.6", 1280, 720, kSteps, kStates, 1});
    for (const int column : {0, 641, 1279}) {
        SCOPED_TRACE("column " + std::to_string(column));
        CheckOrbit(ParameterOfColumn(view, column), reference.SampleParameter(column));
    }
}

// At 1 + sqrt(5) the exact map's 2-cycle passes through 1/2; in the format the orbit comes as
// close to it as its rounding lets. A state of exactly 1/2 makes the orbit superstable, and one
// a unit away from it makes the exponent large and negative.
TEST(LyapunovExponentTest, AStateOfOneHalfIsSuperstable)
{
    const Extended r(3.0f);
    EXPECT_TRUE(LyapunovExponent(r, {Extended(0.25f), Extended(0.5f)}).superstable);
    EXPECT_EQ(LyapunovText(LyapunovExponent(r, {Extended(0.5f)})), "superstable");
    // 1/2 + 2^-64, the next value above 1/2.
    const Extended nextToHalf = ExtendedOf({(std::uint64_t{1} << 63) + 1, -64});
    const CLyapunovExponent near = LyapunovExponent(r, {Extended(0.25f), nextToHalf});
    EXPECT_FALSE(near.superstable);
    // (ln(3 * 1/2) + ln(3 * 2^-63)) / 2.
    EXPECT_EQ(LyapunovText(near), "-21.0821");
}

#if VANTREL_EXTENDED_IS_X87
CSoftExtended SoftOf(long double value)
{
    const CExtendedParts parts = PartsOf(value);
    return {parts.significand, parts.exponent};
}

// The exponent's own arithmetic, the slopes in the format, gives the same bits on the unit and
// with the model, for the model's orbits as for the unit's.
TEST(LyapunovExponentTest, UnitAndModelGiveTheSameExponent)
{
    UseExtendedPrecision();
    for (const COrbitCase& orbit : kCases) {
        SCOPED_TRACE(orbit.r);
        CExtendedParts parts;
        std::string problem;
        ASSERT_TRUE(ReadExtendedDecimal(orbit.r, parts, problem)) << problem;
        const long double r = ExtendedOf(parts);
        const std::vector<long double> states = PlottedStates(r, kSteps, kStates);
        const CSoftExtended softR[1] = {SoftOf(r)};
        CSoftExtended x[1] = {CSoftExtended(0.5f)};
        StepChains<CSoftExtended, 1>(x, softR, kSteps);
        std::vector<CSoftExtended> softStates;
        for (int state = 0; state < kStates; ++state) {
            if (state > 0) {
                StepChains<CSoftExtended, 1>(x, softR, 1);
            }
            softStates.push_back(x[0]);
        }
        for (std::size_t k = 0; k < states.size(); ++k) {
            ASSERT_EQ(BitsOf(softStates[k]), BitsOf(SoftOf(states[k]))) << "state " << k;
        }
        const CLyapunovExponent unit = LyapunovExponentOf(r, states);
        const CLyapunovExponent model = LyapunovExponentOf(softR[0], softStates);
        EXPECT_EQ(unit.superstable, model.superstable);
        EXPECT_TRUE(unit.value == model.value);
    }
}
#endif

}  // namespace
