#pragma once

#include "picture/CRgb.h"

// The period style's colours, one per column period (docs/explorer.md has the table): the
// powers of two of the period-doubling cascade on one ordered ramp from pale yellow (period 1)
// to dark red (128 and beyond), every other period a hue of a fixed categorical table of ten,
// the n-th period that is not a power of two (3, 5, 6, 7, 9, ...) taking entry (n - 1) mod 10;
// a column without a cycle within its steps grey. A pixel without a hit stays black.

// The colour of a period p >= 1, or of "no cycle" for 0.
CRgb PeriodColour(long period);
