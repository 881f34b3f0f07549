// The format's own natural logarithm and the mean of many, against GNU MPFR's correctly rounded
// logarithm; and the same bits whether the argument comes from the x87 unit or the software model.
#include "ExtendedBitsOf.h"
#include "HardSignificand.h"
#include "LogarithmTable.h"
#include "MpfrView.h"
#include "number/CLogarithmSum.h"
#include "number/Extended.h"
#include "number/ExtendedLogarithm.h"
#include "number/SoftExtended.h"

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

// Failure messages show a logarithm as its sign, significand and exponent.
void PrintTo(const CSignedExtended& value, std::ostream* out)
{
    *out << (value.negative ? "-" : "") << ExtendedBits{value.significand, value.exponent};
}

namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kOnes = ~std::uint64_t{0};

struct CArgument {
    std::uint64_t significand;
    int exponent;
};

// A normal value of MPFR at precision 64 as the format's sign, significand and exponent.
CSignedExtended SignedOf(mpfr_srcptr value)
{
    if (mpfr_zero_p(value) != 0) {
        return {};
    }
    mpz_t integer;
    mpz_init(integer);
    const long exponent = mpfr_get_z_2exp(integer, value);
    const bool negative = mpz_sgn(integer) < 0;
    mpz_abs(integer, integer);
    std::uint64_t significand = 0;
    mpz_export(&significand, nullptr, -1, sizeof significand, 0, 0, integer);
    mpz_clear(integer);
    return {negative, significand, static_cast<int>(exponent)};
}

// How far the logarithm is from MPFR's exact one, at 320 bits, in units of its own last place,
// 2^exponent: at most a half means that it is the correctly rounded logarithm.
double UnitsInTheLastPlace(const CArgument& argument, const CSignedExtended& logarithm)
{
    mpfr_t x;
    mpfr_t exact;
    mpfr_t ours;
    mpfr_inits2(320, x, exact, ours, static_cast<mpfr_ptr>(nullptr));
    MpfrSetBits(x, {argument.significand, argument.exponent});
    mpfr_log(exact, x, MPFR_RNDN);
    MpfrSetBits(ours, {logarithm.significand, logarithm.exponent});
    if (logarithm.negative) {
        mpfr_neg(ours, ours, MPFR_RNDN);
    }
    mpfr_sub(ours, ours, exact, MPFR_RNDN);
    mpfr_abs(ours, ours, MPFR_RNDN);
    // Zero only at x = 1, where the logarithm is exactly zero; there is no last place to count in.
    double units = mpfr_zero_p(exact) != 0 ? 0.0 : HUGE_VAL;
    if (logarithm.significand != 0) {
        mpfr_mul_2si(ours, ours, -logarithm.exponent, MPFR_RNDN);
        units = mpfr_get_d(ours, MPFR_RNDN);
    }
    mpfr_clears(x, exact, ours, static_cast<mpfr_ptr>(nullptr));
    return units;
}

// How far the logarithm at its working precision is from MPFR's exact one, relative to it.
double WideRelativeError(const CArgument& argument)
{
    const CWideLogarithm wide = WideLogarithm(argument.significand, argument.exponent);
    mpfr_t x;
    mpfr_t exact;
    mpfr_t ours;
    mpfr_inits2(320, x, exact, ours, static_cast<mpfr_ptr>(nullptr));
    MpfrSetBits(x, {argument.significand, argument.exponent});
    mpfr_log(exact, x, MPFR_RNDN);
    mpz_t integer;
    mpz_init(integer);
    const auto high = static_cast<std::uint64_t>(wide.magnitude.significand >> 64);
    const auto low = static_cast<std::uint64_t>(wide.magnitude.significand);
    const std::uint64_t words[2] = {low, high};
    mpz_import(integer, 2, -1, sizeof low, 0, 0, words);
    mpfr_set_z_2exp(ours, integer, wide.magnitude.exponent, MPFR_RNDN);
    mpz_clear(integer);
    if (wide.negative) {
        mpfr_neg(ours, ours, MPFR_RNDN);
    }
    double error = mpfr_zero_p(exact) != 0 ? (mpfr_zero_p(ours) != 0 ? 0.0 : HUGE_VAL) : 0.0;
    if (mpfr_zero_p(exact) == 0) {
        mpfr_sub(ours, ours, exact, MPFR_RNDN);
        mpfr_div(ours, ours, exact, MPFR_RNDN);
        error = std::fabs(mpfr_get_d(ours, MPFR_RNDN));
    }
    mpfr_clears(x, exact, ours, static_cast<mpfr_ptr>(nullptr));
    return error;
}

