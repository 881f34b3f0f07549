#pragma once

#include <array>

// The rows of a column evaluated the long way: 150 separate orbits from 0.5 with the column's
// parameter, of 10000 to 10149 steps, each through Logistic. It is what ColumnRows must equal, at
// about 150 times its cost.
std::array<int, 150> LiteralColumnRows(int column);
