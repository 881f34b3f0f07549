#pragma once

#include <array>

// The number of late states plotted in each column: after 10000, 10001, ..., 10149 steps.
constexpr int kFirstPlottedStep = 10000;
constexpr int kPlottedStates = 150;

// The parameter r of a column: 2.3 + 1.7 * column / 1279, formed in extended precision and rounded
// once to single precision. Column 0 is the single-precision 2.3 and column 1279 exactly 4.
float ColumnParameter(int column);

// The rows of a column's plotted states, in the order they are plotted: row 0 is x = 1 and row
// 719 is x = 0.
std::array<int, kPlottedStates> ColumnRows(int column);

// Plots one column of the diagram in white into screen's buffer, through CScreen::SetPixel.
void ColumnStep(int column);
