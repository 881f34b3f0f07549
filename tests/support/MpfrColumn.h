#pragma once

#include "ExtendedBits.h"

#include <mpfr.h>

#include <array>

// The diagram's arithmetic carried out by GNU MPFR instead of the floating-point unit: every value
// held with a 64-bit significand and every operation rounded to nearest, ties to even, which is
// what the x87 extended format does with the same operands. It shares no code with the program,
// so agreeing with it shows that the compiled program really rounds where it should. Its numbers
// are its own too: none is taken from the program.
class CMpfrColumn {
public:
    CMpfrColumn();
    ~CMpfrColumn();
    CMpfrColumn(const CMpfrColumn&) = delete;
    CMpfrColumn& operator=(const CMpfrColumn&) = delete;

    // 1.7 * column / 1279 + 2.3, rounded at each step, then rounded to single precision.
    float Parameter(int column);
    // The state after n steps of x <- (x * r) * (1 - x) from 0.5, as its integer significand and
    // exponent, so that no floating-point type of the platform stands between.
    ExtendedBits State(float r, int n);
    // The rows of the states after 10000 to 10149 steps, in that order.
    std::array<int, 150> Rows(int column);

private:
    // The working variables, kept between calls so that the many steps allocate nothing.
    mpfr_t x_{};
    mpfr_t r_{};
    mpfr_t product_{};
    mpfr_t complement_{};

    void Step();
    int Row();
};
