/*
 * Averages the logarithms in one pass over the states, a single scratch variable carrying each
 * from the doubled state to its logarithm.
 */
#include "MpfrLyapunov.h"

#include "MpfrView.h"

bool MpfrLyapunovMean(mpfr_ptr mean, const ExtendedBits& r, const std::vector<ExtendedBits>& states)
{
    const mpfr_prec_t precision = mpfr_get_prec(mean);
    mpfr_t parameter, slope;
    mpfr_inits2(precision, parameter, slope, static_cast<mpfr_ptr>(nullptr));
    MpfrSetBits(parameter, r);
    mpfr_set_zero(mean, 1);
    bool superstable = false;
    for (const ExtendedBits& state : states) {
        MpfrSetBits(slope, state);
        mpfr_mul_2si(slope, slope, 1, MPFR_RNDN);
        mpfr_ui_sub(slope, 1, slope, MPFR_RNDN);
        mpfr_abs(slope, slope, MPFR_RNDN);
        // x = 1/2 gives 1 - 1 = 0 here; its logarithm, minus infinity, then stays in the sum
        // whatever states follow.
        superstable = superstable || mpfr_zero_p(slope) != 0;
        mpfr_mul(slope, slope, parameter, MPFR_RNDN);
        mpfr_log(slope, slope, MPFR_RNDN);
        mpfr_add(mean, mean, slope, MPFR_RNDN);
    }
    mpfr_div_ui(mean, mean, static_cast<unsigned long>(states.size()), MPFR_RNDN);
    mpfr_clears(parameter, slope, static_cast<mpfr_ptr>(nullptr));
    return superstable;
}
