#include "MpfrColumn.h"

namespace {

// The significand of the x87 extended format.
constexpr mpfr_prec_t kPrecision = 64;
constexpr int kFirstPlottedStep = 10000;
constexpr int kPlottedStates = 150;

}  // namespace

CMpfrColumn::CMpfrColumn()
{
    mpfr_inits2(kPrecision, x_, r_, product_, complement_, static_cast<mpfr_ptr>(nullptr));
}

CMpfrColumn::~CMpfrColumn()
{
    mpfr_clears(x_, r_, product_, complement_, static_cast<mpfr_ptr>(nullptr));
}

float CMpfrColumn::Parameter(int column)
{
    // column * 1.7 needs at most 11 + 24 bits, so this product is exact, as it is in the program.
    mpfr_set_flt(r_, 1.7f, MPFR_RNDN);
    mpfr_mul_si(r_, r_, column, MPFR_RNDN);
    mpfr_div_si(r_, r_, 1279, MPFR_RNDN);
    mpfr_set_flt(product_, 2.3f, MPFR_RNDN);
    mpfr_add(r_, r_, product_, MPFR_RNDN);
    return mpfr_get_flt(r_, MPFR_RNDN);
}

void CMpfrColumn::Step()
{
    // r_ holds the single-precision parameter; the three operations round one at a time. The
    // states stay in [0, 1] and, but for an exact 0, far above the smallest normal extended value,
    // so MPFR's wider exponent range changes nothing.
    mpfr_mul(product_, x_, r_, MPFR_RNDN);
    mpfr_ui_sub(complement_, 1, x_, MPFR_RNDN);
    mpfr_mul(x_, product_, complement_, MPFR_RNDN);
}

int CMpfrColumn::Row()
{
    // The state is rounded to single precision; scaling it to a row rounds twice more, and only
    // the final conversion truncates.
    const float xs = mpfr_get_flt(x_, MPFR_RNDN);
    mpfr_set_flt(product_, xs, MPFR_RNDN);
    mpfr_ui_sub(product_, 1, product_, MPFR_RNDN);
    mpfr_mul_ui(product_, product_, 719, MPFR_RNDN);
    return static_cast<int>(mpfr_get_si(product_, MPFR_RNDZ));
}

ExtendedBits CMpfrColumn::State(float r, int n)
{
    mpfr_set_flt(r_, r, MPFR_RNDN);
    mpfr_set_d(x_, 0.5, MPFR_RNDN);
    for (int step = 0; step < n; ++step) {
        Step();
    }
    if (mpfr_zero_p(x_) != 0) {
        return {};
    }
    // x is 0.b1b2...b64 * 2^e in MPFR's terms, so x * 2^(64 - e) is its significand as an
    // integer. It is read in two halves of 32 bits, as an unsigned long may have no more; every
    // operation here is exact.
    const long exponent = mpfr_get_exp(x_) - kPrecision;
    mpfr_mul_2si(product_, x_, -exponent - 32, MPFR_RNDN);
    const unsigned long high = mpfr_get_ui(product_, MPFR_RNDZ);
    mpfr_sub_ui(product_, product_, high, MPFR_RNDN);
    mpfr_mul_2si(product_, product_, 32, MPFR_RNDN);
    const unsigned long low = mpfr_get_ui(product_, MPFR_RNDN);
    return {(static_cast<std::uint64_t>(high) << 32) | low, exponent};
}

std::array<int, kPlottedStates> CMpfrColumn::Rows(int column)
{
    mpfr_set_flt(r_, Parameter(column), MPFR_RNDN);
    mpfr_set_d(x_, 0.5, MPFR_RNDN);
    for (int step = 0; step < kFirstPlottedStep; ++step) {
        Step();
    }
    // The evaluation is as deterministic as the program's, so the orbit of j + 1 steps is the
    // orbit of j steps and one more: one orbit reads off all 150 states.
    std::array<int, kPlottedStates> rows{};
    for (int k = 0; k < kPlottedStates; ++k) {
        if (k > 0) {
            Step();
        }
        rows[k] = Row();
    }
    return rows;
}
