#include "ExtendedBitsOf.h"
#include "HardSignificand.h"
#include "X87ControlWord.h"
#include "number/Extended.h"
#include "number/SoftExtended.h"
#include "vantrel/ColumnArithmetic.h"
#include "vantrel/ColumnStep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// What the build asked for, from the build alone and not from Extended.h: long double is the x87
// format where the compiler says it targets x86 with a 64-bit long double significand, and the
// software model is asked for by the compile definition or by CMake's option, which the diagram
// tests receive apart from it.
#if (defined(__i386__) || defined(__x86_64__)) && __LDBL_MANT_DIG__ == 64
constexpr bool kTargetsTheX87Format = true;
#else
constexpr bool kTargetsTheX87Format = false;
#endif
#if defined(VANTREL_SOFT_EXTENDED) || VANTREL_SOFT_EXTENDED_OPTION
constexpr bool kAskedForTheModel = true;
#else
constexpr bool kAskedForTheModel = false;
#endif
constexpr bool kComputesOnTheX87Unit = kTargetsTheX87Format && !kAskedForTheModel;

TEST(SoftExtendedTest, NumberTypeIsTheOneTheBuildAskedFor)
{
    EXPECT_EQ((std::is_same<Extended, long double>::value), kComputesOnTheX87Unit);
    EXPECT_EQ((std::is_same<Extended, CSoftExtended>::value), !kComputesOnTheX87Unit);
    EXPECT_EQ(VANTREL_EXTENDED_IS_X87 != 0, kComputesOnTheX87Unit);
    // The tests that hold the model to the x87 unit are compiled wherever there is one.
    EXPECT_EQ(VANTREL_LONG_DOUBLE_IS_X87 != 0, kTargetsTheX87Format);
}

#if defined(__i386__) || defined(__x86_64__)
// The program's own compiled arithmetic, seen from outside: with the unit's precision at 24 bits
// the parameters that ColumnParameter forms, which unlike the column step does not set the
// precision itself, change exactly when the program computes on the unit.
TEST(SoftExtendedTest, ProgramComputesOnTheX87UnitExactlyWhenTheBuildAskedForIt)
{
    const unsigned short saved = X87ControlWord();
    SetX87ControlWord(0x007F);
    std::vector<float> narrow(1280);
    for (int column = 0; column < 1280; ++column) {
        narrow[static_cast<size_t>(column)] = ColumnParameter(column);
    }
    SetX87ControlWord(saved);
    int changed = 0;
    for (int column = 0; column < 1280; ++column) {
        changed += narrow[static_cast<size_t>(column)] != ColumnParameterIn<CSoftExtended>(column);
    }
    if (kComputesOnTheX87Unit) {
        EXPECT_GT(changed, 0);
    } else {
        EXPECT_EQ(changed, 0);
    }
}
#endif

// The product from 32-bit halves, which processors without a 64 x 64-bit multiply use, against
// the 128-bit integer's product, on every target: the boundaries of a significand crossed with
// each other, and random ones, a third of them with the empty low half of a widened float.
TEST(SoftExtendedTest, ProductOfHalvesIsTheWideProduct)
{
    std::vector<std::uint64_t> factors = {0,
                                          1,
                                          0xFFFFFFFFu,
                                          std::uint64_t{1} << 32,
                                          std::uint64_t{1} << 63,
                                          0x8000000100000000u,
                                          0xFFFFFF0000000000u,
                                          0xFFFFFFFF00000000u,
                                          0xFFFFFFFFFFFFFFFFu};
    // A fixed start value, so that every run checks the same cases: predictable on purpose.
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::mt19937_64 bits(20261222);
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t factor = bits() | (std::uint64_t{1} << 63);
        factors.push_back(i % 3 == 0 ? factor & 0xFFFFFFFF00000000u : factor);
    }
    for (const std::uint64_t a : factors) {
        for (const std::uint64_t b : factors) {
            const soft_extended_detail::Wide wide =
                static_cast<soft_extended_detail::Wide>(a) * b;
            const soft_extended_detail::CWideProduct halves =
                soft_extended_detail::ProductOfHalves(a, b);
            if (halves.high != static_cast<std::uint64_t>(wide >> 64) ||
                halves.low != static_cast<std::uint64_t>(wide)) {
                ADD_FAILURE() << std::hex << a << " * " << b;
                return;
            }
        }
    }
}

}  // namespace

