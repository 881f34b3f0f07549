#pragma once

#include "ExtendedBits.h"

#include <mpfr.h>

#include <vector>

// Sets mean to GNU MPFR's Lyapunov exponent of these states of the orbit of r: the mean of
// ln|r (1 - 2x)| over them, every operation rounded to nearest at mean's precision. Returns
// whether a state is exactly 1/2, where the slope is 0 and the orbit superstable; mean is then
// minus infinity. The states must not be empty.
bool MpfrLyapunovMean(mpfr_ptr mean, const ExtendedBits& r, const std::vector<ExtendedBits>& states);
