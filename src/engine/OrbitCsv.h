#pragma once

#include "engine/OrbitSummary.h"

#include <string>

// An orbit's summary as text, the same on every platform: header lines starting with "#" that
// name r, as the shortest decimal that reads back as it, the steps, the period and the exact
// cycle's length or that there is no cycle within the steps, and λ, the Lyapunov exponent, or
// "superstable"; then CSV, a line "step,x" and one line a plotted state, its step and the
// shortest decimal that reads back as the state exactly. For example, for r = 3.74:
//   # r = 3.74
//   # the states after 10000 to 10149 steps of x <- r*x*(1 - x) from x = 0.5
//   # period = 5
//   # exact cycle length = 10
//   # states a period apart on the cycle differ by at most 3.1e-18
//   # Lyapunov exponent over the cycle's 10 states = -0.123456
//   step,x
//   10000,0.51304450953262999976
//   ...
// Without a cycle the period's and length's lines are one, "# no cycle within 10149 steps", and
// the exponent is over the plotted states.
std::string OrbitCsv(const COrbitSummary& summary);