// The software model against the x87 unit itself, bit for bit, where long double is the x87
// format. Elsewhere the whole picture against GNU MPFR proves the model.
#if VANTREL_LONG_DOUBLE_IS_X87
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// A subnormal long double has leading zeros in its significand; the model holds the same value
// with them shifted out.
ExtendedBits Normalized(ExtendedBits bits)
{
    while (bits.significand != 0 && (bits.significand >> 63) == 0) {
        bits.significand <<= 1;
        --bits.exponent;
    }
    return bits;
}

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatOfBits(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

enum class Operation { Product, Difference, Sum, Quotient };

const char* Symbol(Operation operation)
{
    switch (operation) {
    case Operation::Product:
        return " * ";
    case Operation::Difference:
        return " - ";
    case Operation::Sum:
        return " + ";
    case Operation::Quotient:
        return " / ";
    }
    return " ? ";
}

// The operation in either arithmetic.
template <typename Number>
Number Result(Operation operation, const Number& a, const Number& b)
{
    switch (operation) {
    case Operation::Product:
        return a * b;
    case Operation::Difference:
        return a - b;
    case Operation::Sum:
        return a + b;
    case Operation::Quotient:
        return a / b;
    }
    return Number();
}

std::string Describe(Operation operation, const CSoftExtended& a, const CSoftExtended& b)
{
    std::ostringstream text;
    text << BitsOf(a) << Symbol(operation) << BitsOf(b);
    return text.str();
}

// Each expected result was worked out in exact rational arithmetic; the x87 unit confirms it in
// the same test, so that a wrong table cannot pass.
TEST(SoftExtendedTest, HardCasesOfEachOperationGiveTheX87UnitsBits)
{
    struct Case {
        const char* what;
        Operation operation;
        CSoftExtended a;
        CSoftExtended b;
        ExtendedBits expected;
    };
    const Operation product = Operation::Product;
    const Operation difference = Operation::Difference;
    const Operation sum = Operation::Sum;
    const Operation quotient = Operation::Quotient;
    const std::vector<Case> cases = {
        {"exact product", product, {kTop, -64}, {kTop, -61}, {kTop, -62}},
        {"product tie, even below", product, {kTop + 3, -64}, {0xC000000000000000, -63},
         {0xC000000000000004, -64}},
        {"product tie, even above", product, {kTop + 1, -64}, {0xC000000000000000, -63},
         {0xC000000000000002, -64}},
        {"product just above a tie", product, {kTop + 1, -64}, {0xC000000000000001, -63},
         {0xC000000000000003, -64}},
        {"product just below a tie", product, {kTop + 1, -64}, {0xBFFFFFFFFFFFFFFF, -63},
         {0xC000000000000000, -64}},
        {"product tie at the top bit, even below", product, {0xFFFFFFFFFFFFFFFE, -64},
         {0xC000000000000000, -63}, {0xBFFFFFFFFFFFFFFE, -63}},
        {"product tie at the top bit, even above", product, {0xFFFFFFFFFFFFFFFA, -64},
         {0xC000000000000000, -63}, {0xBFFFFFFFFFFFFFFC, -63}},
        {"product rounding up to the next power of two", product, {kTop + 1, -64},
         {0xFFFFFFFFFFFFFFFE, -64}, {kTop, -64}},
        {"product with only a sticky bit below", product, {kTop + 1, -63}, {kTop + 1, -63},
         {kTop + 2, -63}},
        {"product with zero", product, {}, {0xFFFFFFFFFFFFFFFF, -62}, {}},
        {"subnormal product, exact", product, {kTop, -16445}, {kTop, -64}, {kTop, -16446}},
        {"subnormal product, tie, even below", product, {kTop + 1, -16445}, {kTop, -64},
         {kTop, -16446}},
        {"subnormal product, tie, even above", product, {kTop + 3, -16445}, {kTop, -64},
         {kTop + 4, -16446}},
        {"subnormal product rounding up to the smallest normal value", product,
         {0xFFFFFFFFFFFFFFFF, -16445}, {kTop, -64}, {kTop, -16445}},
        {"product of half the smallest subnormal, tie to zero", product, {kTop, -16445},
         {kTop, -127}, {}},
        {"product just above half the smallest subnormal", product, {kTop, -16445},
         {kTop + 1, -127}, {kTop, -16508}},
        {"product far below the subnormal values", product, {kTop, -8300}, {kTop, -8300}, {}},
        {"zero's product", product, {0x8000010000000000, -62}, {}, {}},

        {"1 - 0", difference, {kTop, -63}, {}, {kTop, -63}},
        {"1 - 1", difference, {kTop, -63}, {kTop, -63}, {}},
        {"1 - 1/2, exact", difference, {kTop, -63}, {kTop, -64}, {kTop, -64}},
        {"1 - x just below 1, exact cancellation", difference, {kTop, -63},
         {0xFFFFFFFFFFFFFFFF, -64}, {kTop, -127}},
        {"1 - x just below 1/2, tie", difference, {kTop, -63}, {0xFFFFFFFFFFFFFFFF, -65},
         {kTop, -64}},
        {"1 - x, tie, even above", difference, {kTop, -63}, {kTop + 1, -65},
         {0xC000000000000000, -64}},
        {"1 - x, tie, even below", difference, {kTop, -63}, {kTop + 3, -65},
         {0xBFFFFFFFFFFFFFFE, -64}},
        {"1 - x, exact below 1/2", difference, {kTop, -63}, {0xC000000000000001, -66},
         {0xD000000000000000, -64}},
        {"1 - x, rounded", difference, {kTop, -63}, {0xC90FDAA22168C235, -66},
         {0xCDBC095777A5CF73, -64}},
        {"1 - 2^-65, tie to 1", difference, {kTop, -63}, {kTop, -128}, {kTop, -63}},
        {"1 - x just above 2^-65", difference, {kTop, -63}, {kTop + 1, -128},
         {0xFFFFFFFFFFFFFFFF, -64}},
        {"1 - 2^-66", difference, {kTop, -63}, {kTop, -129}, {kTop, -63}},
        {"1 - the smallest normal value", difference, {kTop, -63}, {kTop, -16445}, {kTop, -63}},
        {"difference, exact", difference, {0xC000000000000000, -62}, {kTop, -63}, {kTop, -62}},
        {"difference across a power of two, tie", difference, {kTop, -62},
         {0xFFFFFFFFFFFFFFFF, -64}, {kTop, -63}},
        {"difference with bits shifted off", difference, {0xC000000000000000, -63}, {kTop, -70},
         {0xBF00000000000000, -63}},
        {"difference, tie with nothing below", difference, {0xC000000000000000, -63},
         {kTop, -127}, {0xC000000000000000, -63}},
        {"difference, tie and a sticky bit", difference, {0xC000000000000000, -63},
         {kTop + 1, -127}, {0xBFFFFFFFFFFFFFFF, -63}},
        {"difference, heavy cancellation", difference, {kTop + 1, -62},
         {0xFFFFFFFFFFFFFFFF, -63}, {0xC000000000000000, -125}},
        {"difference with zero", difference, {0xC000000000000001, -64}, {},
         {0xC000000000000001, -64}},
        {"difference of a value far below zero's exponent and zero", difference,
         {kTop + 1, -16445}, {0, 40}, {kTop + 1, -16445}},
        {"difference of zeros", difference, {}, {0, -70}, {}},

        {"sum, tie, even below", sum, {kTop, -63}, {kTop, -127}, {kTop, -63}},
        {"sum, tie, even above", sum, {kTop, -63}, {0xC000000000000000, -126}, {kTop + 2, -63}},
        {"sum, tie and a sticky bit", sum, {kTop, -63}, {kTop + 1, -127}, {kTop + 1, -63}},
        {"sum carrying into the next power of two", sum, {0xFFFFFFFFFFFFFFFF, -64},
         {kTop, -128}, {kTop, -63}},
        {"sum with a summand far below", sum, {0x9333330000000000, -62}, {kTop, -263},
         {0x9333330000000000, -62}},
        {"1.7 + 2.3 in single precision", sum, {0xD99999A000000000, -63},
         {0x9333330000000000, -62}, {0xFFFFFFD000000000, -62}},
        {"zero's sum", sum, {}, {0x9333330000000000, -62}, {0x9333330000000000, -62}},
        {"sum with zero, a half below the last bit", sum, {0xC000000000000001, -64}, {},
         {0xC000000000000001, -64}},
        {"sum of zero and a value far below zero's exponent", sum, {}, {kTop + 1, -16445},
         {kTop + 1, -16445}},
        {"sum of a value far below zero's exponent and zero", sum, {kTop + 1, -16445}, {0, 40},
         {kTop + 1, -16445}},
        {"sum of zeros", sum, {}, {0, -70}, {}},

        {"1.7 / 1279", quotient, {0xD99999A000000000, -63}, {0x9FE0000000000000, -53},
         {0xAE3752C3C0C0266E, -73}},
        {"exact quotient", quotient, {0xC000000000000000, -62}, {0xC000000000000000, -63},
         {kTop, -62}},
        {"quotient of equals", quotient, {0xFFFFFFFFFFFFFFFF, -64}, {0xFFFFFFFFFFFFFFFF, -64},
         {kTop, -63}},
        {"quotient 2/3, rounded up", quotient, {kTop, -63}, {0xC000000000000000, -63},
         {0xAAAAAAAAAAAAAAAB, -64}},
        {"quotient with the larger significand", quotient, {0x87ED70C000000000, -52},
         {0x9FE0000000000000, -53}, {0xD9A76F7CB28A1B9F, -63}},
        {"zero's quotient", quotient, {}, {0x9FE0000000000000, -53}, {}},
    };
    for (const Case& c : cases) {
        const std::string operands = Describe(c.operation, c.a, c.b);
        EXPECT_EQ(Normalized(BitsOf(Result(c.operation, X87Value(c.a), X87Value(c.b)))),
                  c.expected)
            << c.what << ": the x87 unit, " << operands;
        EXPECT_EQ(BitsOf(Result(c.operation, c.a, c.b)), c.expected)
            << c.what << ": the model, " << operands;
    }
}

TEST(SoftExtendedTest, RoundingToSinglePrecisionGivesTheX87UnitsBits)
{
    struct Case {
        const char* what;
        CSoftExtended value;
        std::uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"zero", {}, 0x00000000},
        {"1", {kTop, -63}, 0x3F800000},
        {"tie, even below", {kTop + (std::uint64_t{1} << 39), -63}, 0x3F800000},
        {"tie, even above", {kTop + (std::uint64_t{3} << 39), -63}, 0x3F800002},
        {"tie and a sticky bit", {kTop + (std::uint64_t{1} << 39) + 1, -63}, 0x3F800001},
        {"up to the next power of two", {0xFFFFFF8000000000, -64}, 0x3F800000},
        {"just below a tie", {0xFFFFFF7FFFFFFFFF, -64}, 0x3F7FFFFF},
        {"a state", {0xC90FDAA22168C235, -64}, 0x3F490FDB},
        {"the smallest normal float", {kTop, -189}, 0x00800000},
        {"the largest subnormal float", {0xFFFFFE0000000000, -190}, 0x007FFFFF},
        {"subnormal tie, up to the smallest normal float", {0xFFFFFF0000000000, -190},
         0x00800000},
        {"the smallest subnormal float", {kTop, -212}, 0x00000001},
        {"subnormal tie, even above", {0xC000000000000000, -212}, 0x00000002},
        {"half the smallest subnormal float, tie to zero", {kTop, -213}, 0x00000000},
        {"just above half the smallest subnormal float", {kTop + 1, -213}, 0x00000001},
        {"just below half the smallest subnormal float", {0xFFFFFFFFFFFFFFFF, -214}, 0x00000000},
        {"the smallest normal extended value", {kTop, -16445}, 0x00000000},
        {"the largest float", {0xFFFFFF0000000000, 64}, 0x7F7FFFFF},
        {"just below a tie above the largest float", {0xFFFFFF7FFFFFFFFF, 64}, 0x7F7FFFFF},
        {"tie above the largest float, to infinity", {0xFFFFFF8000000000, 64}, 0x7F800000},
        {"2^128", {kTop, 65}, 0x7F800000},
        {"far beyond the floats", {kTop, 1000}, 0x7F800000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatBits(static_cast<float>(X87Value(c.value))), c.expected)
            << c.what << ": the x87 unit";
        EXPECT_EQ(FloatBits(static_cast<float>(c.value)), c.expected) << c.what << ": the model";
    }
}

