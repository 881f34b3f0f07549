#include "BufferedScreen.h"
#include "vantrel/CColor.h"
#include "vantrel/DrawLine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A fan of lines from the centre of a window-sized buffer to every pixel of its border: every
// slope the window holds, in all eight directions, 3996 lines and about 1.8 million pixels.
void BM_DrawLineFan(benchmark::State& state)
{
    constexpr int cx = kWidth / 2;
    constexpr int cy = kHeight / 2;
    std::vector<std::pair<int, int>> ends;
    for (int x = 0; x < kWidth; ++x) {
        ends.push_back({x, 0});
        ends.push_back({x, kHeight - 1});
    }
    for (int y = 1; y < kHeight - 1; ++y) {
        ends.push_back({0, y});
        ends.push_back({kWidth - 1, y});
    }
    // A line has one pixel per step along its longer axis, and one more.
    long long pixels = 0;
    for (const auto& [x, y] : ends) {
        const int ax = std::abs(x - cx);
        const int ay = std::abs(y - cy);
        pixels += (ax > ay ? ax : ay) + 1;
    }

    const BufferedScreen buffer(kWidth, kHeight, CColor(0, 0, 0, 255));
    const CColor white(255, 255, 255, 255);
    for ([[maybe_unused]] auto _ : state) {
        for (const auto& [x, y] : ends) {
            DrawLine(cx, cy, x, y, white);
        }
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["lines"] = static_cast<double>(ends.size());
}
BENCHMARK(BM_DrawLineFan)->Unit(benchmark::kMicrosecond);

}  // namespace
