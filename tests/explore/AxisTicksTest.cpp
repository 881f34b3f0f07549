// The axes' ticks against GNU MPFR's evaluation of the same views: each tick's decimal lies in the
// sample interval of its column, or lands on its row, as MPFR maps it; the decimals are the
// multiples of one round step, the labels tell them apart, and the offset stands exactly where
// it saves four digits or more.
#include "MpfrView.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/AxisTicks.h"
#include "view/ViewLimit.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Enough bits that a tick's decimal, read or summed with its offset, compares with every value of
// the format as the exact decimal does: none of them lies within 2^-2000 of one of these short
// decimals without being it.
constexpr mpfr_prec_t kExactBits = 2000;

class CMpfrNumber {
public:
    CMpfrNumber() : value_{} { mpfr_init2(value_, kExactBits); }
    ~CMpfrNumber() { mpfr_clear(value_); }
    CMpfrNumber(const CMpfrNumber&) = delete;
    CMpfrNumber& operator=(const CMpfrNumber&) = delete;
    mpfr_ptr operator*() { return value_; }

private:
    mpfr_t value_;
};

void Read(mpfr_ptr value, const std::string& text)
{
    ASSERT_EQ(mpfr_set_str(value, text.c_str(), 10, MPFR_RNDN), 0) << text;
}


struct CViewCase {
    const char* what;
    MpfrViewInputs inputs;
    const char* style;
    bool parameterOffset;
    bool stateOffset;
};

std::string TextOf(const MpfrViewInputs& inputs, const char* style)
{
    return "r=" + inputs.r0 + ":" + inputs.r1 + "&x=" + inputs.x0 + ":" + inputs.x1 +
           "&s=" + std::to_string(inputs.samples) + style;
}

// A range from a value of the format to the value `steps` values of the format above it.
MpfrViewInputs AtTheLimit(const char* r0, long rSteps, const char* x0, long xSteps)
{
    const auto above = [](const char* text, long steps) {
        CExtendedParts parts;
        std::string problem;
        EXPECT_TRUE(ReadExtendedDecimal(text, parts, problem)) << problem;
        const CExtendedParts low = parts;
        parts.significand += static_cast<std::uint64_t>(steps);
        return std::vector<std::string>{WriteExtendedDecimal(low), WriteExtendedDecimal(parts)};
    };
    const std::vector<std::string> r = above(r0, rSteps);
    const std::vector<std::string> x = above(x0, xSteps);
    return {r[0], r[1], x[0], x[1], 1280, 720, 1000, 150, 1};
}

std::vector<CViewCase> Cases()
{
    return {
        {"home", {"2.3", "4", "0", "1", 1280, 720, 1000, 150, 1}, "", false, false},
        {"home in density", {"2.3", "4", "0", "1", 1280, 720, 1000, 150, 4}, "&style=density",
         false, false},
        {"the period-3 window", {"3.8415", "3.857", "0", "1", 1280, 720, 1000, 150, 1}, "", false,
         false},
        // The ticks 3.8422 ... 3.8428 over 3.842 save four digits, 3.822 ... over 3.82 three.
        {"four digits saved", {"3.8421", "3.8429", "0.3", "0.31", 1280, 720, 1000, 150, 1}, "",
         true, false},
        {"three digits saved", {"3.821", "3.829", "0", "1", 1280, 720, 1000, 150, 1}, "", false,
         false},
        {"1e-14 wide", {"3.5699456", "3.56994560000001", "0.5", "0.50000000000001", 1280, 720,
                        1000, 150, 1}, "", true, true},
        {"1e-14 wide in density", {"3.5699456", "3.56994560000001", "0.3", "0.6", 320, 200, 1000,
                                   150, 4}, "&style=density", true, false},
        // As few values of the format as there are pixels, near r = 4 and x = 1/2.
        {"at the format's limit", AtTheLimit("3.9999999999999", 1290, "0.5", 725), "", true, true},
        {"at the format's limit, low", AtTheLimit("2.3", 1290, "0.0001", 725), "", true, true},
        // Too few pixels for the ticks of the step that fits ten: a longer step, on pixels of
        // their own.
        {"a small picture", {"2.3", "4", "0", "1", 6, 4, 1000, 150, 1}, "", false, false},
        {"x near the format's smallest values", {"2.3", "4", "0", "1.3e-4899", 1280, 720, 1000,
                                                 150, 1}, "", false, false},
    };
}

// The tick's decimal, its offset and label added, at kExactBits.
void TickValue(const CAxisTicks& axis, const CAxisTick& tick, mpfr_ptr value)
{
    Read(value, tick.label);
    if (!axis.offset.empty()) {
        ASSERT_EQ(axis.offset.substr(axis.offset.size() - 2), " +");
        CMpfrNumber offset;
        Read(*offset, axis.offset.substr(0, axis.offset.size() - 2));
        mpfr_add(value, value, *offset, MPFR_RNDN);
    }
}

