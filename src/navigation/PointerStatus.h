#pragma once

#include "view/CView.h"

#include <string>

// The status line of the point under the pointer, the same in the window and the page: the r of
// its column, as the shortest decimal that reads back as that column's sample parameter
// (ParameterOfColumn) exactly, and the x range of its row, from the state its row starts at
// (RowState) down to the next row's, "r 3.5012 · x 0.41 … 0.4134". The last row holds x's low end
// alone. period is the column's period as the front end has it, appended as PeriodReadout
// writes it, " · period 4" or " · no cycle" for 0; a negative period is not known yet and says
// nothing.
std::string PointerStatus(const CView& view, int column, int row, long period = -1);

// The r of a column alone, "3.5012", as PointerStatus writes it.
std::string ColumnParameterText(const CView& view, int column);
