// Times the column step's arithmetic on its own, with <chrono> alone, so that the same program
// builds natively and for WebAssembly, where there is no benchmark library: the software model
// everywhere, and the x87 unit beside it where long double is the x87 format.
// scripts/bench-wasm.sh puts the two side by side.
//
// Each line it prints is "<arithmetic> <columns> <microseconds per column> <checksum>", with the
// arithmetic "soft" or "x87" and the columns "all", "periodic" or "chaotic"; the checksum of the
// rows shows that both arithmetics drew the same columns.

#include "number/Extended.h"
#include "number/SoftExtended.h"
#include "vantrel/ColumnArithmetic.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct CTiming {
    double microsecondsPerColumn;
    std::uint64_t checksum;
};

// The rows of the given columns folded into one number, which the optimiser cannot skip as the
// program prints it.
template <typename Number>
std::uint64_t RowsChecksum(const std::vector<int>& columns)
{
    std::uint64_t checksum = 0;
    for (const int column : columns) {
        for (const int row : ColumnRowsIn<Number>(column)) {
            checksum = checksum * 0x100000001B3u + static_cast<std::uint64_t>(row);
        }
    }
    return checksum;
}

// The fastest of several runs over the columns: the others were slowed by whatever else ran.
template <typename Number>
CTiming Time(const std::vector<int>& columns, int runs)
{
    using Clock = std::chrono::steady_clock;
    CTiming timing{0.0, 0};
    double fastest = 0.0;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        timing.checksum = RowsChecksum<Number>(columns);
        const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
        fastest = run == 0 ? elapsed.count() : std::min(fastest, elapsed.count());
    }
    timing.microsecondsPerColumn = fastest / static_cast<double>(columns.size());
    return timing;
}

template <typename Number>
void Report(const char* arithmetic)
{
    std::vector<int> all(1280);
    for (int column = 0; column < 1280; ++column) {
        all[static_cast<size_t>(column)] = column;
    }
    // The fixed point and a cycle of two; the chaotic band.
    const std::vector<int> periodic = {0, 640};
    const std::vector<int> chaotic = {1000};
    struct Set {
        const char* name;
        const std::vector<int>& columns;
        int runs;
    };
    for (const Set& set : {Set{"all", all, 7}, Set{"periodic", periodic, 301},
                           Set{"chaotic", chaotic, 301}}) {
        const CTiming timing = Time<Number>(set.columns, set.runs);
        std::printf("%s %s %.3f %016llx\n", arithmetic, set.name, timing.microsecondsPerColumn,
                    static_cast<unsigned long long>(timing.checksum));
    }
}

}  // namespace

int main()
{
    Report<CSoftExtended>("soft");
#if VANTREL_LONG_DOUBLE_IS_X87
    Report<long double>("x87");
#endif
    return 0;
}
