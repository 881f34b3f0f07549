// The explorer's window as its user meets it on an X display, 1280 x 720: a notch of the wheel,
// until the first frame that shows the new view (the old picture moved and scaled under the
// columns that are in, or already the finished picture), and until the frame that shows the new
// view finished; and in the same iterations the engine's bare render of that view, from
// CRenderer's Start to the end of its Wait, on as many threads.
//
// The window runs on a thread of its own, as it runs on the program's main thread, and the
// benchmark's thread is its user. The wheel is real input sent through the X server's XTEST
// extension, not an event pushed into SDL's queue: it then takes the road a user's turn takes,
// through the server and SDL's event pump, and wakes the window from its wait on the event queue.
// The window tells what each frame it presents shows through its frame observer, which is the
// only place that knows when a present has returned and what it held.
//
// Frames are counted two ways: as the window's presents since the turn (1 for the next one), and
// as the time over 1/60 s, frames of a 60 Hz display. Xvfb has no display to refresh, but its
// Present extension paces the vsync'd swaps of Mesa's OpenGL about every 16 ms, so a present
// waits there as it would for a 60 Hz display's refresh, from a phase the turn does not know.

#include "PrivateDisplay.h"
#include "XDisplay.h"
#include "XTestInput.h"
#include "XWindow.h"
#include "engine/CRenderer.h"
#include "sdl/CSDL.h"
#include "view/CView.h"
#include "view/ViewEdits.h"
#include "view/ViewText.h"
#include "window/CExplorerWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The pixel under the pointer, about which the wheel zooms: off the centre, so that the preview
// moves as well as grows.
constexpr int kColumn = 853;
constexpr int kRow = 240;
// The core protocol's wheel: button 4 turns it up, away from the user, button 5 down.
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;
constexpr double kFrameAt60Hz = 1.0 / 60;
// Enough for a loaded machine to open a window or finish a picture, never a measure of speed.
constexpr auto kPatience = std::chrono::seconds(60);
// How long the window must present nothing to count as idle, once the pointer is over it.
constexpr auto kSettled = std::chrono::milliseconds(300);

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The fastest repetition beside the median: on a machine that others share, the fastest run is
// the one least slowed by them.
double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// The frames the window has presented since the last Clear, filled on the window's thread and
// read on the benchmark's.
class CFrameLog {
public:
    struct CEntry {
        Clock::time_point presented;
        CView view;
        bool finished = false;
        bool preview = false;
        // The frame's place since the clear: 1 for the first.
        std::size_t number = 0;
    };

    void Record(const CExplorerWindow::CFrame& frame)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            frames_.push_back({frame.presented, *frame.view, frame.finished, frame.preview,
                               frames_.size() + 1});
        }
        recorded_.notify_all();
    }

    void Clear()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        frames_.clear();
    }

    // The first frame since the clear that shows view, finished if asked; nothing when none came
    // in time.
    std::optional<CEntry> WaitFor(const CView& view, bool finished)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        std::optional<CEntry> found;
        recorded_.wait_for(lock, kPatience, [&] {
            const auto frame = std::find_if(frames_.begin(), frames_.end(), [&](const CEntry& entry) {
                return entry.view == view && (entry.finished || !finished);
            });
            if (frame != frames_.end()) {
                found = *frame;
            }
            return found.has_value();
        });
        return found;
    }

    // Returns once no frame has come for kSettled.
    void WaitUntilSettled()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        std::size_t seen = frames_.size();
        while (recorded_.wait_for(lock, kSettled, [&] { return frames_.size() != seen; })) {
            seen = frames_.size();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable recorded_;
    std::vector<CEntry> frames_;
};

// The explorer's window on a thread of its own, with every frame going to a log. It closes as the
// user's close button closes it, when this ends.
class CWindowOnThread {
public:
    CWindowOnThread(const CView& view, CFrameLog& log)
        : thread_([this, view, &log] {
              {
                  CSDL video;
                  CExplorerWindow window(video, view, CRenderer::MachineThreads());
                  window.ObserveFrames(
                      [&log](const CExplorerWindow::CFrame& frame) { log.Record(frame); });
                  window.Run();
              }
              ended_ = true;
          })
    {
    }

    ~CWindowOnThread()
    {
        // SDL2's queue takes events from any thread and wakes the window's wait for them; it
        // refuses them only before the window has started SDL2, which it does at once.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        while (!ended_ && SDL_PushEvent(&quit) < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        thread_.join();
    }

