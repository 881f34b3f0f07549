// The software model's step of the map, in both its forms, against the model's own operators on
// every target, and against the x87 unit where long double is the x87 format: bit for bit, on
// operands built to reach each rounding's ties and carries and on a million drawn from the step's
// whole range.
#include "ExtendedBitsOf.h"
#include "HardSignificand.h"
#include "number/Extended.h"
#include "number/SoftExtended.h"
#include "number/SoftLogisticStep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// The step as the model's operators take it.
CSoftExtended OperatorStep(const CSoftExtended& x, const CSoftExtended& r)
{
    return (x * r) * (CSoftExtended(1.0f) - x);
}

// The next state, or a failure naming the operands, the step's bits and the reference's.
::testing::AssertionResult StepsAlike(const CSoftExtended& x, const CSoftExtended& r)
{
    if (!InStepRange(UnitStateOf(x)) || !InStepRange(r)) {
        return ::testing::AssertionFailure()
               << "out of the step's range: x " << BitsOf(x) << ", r " << BitsOf(r);
    }
    const ExtendedBits step = BitsOf(SoftExtendedOf(
        LogisticStep<EStepChoices::Branches>(UnitStateOf(x), StepParameterOf(r))));
    const ExtendedBits selecting = BitsOf(SoftExtendedOf(
        LogisticStep<EStepChoices::Selections>(UnitStateOf(x), StepParameterOf(r))));
    const ExtendedBits operators = BitsOf(OperatorStep(x, r));
    if (step != operators || selecting != operators) {
        return ::testing::AssertionFailure() << "x " << BitsOf(x) << ", r " << BitsOf(r)
                                             << ": the step " << step << " with branches, "
                                             << selecting << " with selections, the operators "
                                             << operators;
    }
#if VANTREL_LONG_DOUBLE_IS_X87
    const long double x87 = (X87Value(x) * X87Value(r)) * (1.0L - X87Value(x));
    if (step != BitsOf(x87)) {
        return ::testing::AssertionFailure() << "x " << BitsOf(x) << ", r " << BitsOf(r)
                                             << ": the step " << step << ", the x87 unit "
                                             << BitsOf(x87);
    }
#endif
    return ::testing::AssertionSuccess();
}

TEST(SoftLogisticStepTest, RangesAreTheStatesAndParametersTheStepTakes)
{
    struct Case {
        const char* what;
        CSoftExtended value;
        bool stateInRange;
        bool parameterInRange;
    };
    const std::vector<Case> cases = {
        {"zero", {}, false, false},
        {"zero with an exponent inside the state range", {0, -70}, false, false},
        {"2^-64, the least state", {kTop, -127}, true, true},
        {"just below 2^-64", {kAllOnes, -128}, false, true},
        {"1/2", {kTop, -64}, true, true},
        {"just below 1", {kAllOnes, -64}, true, true},
        {"1", {kTop, -63}, false, true},
        {"just below 4", {kAllOnes, -62}, false, true},
        {"4, the largest parameter", {kTop, -61}, false, true},
        {"just above 4", {kTop + 1, -61}, false, false},
        {"8", {kTop, -60}, false, false},
        {"2^-16000, the least parameter", {kTop, -16063}, false, true},
        {"just below 2^-16000", {kAllOnes, -16064}, false, false},
        {"the smallest normal value", {kTop, -16445}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InStepRange(UnitStateOf(c.value)), c.stateInRange) << c.what;
        EXPECT_EQ(InStepRange(c.value), c.parameterInRange) << c.what;
        // The step's own form of a state holds every value exactly, out of range ones too.
        EXPECT_EQ(BitsOf(SoftExtendedOf(UnitStateOf(c.value))), BitsOf(c.value)) << c.what;
    }
}