TEST(SoftExtendedTest, ConversionsFromIntAndFloatAreExactAndToIntTruncates)
{
    for (const int value : {0, 1, 2, 3, 719, 1279, 0x40000000, 0x7FFFFFFF}) {
        EXPECT_EQ(BitsOf(CSoftExtended(value)), BitsOf(static_cast<long double>(value))) << value;
    }
    for (const std::uint32_t bits : {0x00000000u, 0x00000001u, 0x00000003u, 0x007FFFFFu,
                                     0x00800000u, 0x3F000000u, 0x3FD9999Au, 0x40133333u,
                                     0x449FE000u, 0x4433C000u, 0x40800000u, 0x7F7FFFFFu}) {
        const float value = FloatOfBits(bits);
        EXPECT_EQ(BitsOf(CSoftExtended(value)), BitsOf(static_cast<long double>(value)))
            << std::hex << bits;
    }
    struct Case {
        CSoftExtended value;
        int expected;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{0xFFFFFFFFFFFFFFFF, -64}, 0},
        {{kTop, -63}, 1},
        {{0xFFFFFFFFFFFFFFFF, -63}, 1},
        {{0xB3BFFFFFFFFFFFFF, -54}, 718},
        {{0xB3C0000000000000, -54}, 719},
        {{0xFFFFFFFE00000000, -33}, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(X87Value(c.value)), c.expected) << BitsOf(c.value);
        EXPECT_EQ(static_cast<int>(c.value), c.expected) << BitsOf(c.value);
    }
}

