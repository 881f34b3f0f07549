#include "LiteralColumn.h"

#include "vantrel/ColumnStep.h"
#include "vantrel/Logistic.h"

std::array<int, 150> LiteralColumnRows(int column)
{
    const float r = ColumnParameter(column);
    std::array<int, 150> rows{};
    for (int k = 0; k < 150; ++k) {
        // Each orbit starts afresh and is rounded to single precision only at its end.
        const float xs = static_cast<float>(Logistic(r, 10000 + k));
        rows[k] = static_cast<int>((Extended(1.0f) - Extended(xs)) * Extended(719.0f));
    }
    return rows;
}