// Each operand pair drives one rounding to its edge; the x87 unit confirms the model's operators
// in the same comparison.
TEST(SoftLogisticStepTest, EdgesOfEachRoundingGiveTheOperatorsBits)
{
    struct Case {
        const char* what;
        CSoftExtended x;
        CSoftExtended r;
    };
    const std::vector<Case> cases = {
        {"1/2 and 4, to 1", {kTop, -64}, {kTop, -61}},
        {"1/2 and 2, exact", {kTop, -64}, {kTop, -62}},
        {"just below 1, the least complement", {kAllOnes, -64}, {kTop, -61}},
        {"just below 1 and just below 4", {kAllOnes, -64}, {kAllOnes, -62}},
        {"2^-64, the least state", {kTop, -127}, {kTop, -61}},
        {"2^-64 and the least parameter", {kTop, -127}, {kTop, -16063}},
        {"just below 2^-63, the complement rounding up", {kAllOnes, -127}, {0xE000000000000001, -62}},
        {"complement tie to 1/2, even", {kAllOnes, -65}, {0xF000000000000000, -62}},
        {"complement tie to 3/4, even", {kTop + 1, -65}, {0xF000000000000000, -62}},
        {"complement tie, even below", {kTop + 3, -65}, {0xF000000000000000, -62}},
        {"complement just above a tie", {kTop + 3, -66}, {0xC90FDAA22168C235, -62}},
        {"a state near 2^-63", {0x8000000000000003, -126}, {kAllOnes, -62}},
        {"first product rounding up to the next power of two", {kAllOnes - 1, -64},
         {kTop + 1, -62}},
        {"second product rounding up to the next power of two", {kAllOnes - 1, -65},
         {kTop, -62}},
        {"first product tie below 2^127, rounding up to even", {kTop + 1, -64}, {0xC000000000000000, -62}},
        {"first product tie below 2^127, staying even", {kTop + 3, -64}, {0xC000000000000000, -62}},
        {"first product tie above 2^127", {0xFFFFFFFFFFFFFFFA, -64}, {0xC000000000000000, -62}},
        {"first product just below a tie", {kTop + 1, -64}, {0xBFFFFFFFFFFFFFFF, -62}},
        // 1/4 has the complement 3/4 exactly, and r / 4 is r's significand: the second product is
        // that significand times 3 * 2^62.
        {"second product tie below 2^127, rounding up to even", {kTop, -65}, {kTop + 1, -62}},
        {"second product tie below 2^127, staying even", {kTop, -65}, {kTop + 3, -62}},
        {"second product tie above 2^127", {kTop, -65}, {0xFFFFFFFFFFFFFFFA, -62}},
        {"products of a widened float", {0xD5A1C3E000000000, -65}, {0xF333330000000000, -62}},
        {"a state of the chaotic band", {0xC90FDAA22168C235, -64}, {0xF9DB22D0E5604189, -62}},
        {"r below 1", {0xB504F333F9DE6484, -65}, {0xE666666666666666, -64}},
        {"r far below 1", {0xB504F333F9DE6484, -65}, {0x9A5E1F2B7CF40B17, -9000}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(StepsAlike(c.x, c.r)) << c.what;
    }
}

// States and parameters drawn over the step's whole range, their significands often with long
// runs of ones or zeros or with a half at a random place, which make the ties and carries.
class CStepOperands {
public:
    std::uint64_t Significand() { return HardSignificand(bits_); }

    // Mostly in [1/4, 1), as an orbit's states are, and down to 2^-64.
    CSoftExtended State()
    {
        const int below = bits_() % 4 == 0 ? static_cast<int>(bits_() % 64)
                                           : static_cast<int>(bits_() % 2);
        return {Significand(), -64 - below};
    }

    // Mostly in [2, 4], sometimes in [1/8, 2), rarely far down to 2^-16000.
    CSoftExtended Parameter()
    {
        switch (bits_() % 16) {
        case 0:
            return {Significand(), -63 - static_cast<int>(bits_() % 4)};
        case 1:
            return {Significand(), -64 - static_cast<int>(bits_() % 16000)};
        case 2:
            return {kTop, -61};
        default:
            return {Significand(), -62};
        }
    }

private:
    // A fixed start, so that every run checks the same cases and a failure can be rerun.
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::mt19937_64 bits_{20240917};
};

TEST(SoftLogisticStepTest, RandomOperandsGiveTheOperatorsBits)
{
    CStepOperands draw;
    int mismatches = 0;
    for (int i = 0; i < (1 << 20); ++i) {
        const ::testing::AssertionResult alike = StepsAlike(draw.State(), draw.Parameter());
        if (!alike && ++mismatches <= 20) {
            ADD_FAILURE() << alike.message();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Each step's result taken as the next state: orbits in the periodic and the chaotic parts of the
// diagram, where the states' exponents and the products' leading bits follow each other as they
// do in the explorer, through 20,000 steps each.
TEST(SoftLogisticStepTest, OrbitsStepAsTheOperatorsStep)
{
    int mismatches = 0;
    for (const std::uint64_t significand :
         {0x9333333333333333u, 0xC000000000000000u, 0xD9999999999999A0u, 0xE4CCCCCCCCCCCCCDu,
          0xE8F5C28F5C28F5C3u, 0xF9DB22D0E5604189u, 0xFFFFFFFFFFFFFFFFu}) {
        const CSoftExtended r(significand, -62);
        CSoftExtended x(0.5f);
        for (int step = 0; step < 20000 && InStepRange(UnitStateOf(x)); ++step) {
            const ::testing::AssertionResult alike = StepsAlike(x, r);
            if (!alike && ++mismatches <= 20) {
                ADD_FAILURE() << "step " << step << ": " << alike.message();
            }
            x = OperatorStep(x, r);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