// Operands drawn from the ranges the model claims, plus the hard ones: significands with long
// runs of ones or zeros, which make ties, carries and exact results, and short ones as floats
// have, which make ties in products.
class COperands {
public:
    std::uint64_t Significand() { return HardSignificand(bits_); }

    // A state of the map: mostly in [1/2, 1) and just below, sometimes small, rarely 0 or 1 or
    // down to the smallest normal extended value.
    CSoftExtended State()
    {
        switch (bits_() % 64) {
        case 0:
            return {};
        case 1:
            return {kTop, -63};
        case 2:
            // Far down, but not so far that a product with a factor below 1 leaves the normal
            // values.
            return {Significand(), -64 - static_cast<int>(bits_() % 16300)};
        case 3:
        case 4:
        case 5:
            return {Significand(), -64 - static_cast<int>(bits_() % 160)};
        default:
            return {Significand(), -64 - static_cast<int>(bits_() % 8)};
        }
    }

    // A parameter of the map: a float in [2.3, 4].
    CSoftExtended Parameter()
    {
        const std::uint32_t first = FloatBits(2.3f);
        const std::uint32_t last = FloatBits(4.0f);
        return CSoftExtended(FloatOfBits(first + static_cast<std::uint32_t>(bits_() % (last - first + 1))));
    }