// The ticks rise by one step of 1, 2 or 5 times a power of ten; their labels and pixels differ.
// Along a hundred pixels or more there are four to ten of them; fewer pixels may leave room for
// fewer.
void CheckSpacing(const CAxisTicks& axis, const std::vector<std::string>& values, int length)
{
    ASSERT_GE(axis.ticks.size(), length >= 100 ? 4u : 2u);
    ASSERT_LE(axis.ticks.size(), 10u);
    std::set<std::string> labels;
    std::set<int> pixels;
    for (const CAxisTick& tick : axis.ticks) {
        labels.insert(tick.label);
        pixels.insert(tick.pixel);
    }
    EXPECT_EQ(labels.size(), axis.ticks.size());
    EXPECT_EQ(pixels.size(), axis.ticks.size());
    CMpfrNumber step;
    CMpfrNumber next;
    CMpfrNumber difference;
    Read(*step, values[1]);
    Read(*next, values[0]);
    mpfr_sub(*step, *step, *next, MPFR_RNDN);
    // The step over the power of ten at or below it is 1, 2 or 5; the nudge up keeps a step
    // a hair below its power of ten, from the sums' rounding at kExactBits, with that power.
    mpfr_log10(*difference, *step, MPFR_RNDN);
    mpfr_add_d(*difference, *difference, 1e-300, MPFR_RNDN);
    mpfr_floor(*difference, *difference);
    mpfr_ui_pow(*difference, 10, *difference, MPFR_RNDN);
    mpfr_div(*difference, *step, *difference, MPFR_RNDN);
    const double multiple = mpfr_get_d(*difference, MPFR_RNDN);
    const double rounded = static_cast<double>(std::lround(multiple));
    EXPECT_LT(multiple - rounded < 0 ? rounded - multiple : multiple - rounded, 1e-100);
    const long whole = static_cast<long>(rounded);
    EXPECT_TRUE(whole == 1 || whole == 2 || whole == 5) << "step " << multiple;
    for (std::size_t i = 1; i < values.size(); ++i) {
        Read(*next, values[i]);
        Read(*difference, values[i - 1]);
        mpfr_sub(*difference, *next, *difference, MPFR_RNDN);
        mpfr_sub(*difference, *difference, *step, MPFR_RNDN);
        mpfr_div(*difference, *difference, *step, MPFR_RNDN);
        EXPECT_LT(mpfr_get_d(*difference, MPFR_RNDN), 1e-100) << values[i];
        EXPECT_GT(mpfr_get_d(*difference, MPFR_RNDN), -1e-100) << values[i];
    }
}

// Each tick's value as a decimal text of kExactBits.
std::vector<std::string> ValuesOf(const CAxisTicks& axis)
{
    std::vector<std::string> values;
    for (const CAxisTick& tick : axis.ticks) {
        CMpfrNumber value;
        TickValue(axis, tick, *value);
        char* text = nullptr;
        mpfr_asprintf(&text, "%.650Re", *value);
        values.emplace_back(text);
        mpfr_free_str(text);
    }
    return values;
}

TEST(AxisTicksTest, EachTickIsAtThePixelThatHoldsItsDecimal)
{
    for (const CViewCase& c : Cases()) {
        const std::string text = TextOf(c.inputs, c.style);
        SCOPED_TRACE(std::string(c.what) + ": " + text);
        CView view;
        std::string error;
        ASSERT_TRUE(ParseViewText(text, c.inputs.width, c.inputs.height, view, error)) << error;
        ASSERT_FALSE(LimitOf(view).Reached());
        const CMpfrView reference(c.inputs);

        const CAxisTicks parameter = ParameterTicks(view);
        EXPECT_EQ(!parameter.offset.empty(), c.parameterOffset) << parameter.offset;
        const std::vector<std::string> parameterValues = ValuesOf(parameter);
        CheckSpacing(parameter, parameterValues, c.inputs.width);
        for (std::size_t i = 0; i < parameter.ticks.size(); ++i) {
            const int column = parameter.ticks[i].pixel;
            SCOPED_TRACE("r tick " + parameter.ticks[i].label + " at column " +
                         std::to_string(column));
            CMpfrNumber decimal;
            CMpfrNumber sample;
            Read(*decimal, parameterValues[i]);
            const auto sampleOf = [&](int at) {
                const ExtendedBits bits = reference.SampleParameter(static_cast<long>(at) *
                                                                    c.inputs.samples);
                MpfrSetBits(*sample, bits);
            };
            sampleOf(column);
            EXPECT_LE(mpfr_cmp(*sample, *decimal), 0);
            if (column + 1 < c.inputs.width) {
                sampleOf(column + 1);
                EXPECT_GT(mpfr_cmp(*sample, *decimal), 0);
            }
        }

        const CAxisTicks state = StateTicks(view);
        EXPECT_EQ(!state.offset.empty(), c.stateOffset) << state.offset;
        const std::vector<std::string> stateValues = ValuesOf(state);
        CheckSpacing(state, stateValues, c.inputs.height);
        for (std::size_t i = 0; i < state.ticks.size(); ++i) {
            SCOPED_TRACE("x tick " + state.ticks[i].label);
            // The state nearest the decimal, as MPFR reads it, lands on the tick's row.
            EXPECT_EQ(reference.Row(MpfrReadDecimal(stateValues[i])), state.ticks[i].pixel);
        }
    }
}

// Deep in a view the labels show what lies above one offset, as short as the step makes them.
TEST(AxisTicksTest, LabelsOfADeepViewAreShortAboveTheirOffset)
{
    CView view;
    std::string error;
    ASSERT_TRUE(ParseViewText("r=3.5699456:3.56994560000001&x=0.5:0.50000000000001", 1280, 720,
                              view, error))
        << error;
    const CAxisTicks parameter = ParameterTicks(view);
    EXPECT_EQ(parameter.offset, "3.5699456 +");
    ASSERT_FALSE(parameter.ticks.empty());
    EXPECT_EQ(parameter.ticks[1].label, "1e-15");
    const CAxisTicks home = ParameterTicks(HomeView(1280, 720));
    std::vector<std::string> labels;
    for (const CAxisTick& tick : home.ticks) {
        labels.push_back(tick.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"2.4", "2.6", "2.8", "3", "3.2", "3.4", "3.6",
                                                 "3.8", "4"}));
}

}  // namespace
