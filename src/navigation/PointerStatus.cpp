/*
 * Turns a pointer position into text by clamping the column and row into the view, so a point past
 * an edge reads as the nearest one; the view needs at least one column and one row.
 */
#include "navigation/PointerStatus.h"

#include "number/ExtendedDecimal.h"
#include "view/ViewEdits.h"
#include "view/ViewTitle.h"

#include <algorithm>

std::string ColumnParameterText(const CView& view, int column)
{
    return WriteExtendedDecimal(PartsOf(ParameterOfColumn(view, std::clamp(column, 0, view.width - 1))));
}

std::string PointerStatus(const CView& view, int column, int row, long period)
{
    std::string status = "r " + ColumnParameterText(view, column);
    const int clamped = std::clamp(row, 0, view.height - 1);
    const std::string top = WriteExtendedDecimal(PartsOf(RowState(view, clamped)));
    if (clamped + 1 >= view.height) {
        status += " · x " + top;
    } else {
        // The next row's state is the low end, so it is written first.
        status += " · x " + WriteExtendedDecimal(PartsOf(RowState(view, clamped + 1))) + " … " + top;
    }
    if (period >= 0) {
        status += " · " + PeriodReadout(period);
    }
    return status;
}
