#pragma once

#include "MpfrView.h"
#include "engine/LyapunovExponent.h"

#include <gtest/gtest.h>

#include <vector>

// Whether ours lies within 10^-15 of MPFR's exponent of the same states, relative to it: the mean
// of ln|r (1 - 2x)| at 256 bits, or superstable where a state is exactly 1/2 (the same states
// as ours, so where ours says superstable MPFR's must).
::testing::AssertionResult CloseToMpfrExponent(const ExtendedBits& r,
                                               const std::vector<ExtendedBits>& states,
                                               const CLyapunovExponent& ours);
