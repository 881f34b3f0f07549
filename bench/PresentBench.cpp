#include "PrivateDisplay.h"
#include "vantrel/CColor.h"
#include "vantrel/CInput.h"
#include "vantrel/CScreen.h"
#include "vantrel/ColumnStep.h"

#include <benchmark/benchmark.h>

namespace {

// The program's own window, opened once for every benchmark here.
void OpenWindowOnce()
{
    static bool open = false;
    if (open) {
        return;
    }
    UsePrivateDisplayWhereNone();
    screen.Open("Vantrel", 1280, 720);
    screen.CreateBuffer();
    screen.Clear(CColor(0, 0, 0, 255));
    open = true;
}

// A frame of the finished picture: the whole buffer uploaded and shown, then one poll. The
// rendering happens in Mesa's threads and the X server, so wall-clock time is what counts.
void BM_BarePresent(benchmark::State& state)
{
    OpenWindowOnce();
    for ([[maybe_unused]] auto _ : state) {
        screen.Present();
        input.Poll();
    }
}
BENCHMARK(BM_BarePresent)->UseRealTime()->Unit(benchmark::kMillisecond);

// A frame while the picture grows: the next column, then the same present and poll.
void BM_DrawingFrame(benchmark::State& state)
{
    OpenWindowOnce();
    int column = 0;
    for ([[maybe_unused]] auto _ : state) {
        ColumnStep(column);
        column = (column + 1) % 1280;
        screen.Present();
        input.Poll();
    }
}
BENCHMARK(BM_DrawingFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
