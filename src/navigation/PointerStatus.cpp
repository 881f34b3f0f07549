#include "navigation/PointerStatus.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/ViewEdits.h"
#include "view/ViewTitle.h"

#include <algorithm>

namespace {

int Clamped(int value, int size)
{
    return std::min(std::max(value, 0), std::max(size - 1, 0));
}

}  // namespace

std::string ColumnParameterText(const CView& view, int column)
{
    return WriteExtendedDecimal(PartsOf(ParameterOfColumn(view, Clamped(column, view.width))));
}

std::string PointerStatus(const CView& view, int column, int row)
{
    const int shown = Clamped(row, view.height);
    // The row holds the states from its own state down to the next row's; the last row ends at
    // the range's low end, which it holds too.
    const CRange states{shown + 1 < view.height ? RowState(view, shown + 1) : view.x.low,
                        RowState(view, shown)};
    const auto [low, high] = RangeEnds(states);
    return "r " + ColumnParameterText(view, column) + " · x " + low + " … " + high;
}
