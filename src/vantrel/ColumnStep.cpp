#include "vantrel/ColumnStep.h"

#include "number/Extended.h"
#include "number/FloatingPointControl.h"
#include "vantrel/CScreen.h"
#include "vantrel/ColumnArithmetic.h"

float ColumnParameter(int column)
{
    return ColumnParameterIn<Extended>(column);
}

std::array<int, kPlottedStates> ColumnRows(int column)
{
    // The x87 unit may have been left in another state since the last column.
    UseExtendedPrecision();
    return ColumnRowsIn<Extended>(column);
}

void ColumnStep(int column)
{
    const CColor white(255, 255, 255, 255);
    for (const int row : ColumnRows(column)) {
        screen.SetPixel(column, row, white);
    }
}