// The working precision that the rounding relies on.
constexpr double kMostWideError = 0x1p-118;

// The logarithm's working precision leaves about 2^-120 of the result unknown: only a logarithm
// that close to a midpoint between two values of the format may round the other way. Such
// arguments lie next to 1, where ln(1 - 2^-63) = -(2^-63 + 2^-127 + 2^-189 / 3 + ...) is just past
// the midpoint 2^-63 + 2^-127.
constexpr double kMostUnits = 0.5 + 1.0 / (1ull << 50);

// The table's arguments, and more where a logarithm goes wrong first whose logarithm lies next to
// a midpoint or which the table has in another form: 1 - 2^-63, the neighbours of the split at
// sqrt(2) between the reduced argument's two ranges, and the smallest subnormal value normalised,
// as the software model holds it.
std::vector<CArgument> HardArguments()
{
    std::vector<CArgument> arguments = {
        {kOnes - 1, -64},
        {0xB504F333F9DE6483u, -63},
        {0xB504F333F9DE6485u, -63},
        {0xB504F333F9DE6483u, -64},
        {kTop, -16508},
    };
    for (const CLogarithmEntry& entry : kLogarithmTable) {
        arguments.push_back({entry.significand, entry.exponent});
    }
    return arguments;
}

TEST(ExtendedLogarithmTest, IsCorrectlyRoundedForHardArguments)
{
    for (const CArgument& argument : HardArguments()) {
        SCOPED_TRACE(::testing::Message() << ExtendedBits({argument.significand, argument.exponent}));
        EXPECT_LE(UnitsInTheLastPlace(argument,
                                      NaturalLogarithm(argument.significand, argument.exponent)),
                  kMostUnits);
        EXPECT_LE(WideRelativeError(argument), kMostWideError);
    }
}

// The table that platforms without MPFR hold their logarithm to is MPFR's.
TEST(ExtendedLogarithmTest, TableIsMpfrsCorrectlyRoundedLogarithm)
{
    for (const CLogarithmEntry& entry : kLogarithmTable) {
        SCOPED_TRACE(::testing::Message() << ExtendedBits({entry.significand, entry.exponent}));
        mpfr_t x;
        mpfr_t logarithm;
        mpfr_init2(x, 64);
        mpfr_init2(logarithm, 64);
        MpfrSetBits(x, {entry.significand, entry.exponent});
        mpfr_log(logarithm, x, MPFR_RNDN);
        EXPECT_TRUE(SignedOf(logarithm) == (CSignedExtended{entry.negative,
                                                            entry.logarithmSignificand,
                                                            entry.logarithmExponent}));
        mpfr_clears(x, logarithm, static_cast<mpfr_ptr>(nullptr));
    }
}

// Correct rounding is more than the bound that the explorer's digits need, 10^-15 of the
// logarithm: it holds across the format too, for significands that make hard cases of the
// reduction and exponents from the smallest subnormal value to the largest value.
TEST(ExtendedLogarithmTest, IsCorrectlyRoundedAcrossTheFormat)
{
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::mt19937_64 random(26);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t significand = HardSignificand(random);
        // Most near 1, where the logarithm is small; the rest anywhere in the format.
        const int exponent = i % 2 == 0 ? -63 - static_cast<int>(random() % 2)
                                        : -16508 + static_cast<int>(random() % (16320 + 16508));
        const CArgument argument{significand, exponent};
        ASSERT_LE(UnitsInTheLastPlace(argument, NaturalLogarithm(significand, exponent)),
                  kMostUnits)
            << ExtendedBits{significand, exponent};
        ASSERT_LE(WideRelativeError(argument), kMostWideError) << ExtendedBits{significand, exponent};
    }
}

