// Prints the rows of every column as the program computes them, one line per column, the rows in
// plotting order: what the web build's arithmetic gives, for the host to compare with MPFR.
#include "vantrel/ColumnStep.h"

#include <cstdio>

int main()
{
    for (int column = 0; column < 1280; ++column) {
        const auto rows = ColumnRows(column);
        for (int i = 0; i < kPlottedStates; ++i) {
            std::printf(i == 0 ? "%d" : " %d", rows[static_cast<unsigned>(i)]);
        }
        std::printf("\n");
    }
    return 0;
}
