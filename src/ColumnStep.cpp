#include "ColumnStep.h"

#include "FloatingPointControl.h"
#include "Logistic.h"
#include "gfx/CScreen.h"

namespace {

// Single-precision constants, widened exactly: the picture depends on these very values.
constexpr long double kStartState = 0.5f;
constexpr long double kParameterSpan = 1.7f;
constexpr long double kColumnDivisor = 1279.0f;
constexpr long double kFirstParameter = 2.3f;
constexpr long double kRowScale = 719.0f;

}  // namespace

float ColumnParameter(int column)
{
    const long double offset = static_cast<long double>(column) * kParameterSpan / kColumnDivisor;
    return static_cast<float>(offset + kFirstParameter);
}

std::array<int, kPlottedStates> ColumnRows(int column)
{
    // The x87 unit may have been left in another state since the last column.
    UseExtendedPrecision();
    const long double r = ColumnParameter(column);
    std::array<int, kPlottedStates> rows{};

    // Every plotted orbit starts from 0.5 with the same r, so the orbit of j + 1 steps is the orbit
    // of j steps and one step more: a single orbit passes through all 150 plotted states in turn,
    // with exactly the values that 150 separate orbits would end on.
    long double x = kStartState;
    for (int step = 0; step < kFirstPlottedStep; ++step) {
        x = (x * r) * (1.0L - x);
    }
    for (int k = 0; k < kPlottedStates; ++k) {
        if (k > 0) {
            x = (x * r) * (1.0L - x);
        }
        // The state is rounded to single precision before it is scaled; the row truncates.
        const float xs = static_cast<float>(x);
        rows[k] = static_cast<int>((1.0L - xs) * kRowScale);
    }
    return rows;
}

void ColumnStep(int column)
{
    const CColor white(255, 255, 255, 255);
    for (const int row : ColumnRows(column)) {
        screen.SetPixel(column, row, white);
    }
}
