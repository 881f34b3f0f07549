#include "explore/MpfrExponent.h"

#include <mpfr.h>

::testing::AssertionResult CloseToMpfrExponent(const ExtendedBits& r,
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

