#pragma once

#include "ExtendedBits.h"

#include <mpfr.h>

#include <cstdint>
#include <string>
#include <vector>

// What a view of the diagram is: the parameter range r0 to r1 across, the state range x0 to x1
// from the bottom row to the top one, as decimal texts; its size in pixels; the orbit's steps
// before the first plotted state, the number of plotted states, and the samples per pixel column.
struct MpfrViewInputs {
    std::string r0;
    std::string r1;
    std::string x0;
    std::string x1;
    int width = 0;
    int height = 0;
    long steps = 0;
    int states = 0;
    int samples = 0;
};

// A view of the diagram evaluated by GNU MPFR, every value held with the significand of one
// floating-point format and every operation rounded to nearest, ties to even, within that format's
// exponent range, subnormal values included. Precision 64 is the x87 extended format, 53 is
// binary64. It shares no code with the programs that draw views, so their tests can hold each
// pixel's count against it.
//
// The view, operation by operation, each one rounded:
//   sample j of n = width * samples:  r = (j * (r1 - r0)) / (n - 1) + r0, and r = r0 if n = 1;
//   it belongs to pixel column j / samples;
//   the orbit from x = 0.5:           x <- (x * r) * (1 - x), and the states after steps,
//                                     steps + 1, ..., steps + states - 1 steps are plotted;
//   once per view:                    scale = (height - 1) / (x1 - x0);
//   a state with x0 <= x <= x1:       row trunc((x1 - x) * scale), row 0 at the top; other
//                                     states are not counted.
class CMpfrView {
public:
    // Throws std::invalid_argument with a one-line message for a text that is not a plain decimal,
    // r0 or r1 outside (0, 4], x0 or x1 outside [0, 1], x1 not above x0 once both are rounded, a
    // size, step, state or sample count below 1, more samples than a long counts, a pixel whose
    // count could exceed 32 bits, or a precision other than 53 or 64. The ranges are those of the
    // rounded values, which are what the view computes with.
    explicit CMpfrView(const MpfrViewInputs& inputs, mpfr_prec_t precision = 64);
    ~CMpfrView();
    CMpfrView(const CMpfrView&) = delete;
    CMpfrView& operator=(const CMpfrView&) = delete;

    // The hits per pixel, width * height of them, row-major: index row * width + column. The
    // columns are shared out among threads workers, 0 for as many as the machine has cores; tests
    // that run side by side pass a small number. Throws std::invalid_argument for a negative
    // count, and std::logic_error if a state ever maps outside the rows, which the definition
    // rules out.
    std::vector<std::uint32_t> Counts(int threads = 0) const;

    // The parameter of sample j, 0 <= j < width * samples, as the x87 extended format holds it
    // (a binary64 value is one too). Throws std::invalid_argument for a j outside the samples.
    ExtendedBits SampleParameter(long j) const;

    long SampleCount() const { return sampleCount_; }

    // The row a state of this value is counted on, or -1 where the view does not count it.
    int Row(const ExtendedBits& state) const;

private:
    MpfrViewInputs inputs_;
    mpfr_prec_t precision_;
    long sampleCount_;
    // The rounded inputs and the values derived from them once per view; the workers only read
    // them.
    mpfr_t r0_{};
    mpfr_t x0_{};
    mpfr_t x1_{};
    mpfr_t span_{};
    mpfr_t scale_{};

    void Parameter(long j, mpfr_ptr r) const;
    void CountColumns(std::vector<std::uint32_t>& counts, int firstColumn, int stride,
                      std::string& fault) const;
};

// The exact cycle of the orbit x(0) = 1/2, x(i + 1) = (x(i) * r) * (1 - x(i)) in the x87
// extended format, each operation rounded by MPFR at 64 bits: start is the first step whose state
// recurs, length the steps until it does, both 0 when no state repeats within `steps` steps.
// Every state is kept in a table, so that the cycle is found by another method than the
// explorer's. period is the smallest divisor p of length such that every state of the cycle and
// the one p steps after it differ by at most 2^toleranceExponent, the difference rounded at 64
// bits; 0 without a cycle.
struct MpfrCycle {
    long start = 0;
    long length = 0;
    long period = 0;
};
MpfrCycle MpfrOrbitCycle(const ExtendedBits& r, long steps, long toleranceExponent);

// The step on which a search finds this cycle if it is Brent's method over the states every
// `spacing` steps, y(j) = x(j * spacing), keeping y(2^k - 1) and comparing it with y(2^k) to
// y(2^(k + 1) - 1), then following the orbit once around from the first state that matches:
// y repeats every length / gcd(length, spacing) looks once it is on the cycle, so the first match
// is with the first kept state on the cycle whose round reaches that far.
long BrentFoundAt(const MpfrCycle& cycle, long spacing);

// The orbit of r from x = 0.5 as the view defines it, in the format of the given precision, 64 or
// 53: the states after steps, steps + 1, ..., steps + states - 1 steps. Throws
// std::invalid_argument for r outside (0, 4], a count below 1 or another precision.
std::vector<ExtendedBits> MpfrPlottedStates(const ExtendedBits& r, long steps, int states,
                                            mpfr_prec_t precision = 64);

// Sets value to exactly significand * 2^exponent; its precision must hold the 64 bits.
void MpfrSetBits(mpfr_ptr value, const ExtendedBits& bits);

// A plain decimal text (digits with at most one point, then an optional exponent such as e-5; no
// sign, no spaces) read as the nearest value of the format of the given precision, 64 or 53, as
// the x87 extended format holds it. Throws std::invalid_argument with a one-line message for any
// other text, for a value beyond the format's largest, and for another precision.
ExtendedBits MpfrReadDecimal(const std::string& text, mpfr_prec_t precision = 64);
