#pragma once

#include "vantrel/ColumnStep.h"

#include <array>

// The column step's arithmetic over a number type in the x87 extended format: long double on the
// x87 unit or CSoftExtended. The program uses it with Extended; the benchmark and the tests put
// the two side by side. Every rounding stands where the diagram defines it, and Number(v) widens
// the single-precision constants and the column number exactly.

// 2.3 + 1.7 * column / 1279: the product is exact, the quotient and the sum are rounded, and the
// sum is rounded once more to single precision.
template <typename Number>
float ColumnParameterIn(int column)
{
    const Number offset = Number(column) * Number(1.7f) / Number(1279.0f);
    return static_cast<float>(offset + Number(2.3f));
}

template <typename Number>
std::array<int, kPlottedStates> ColumnRowsIn(int column)
{
    const Number r(ColumnParameterIn<Number>(column));
    const Number one(1.0f);
    const Number rowScale(719.0f);
    std::array<int, kPlottedStates> rows{};

    // Every plotted orbit starts from 0.5 with the same r, so the orbit of j + 1 steps is the orbit
    // of j steps and one step more: a single orbit passes through all 150 plotted states in turn,
    // with exactly the values that 150 separate orbits would end on.
    Number x(0.5f);
    for (int step = 0; step < kFirstPlottedStep; ++step) {
        x = (x * r) * (one - x);
    }
    for (int k = 0; k < kPlottedStates; ++k) {
        if (k > 0) {
            x = (x * r) * (one - x);
        }
        // The state is rounded to single precision before it is scaled; the row truncates.
        const float xs = static_cast<float>(x);
        rows[k] = static_cast<int>((one - Number(xs)) * rowScale);
    }
    return rows;
}
