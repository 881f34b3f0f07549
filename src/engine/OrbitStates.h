#pragma once

#include "number/Extended.h"

#include <vector>

// The plotted states of the orbit of r from x = 0.5, as the column kernel computes them for a
// sample column of parameter r: the states after steps, steps + 1, ..., steps + states - 1 steps
// of x <- (x * r) * (1 - x), each operation rounded in the format. The panel and the orbit's text
// show these states, so they are the picture's states bit for bit.
std::vector<Extended> PlottedStates(const Extended& r, int steps, int states);