    CWindowOnThread(const CWindowOnThread&) = delete;
    CWindowOnThread& operator=(const CWindowOnThread&) = delete;

private:
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

CView ViewOf(const char* text)
{
    CView view;
    std::string error;
    ParseViewText(text, kWidth, kHeight, view, error);
    return view;
}

// Each iteration turns the wheel one notch up over the start view's finished picture and times
// the change until the zoomed view's finished picture is presented; a notch down, untimed, then
// brings back the start view exactly, as turns at one place add up to one zoom, and the bare
// render of the zoomed view is timed after it.
void BM_ExplorerWheel(benchmark::State& state, const char* viewText)
{
    UsePrivateDisplayWhereNone();
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) {
        state.SkipWithError("the window's input goes through an X server: DISPLAY is not set");
        return;
    }
    const CView start = ViewOf(viewText);
    const CView zoomed = ZoomAbout(start, kColumn, kRow, kSixteenthsPerNotch, EZoomAxes::Both).view;

    CFrameLog log;
    const CWindowOnThread window(start, log);
    if (!log.WaitFor(start, true)) {
        state.SkipWithError("the window's first picture never came");
        return;
    }
    const XDisplay server(display);
    const XTestInput input(server);
    const std::optional<XWindowId> id = server.FindTopLevel(TitleMatch("Vantrel Explorer", true));
    const std::optional<WindowArea> area =
        id ? XWindow(server, *id).Area() : std::optional<WindowArea>();
    if (!area) {
        state.SkipWithError("the window is not on the X server");
        return;
    }
    // The pointer over the window, and the frames its arrival causes over, before the first turn.
    input.MovePointer(area->x + kColumn, area->y + kRow);
    input.Sync();
    log.WaitUntilSettled();

    CRenderer bare(CRenderer::MachineThreads());
    double firstSeconds = 0;
    double firstFrames = 0;
    double firstPreviews = 0;
    double finishedSeconds = 0;
    double finishedFrames = 0;
    double bareSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        log.Clear();
        const Clock::time_point turned = Clock::now();
        input.ClickButton(kWheelUp);
        input.Sync();
        const std::optional<CFrameLog::CEntry> first = log.WaitFor(zoomed, false);
        const std::optional<CFrameLog::CEntry> finished = log.WaitFor(zoomed, true);
        if (!first || !finished) {
            state.SkipWithError("the window never showed the zoomed view");
            break;
        }
        state.SetIterationTime(Seconds(finished->presented - turned));
        firstSeconds += Seconds(first->presented - turned);
        firstFrames += static_cast<double>(first->number);
        firstPreviews += first->preview ? 1 : 0;
        finishedSeconds += Seconds(finished->presented - turned);
        finishedFrames += static_cast<double>(finished->number);

        log.Clear();
        input.ClickButton(kWheelDown);
        input.Sync();
        if (!log.WaitFor(start, true)) {
            state.SkipWithError("the window never came back to the start view");
            break;
        }

        const Clock::time_point begun = Clock::now();
        bare.Start(zoomed);
        bare.Wait();
        bareSeconds += Seconds(Clock::now() - begun);
        benchmark::DoNotOptimize(bare.Counts().data());
    }
    // Means over the iterations: the turn to the first frame of the new view, in ms and in
    // presents, and how often that frame showed the preview rather than the finished picture; the
    // turn to the finished picture in presents and in frames of 60 Hz; the bare render; and the
    // finished picture's time over the bare render's.
    using Counter = benchmark::Counter;
    constexpr auto kMean = Counter::kAvgIterations;
    state.counters["first_ms"] = Counter(1000 * firstSeconds, kMean);
    state.counters["first_frames"] = Counter(firstFrames, kMean);
    state.counters["first_preview"] = Counter(firstPreviews, kMean);
    state.counters["done_frames"] = Counter(finishedFrames, kMean);
    state.counters["done_60Hz"] = Counter(finishedSeconds / kFrameAt60Hz, kMean);
    state.counters["bare_ms"] = Counter(1000 * bareSeconds, kMean);
    state.counters["ratio"] = bareSeconds > 0 ? finishedSeconds / bareSeconds : 0;
}

// The times are the manual ones, from the turn to the finished picture.
void Timed(benchmark::internal::Benchmark* benchmark)
{
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
}

// The home view and a view beyond double's reach, 1.7e14 times narrower in r, in both styles.
BENCHMARK_CAPTURE(BM_ExplorerWheel, points_home, "")->Apply(Timed);
BENCHMARK_CAPTURE(BM_ExplorerWheel, density_home, "style=density")->Apply(Timed);
BENCHMARK_CAPTURE(BM_ExplorerWheel, points_deep, "r=3.9:3.90000000000001&x=0:1")->Apply(Timed);
BENCHMARK_CAPTURE(BM_ExplorerWheel, density_deep, "r=3.9:3.90000000000001&x=0:1&style=density")
    ->Apply(Timed);

}  // namespace
