#pragma once

#include "view/CView.h"

#include <string>

// What the explorer says of the pixel under the pointer, the same in the window and on the page:
// "r 3.7412 · x 0.5 … 0.502", the r of the column's sample parameter (ParameterOfColumn) as the
// shortest decimal that reads back as it exactly, so that a user can type it into a view text and
// get that column's r, and the x the row stands for, from the row's state down to the next row's,
// written as the title writes a range (RangeEnds). A pixel outside the picture is clamped to it.
std::string PointerStatus(const CView& view, int column, int row);

// The r of a column alone, "3.7412": the column's sample parameter as the shortest exact decimal.
std::string ColumnParameterText(const CView& view, int column);
