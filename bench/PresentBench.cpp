#include "CInput.h"
#include "ColumnStep.h"
#include "XvfbServer.h"
#include "gfx/CColor.h"
#include "gfx/CScreen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// The program's own window, opened once for every benchmark here. A machine without a display
// gets a private virtual X server, as the end-to-end tests do; it stops when the process ends.
void OpenWindowOnce()
{
    static std::unique_ptr<XvfbServer> server;
    static bool open = false;
    if (open) {
        return;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        server = std::make_unique<XvfbServer>();
        setenv("DISPLAY", server->Display().c_str(), 1);
    }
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