    // A positive value within `spread` powers of two below and above 1.
    CSoftExtended Positive(int spread)
    {
        return {Significand(), -63 + static_cast<int>(bits_() % (2 * spread + 1)) - spread};
    }

    // Like Positive, but one time in eight a boundary of the format: zero, with any exponent; 1; a
    // power of two; or the largest significand.
    CSoftExtended Value(int spread)
    {
        const CSoftExtended value = Positive(spread);
        switch (bits_() % 32) {
        case 0:
            return {0, value.exponent};
        case 1:
            return {kTop, -63};
        case 2:
            return {kTop, value.exponent};
        case 3:
            return {~std::uint64_t{0}, value.exponent};
        default:
            return value;
        }
    }

    // A non-negative value below 2^31.
    CSoftExtended Truncatable()
    {
        return {Significand(), -64 - 30 + static_cast<int>(bits_() % 62)};
    }

    std::uint64_t Bits() { return bits_(); }

private:
    // A fixed start value, so that every run checks the same cases and a failure can be rerun:
    // predictable on purpose.
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::mt19937_64 bits_{20261222};
};

// How many cases of each kind the comparison draws.
constexpr int kRandomCases = 1 << 20;

// The model and the x87 unit on the same operands, every case drawn afresh; the first few
// mismatches of each operation are reported with their operands.
TEST(SoftExtendedTest, RandomOperandsGiveTheX87UnitsBits)
{
    COperands draw;
    int mismatches = 0;
    const auto compare = [&mismatches](const char* what, Operation operation,
                                       const CSoftExtended& a, const CSoftExtended& b) {
        const ExtendedBits soft = BitsOf(Result(operation, a, b));
        const ExtendedBits x87 = BitsOf(Result(operation, X87Value(a), X87Value(b)));
        if (soft != x87 && ++mismatches <= 20) {
            ADD_FAILURE() << what << ": " << Describe(operation, a, b) << " gives " << soft
                          << ", the x87 unit " << x87;
        }
    };
    for (int i = 0; i < kRandomCases; ++i) {
        const CSoftExtended x = draw.State();
        compare("state * parameter", Operation::Product, x, draw.Parameter());
        compare("1 - state", Operation::Difference, CSoftExtended(1.0f), x);
        // The second product of a step: x * r, up to 4, times 1 - x.
        compare("product * complement", Operation::Product, draw.Value(3), draw.State());

        // The column's parameter: an exact product over 1279, plus 2.3; and the general forms.
        compare("offset / 1279", Operation::Quotient,
                CSoftExtended(static_cast<int>(draw.Bits() % 1280)) * CSoftExtended(1.7f),
                CSoftExtended(1279.0f));
        compare("offset + 2.3", Operation::Sum, draw.Positive(12), CSoftExtended(2.3f));
        const CSoftExtended divisor = draw.Value(70);
        compare("quotient", Operation::Quotient, draw.Value(70),
                divisor.IsZero() ? draw.Positive(70) : divisor);
        compare("sum", Operation::Sum, draw.Value(70), draw.Value(70));
        const CSoftExtended a = draw.Value(70);
        const CSoftExtended b = draw.Value(70);
        if (X87Value(a) >= X87Value(b)) {
            compare("difference", Operation::Difference, a, b);
        } else {
            compare("difference", Operation::Difference, b, a);
        }

        // A state, and any value from below the subnormal floats to beyond the largest float.
        for (const CSoftExtended& rounded : {x, draw.Value(200)}) {
            const std::uint32_t floatBits = FloatBits(static_cast<float>(X87Value(rounded)));
            if (FloatBits(static_cast<float>(rounded)) != floatBits && ++mismatches <= 20) {
                ADD_FAILURE() << "float(" << BitsOf(rounded) << ") gives " << std::hex
                              << FloatBits(static_cast<float>(rounded)) << ", the x87 unit "
                              << floatBits;
            }
        }
        const CSoftExtended truncatable = draw.Truncatable();
        if (static_cast<int>(truncatable) != static_cast<int>(X87Value(truncatable)) &&
            ++mismatches <= 20) {
            ADD_FAILURE() << "int(" << BitsOf(truncatable) << ") gives "
                          << static_cast<int>(truncatable) << ", the x87 unit "
                          << static_cast<int>(X87Value(truncatable));
        }
        // Any finite non-negative float, and any non-negative int of any length.
        std::uint32_t anyFloatBits = static_cast<std::uint32_t>(draw.Bits()) & 0x7FFFFFFFu;
        if (anyFloatBits >= 0x7F800000u) {
            anyFloatBits -= 0x00800000u;
        }
        const float anyFloat = FloatOfBits(anyFloatBits);
        const int anyInt = static_cast<int>(draw.Bits() & 0x7FFFFFFFu) >> (draw.Bits() % 31);
        if ((BitsOf(CSoftExtended(anyFloat)) != BitsOf(static_cast<long double>(anyFloat)) ||
             BitsOf(CSoftExtended(anyInt)) != BitsOf(static_cast<long double>(anyInt))) &&
            ++mismatches <= 20) {
            ADD_FAILURE() << "widening " << anyFloat << " or " << anyInt;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Every state of every column's orbit, all 12,990,720 of them, and every column's rows: the model
// and the x87 unit in step.
TEST(SoftExtendedTest, EveryOrbitAndEveryColumnMatchesTheX87Unit)
{
    long mismatchedStates = 0;
    for (int column = 0; column < 1280; ++column) {
        const float parameter = ColumnParameterIn<long double>(column);
        ASSERT_EQ(FloatBits(ColumnParameterIn<CSoftExtended>(column)), FloatBits(parameter))
            << "column " << column;
        const CSoftExtended softRate(parameter);
        const CSoftExtended one(1.0f);
        CSoftExtended soft(0.5f);
        long double x87 = 0.5L;
        for (int step = 1; step <= kFirstPlottedStep + kPlottedStates - 1; ++step) {
            soft = (soft * softRate) * (one - soft);
            x87 = (x87 * parameter) * (1.0L - x87);
            if (BitsOf(soft) != BitsOf(x87) && ++mismatchedStates <= 10) {
                ADD_FAILURE() << "column " << column << ", step " << step << ": " << BitsOf(soft)
                              << ", the x87 unit " << BitsOf(x87);
            }
        }
        EXPECT_EQ(ColumnRowsIn<CSoftExtended>(column), ColumnRowsIn<long double>(column))
            << "column " << column;
    }
    EXPECT_EQ(mismatchedStates, 0);
}

}  // namespace
#endif
