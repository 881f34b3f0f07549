/*
 * Turns the comparison of two exponents into a gtest result whose failure text carries both
 * values, taking MPFR's mean and its superstable flag from one call and comparing numbers only
 * when neither side is superstable.
 */
#include "explore/MpfrExponent.h"

#include "MpfrLyapunov.h"

#include <mpfr.h>

::testing::AssertionResult CloseToMpfrExponent(const ExtendedBits& r,
                                               const std::vector<ExtendedBits>& states,
                                               const CLyapunovExponent& ours)
{
    mpfr_t total, value;
    mpfr_inits2(256, total, value, static_cast<mpfr_ptr>(nullptr));
    const bool superstable = MpfrLyapunovMean(total, r, states);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // One superstable side is enough to skip the division: the flags alone then decide.
    if (superstable || ours.superstable) {
        if (superstable != ours.superstable) {
            result = ::testing::AssertionFailure()
                     << "superstable: MPFR says " << superstable << ", ours " << ours.superstable;
        }
    } else {
        MpfrSetBits(value, {ours.value.significand, ours.value.exponent});
        // The significand and exponent hold only the magnitude, so the sign is applied afterwards.
        if (ours.value.negative) {
            mpfr_neg(value, value, MPFR_RNDN);
        }
        mpfr_sub(value, value, total, MPFR_RNDN);
        mpfr_div(value, value, total, MPFR_RNDN);
        const double relative = mpfr_get_d(value, MPFR_RNDN);
        // Negated so that a NaN, as from 0/0 when both exponents are zero, fails instead of
        // passing.
        if (!(relative < 1e-15 && relative > -1e-15)) {
            result = ::testing::AssertionFailure()
                     << "MPFR's exponent " << mpfr_get_d(total, MPFR_RNDN) << ", ours "
                     << LyapunovText(ours) << ", relative difference " << relative;
        }
    }
    mpfr_clears(total, value, static_cast<mpfr_ptr>(nullptr));
    return result;
}

