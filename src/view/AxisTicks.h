#pragma once

#include "view/CView.h"

#include <string>
#include <vector>

// The ticks of a view's axes: r along the bottom over the pixel columns, x along the left over the
// pixel rows. Ticks stand at round decimals, the multiples of one step of 1, 2 or 5 times a power
// of ten, about five to ten of them, and each is drawn at the pixel that holds its decimal in the
// view's own arithmetic, so that a label never lies:
// - the column c whose sample interval holds it, from its parameter up to the next column's,
//   ParameterOfColumn(view, c) <= d < ParameterOfColumn(view, c + 1), compared exactly;
// - the row a state of that value, the decimal read as the nearest value of the format, is
//   counted on: trunc((x1 - d) * scale), as the renderer maps states.
// Each label is its decimal with the fewest digits that write it exactly, which tell it from its
// neighbours, as they are multiples of the step. Where the ticks share a long common prefix, in a
// deep view, one offset such as "3.5699456 +" is written once and the labels show what lies above
// it, such as "1.2e-17": only where that saves at least four significant digits on the longest
// label.

struct CAxisTick {
    int pixel = 0;
    std::string label;
};

struct CAxisTicks {
    // In increasing order of value: from left to right, or from the bottom row up.
    std::vector<CAxisTick> ticks;
    // The offset's label, such as "3.5699456 +", or empty where the labels are whole values.
    std::string offset;
};

CAxisTicks ParameterTicks(const CView& view);
CAxisTicks StateTicks(const CView& view);
