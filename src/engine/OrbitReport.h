#pragma once

#include "number/Extended.h"
#include "view/CView.h"

#include <string>

// The orbit of r from x = 0.5 under the view's counts as text: header lines starting with "#"
// that name r, as the shortest decimal that reads back as it, the steps and λ, the orbit's
// Lyapunov exponent over its plotted states; then CSV, a line "step,x" and one line a plotted
// state, its step and the shortest decimal that reads back as the state exactly. The same text
// on every platform. For example, for r = 3.2:
//   # r = 3.2
//   # the states after 10000 to 10149 steps of x <- r*x*(1 - x) from x = 0.5
//   # Lyapunov exponent = -0.916291
//   step,x
//   10000,0.51304450953262999976
//   ...
std::string OrbitReport(const Extended& r, const CView& view);
