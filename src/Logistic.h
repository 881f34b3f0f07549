#pragma once

#include <limits>

// The diagram's arithmetic must be the x87 extended format with its 64-bit significand: every
// state of the map is rounded to it, and a narrower long double draws a different picture.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format (64-bit significand); "
              "build for x86 or x86-64 with g++ or clang");

// The state of the logistic map x <- r*x*(1-x) after n steps from 0.5, in extended precision and
// not rounded further; 0.5 for n <= 0.
long double Logistic(float r, int n);
