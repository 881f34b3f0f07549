// Times the explorer's column kernel over a whole points frame on one thread with <chrono> alone,
// so that the same program builds for WebAssembly, where the explorer's page renders in the
// software model: the model with the renderer's two orbits side by side everywhere, and the x87
// unit's kernel with its five beside it where long double is the x87 format.
// scripts/bench-wasm.sh puts them side by side.
//
// Each line it prints is "<arithmetic> <view> <milliseconds per frame> <checksum>", with the
// arithmetic "soft" or "x87" and the view "home" (r from 2.3 to 4, x from 0 to 1) or "deep" (r
// from 3.9 to 3.9 + 1e-14, chaotic throughout), both 1280 x 720 with 10,000 steps and 150 plotted
// states; the checksum of the counts shows that both arithmetics counted the same.

#include "engine/ColumnKernel.h"
#include "number/Extended.h"
#include "number/FloatingPointControl.h"
#include "number/SoftExtended.h"
#include "view/ViewArithmetic.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSteps = 10000;
constexpr int kStates = 150;

struct CTiming {
    double milliseconds;
    std::uint64_t checksum;
};

// The kernel over the frame, a function of its own as the renderer's items are: a WebAssembly
// engine compiles a function fully only once it has been called often enough. The counts go
// column by column, as the renderer lays them out, and their checksum follows.
template <typename Number, int kChains>
__attribute__((noinline)) std::uint64_t FrameChecksum(const std::vector<Number>& r,
                                                      const CRowMap<Number>& rows)
{
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(kWidth) * kHeight);
    std::vector<COrbitCycle> cycles(static_cast<std::size_t>(kWidth));
    CSampleBatch<Number> batch;
    batch.parameters = r.data();
    batch.count = kWidth;
    batch.counts = counts.data();
    batch.height = kHeight;
    batch.cycles = cycles.data();
    batch.rows = &rows;
    batch.steps = kSteps;
    batch.states = kStates;
    CSampleChains<Number, kChains> chains(batch);
    chains.Run([] { return true; });
    std::uint64_t checksum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        checksum = checksum * 0x100000001B3u + counts[i];
    }
    return checksum;
}

// The fastest of several frames, after one untimed: the others were slowed by whatever else ran.
template <typename Number, int kChains>
CTiming Time(const Number& r0, const Number& r1, int runs)
{
    UseExtendedPrecision();
    std::vector<Number> r(static_cast<std::size_t>(kWidth));
    for (int column = 0; column < kWidth; ++column) {
        r[static_cast<std::size_t>(column)] = SampleParameter(r0, r1, column, kWidth);
    }
    const CRowMap<Number> rows(Number(0), Number(1), kHeight);
    using Clock = std::chrono::steady_clock;
    CTiming timing{0.0, FrameChecksum<Number, kChains>(r, rows)};
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        timing.checksum = FrameChecksum<Number, kChains>(r, rows);
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
        timing.milliseconds =
            run == 0 ? elapsed.count() : std::min(timing.milliseconds, elapsed.count());
    }
    return timing;
}

template <typename Number, int kChains>
void Report(const char* arithmetic)
{
    // The views' ends formed in the arithmetic itself, each a correctly rounded quotient or sum.
    const Number ten(10);
    const Number home0 = Number(23) / ten;
    const Number deep0 = Number(39) / ten;
    const Number deep1 = deep0 + Number(1) / Number(100000) / Number(1000000000);
    struct View {
        const char* name;
        Number r0;
        Number r1;
    };
    for (const View& view : {View{"home", home0, Number(4)}, View{"deep", deep0, deep1}}) {
        const CTiming timing = Time<Number, kChains>(view.r0, view.r1, 5);
        std::printf("%s %s %.2f %016llx\n", arithmetic, view.name, timing.milliseconds,
                    static_cast<unsigned long long>(timing.checksum));
    }
}

}  // namespace

int main()
{
    Report<CSoftExtended, 2>("soft");
#if VANTREL_LONG_DOUBLE_IS_X87
    Report<long double, 5>("x87");
#endif
    return 0;
}