// The mean of exactly summed logarithms against MPFR's mean of the same logarithms at 256 bits,
// rounded once: the fixed-point sum loses at most 2^-81 a term.
TEST(ExtendedLogarithmTest, MeanOfManyLogarithmsIsMpfrsMeanRounded)
{
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::mt19937_64 random(5);
    CLogarithmSum sum;
    mpfr_t x;
    mpfr_t logarithm;
    mpfr_t total;
    mpfr_inits2(256, x, logarithm, total, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_zero(total, 1);
    for (int i = 0; i < 5000; ++i) {
        const std::uint64_t significand = HardSignificand(random);
        const int exponent = -70 + static_cast<int>(random() % 10);
        sum.Add(significand, exponent);
        MpfrSetBits(x, {significand, exponent});
        mpfr_log(logarithm, x, MPFR_RNDN);
        mpfr_add(total, total, logarithm, MPFR_RNDN);
    }
    mpfr_div_ui(total, total, 5000, MPFR_RNDN);
    mpfr_t rounded;
    mpfr_init2(rounded, 64);
    mpfr_set(rounded, total, MPFR_RNDN);
    EXPECT_EQ(sum.Count(), 5000);
    EXPECT_EQ(sum.Mean(), SignedOf(rounded));
    mpfr_clears(x, logarithm, total, rounded, static_cast<mpfr_ptr>(nullptr));
    // No logarithm, or logarithms that cancel, have the mean zero.
    EXPECT_EQ(CLogarithmSum().Mean(), CSignedExtended{});
    CLogarithmSum cancelling;
    cancelling.Add(kTop, -62);
    cancelling.Add(kTop, -64);
    EXPECT_EQ(cancelling.Mean(), CSignedExtended{});
}

#if VANTREL_LONG_DOUBLE_IS_X87
// The unit's long double with the model's parts, subnormal values included, as the unit stores
// them: the leading bit at its place below the smallest normal exponent, and the exponent field 0.
long double UnitValue(const CSoftExtended& value)
{
    constexpr int kSubnormalExponent = -16445;
    if (value.IsZero() || value.exponent >= kSubnormalExponent) {
        return X87Value(value);
    }
    const std::uint64_t significand = value.significand >> (kSubnormalExponent - value.exponent);
    long double result = 0.0L;
    std::memcpy(&result, &significand, sizeof significand);
    return result;
}

// The same value through the unit's bits and through the model's gives the same logarithm, bit
// for bit, and so do the values the unit and the model compute alike.
TEST(ExtendedLogarithmTest, UnitAndModelValuesHaveTheSameLogarithm)
{
    std::vector<CSoftExtended> values;
    for (const CArgument& argument : HardArguments()) {
        const int leading = __builtin_clzll(argument.significand);
        values.push_back({argument.significand << leading, argument.exponent - leading});
    }
    const CSoftExtended r(3.83f);
    CSoftExtended x(0.5f);
    for (int step = 0; step < 50; ++step) {
        x = (x * r) * (CSoftExtended(1.0f) - x);
        values.push_back(x);
        values.push_back(r * ((x + x) < CSoftExtended(1.0f) ? CSoftExtended(1.0f) - (x + x)
                                                             : (x + x) - CSoftExtended(1.0f)));
    }
    for (const CSoftExtended& value : values) {
        SCOPED_TRACE(::testing::Message() << BitsOf(value));
        const ExtendedBits unit = BitsOf(UnitValue(value));
        EXPECT_EQ(NaturalLogarithm(unit.significand, static_cast<int>(unit.exponent)),
                  NaturalLogarithm(value.significand, value.exponent));
    }
}
#endif

}  // namespace
