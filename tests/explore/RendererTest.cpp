// The renderer's pool: any number of workers, or none, gives the same counts; finished columns
// are handed over once each; a burst of restarts ends with the last view's picture and leaves
// neither partial columns nor growing memory behind; the finish handler runs once a finished
// render, never for a cancelled one.
#include "MpfrView.h"
#include "engine/CRenderer.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

CView ViewOf(const std::string& text, int width, int height)
{
    CView view;
    std::string error;
    EXPECT_TRUE(ParseViewText(text, width, height, view, error)) << error;
    return view;
}

std::vector<std::uint32_t> CountsOf(const CView& view, int workers)
{
    CRenderer renderer(workers);
    renderer.Start(view);
    renderer.Wait();
    EXPECT_TRUE(renderer.IsFinished());
    return renderer.Counts();
}

// The sanitizers keep freed memory aside and shadow every byte touched, so the resident memory
// says nothing about leaks there; they find leaks themselves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryIsMeaningful = false;
#else
constexpr bool kResidentMemoryIsMeaningful = true;
#endif

// The resident memory of this process in kB, where Linux says it; 0 elsewhere.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

TEST(RendererTest, AnyNumberOfWorkersGivesTheSameCounts)
{
    const CView view = ViewOf("r=3.4:4&style=density&s=3&n=2000&m=300", 97, 61);
    const std::vector<std::uint32_t> alone = CountsOf(view, 0);
    for (const int workers : {1, 2, 5}) {
        EXPECT_EQ(CountsOf(view, workers), alone) << workers << " workers";
    }
}

TEST(RendererTest, EachColumnIsHandedOverOnceAndOnlyWhenFinished)
{
    // Chaotic orbits, which do not repeat: every item costs about the same, so that the workers
    // finish them in the order they took them. Where orbits repeat, an item of them is done in a
    // fraction of the time of one without.
    const CView view = ViewOf("r=3.9:4&n=3000", 812, 40);
    for (const int workers : {0, 3}) {
        CRenderer renderer(workers);
        renderer.Start(view);
        std::vector<int> seen;
        // Without workers the caller computes in slices, as a page without threads does.
        while (!renderer.IsFinished()) {
            renderer.Run(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
            for (const int column : renderer.TakeFinishedColumns()) {
                seen.push_back(column);
            }
        }
        for (const int column : renderer.TakeFinishedColumns()) {
            seen.push_back(column);
        }
        // The first columns handed over are spread across the view, not packed at its left.
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(view.width));
        EXPECT_GT(*std::max_element(seen.begin(), seen.begin() + view.width / 4),
                  view.width * 3 / 4)
            << workers << " workers";
        std::sort(seen.begin(), seen.end());
        std::vector<int> every(static_cast<std::size_t>(view.width));
        for (int column = 0; column < view.width; ++column) {
            every[static_cast<std::size_t>(column)] = column;
        }
        EXPECT_EQ(seen, every) << workers << " workers";
    }
}

TEST(RendererTest, ABurstOfViewChangesEndsWithTheLastViewsExactPicture)
{
    CRenderer renderer(CRenderer::MachineThreads());
    const MpfrViewInputs last{"3.6", "3.7", "0.2", "0.9", 120, 80, 5000, 150, 1};
    const CView lastView = ViewOf("r=3.6:3.7&x=0.2:0.9&n=5000", 120, 80);
    long residentAfterFirst = 0;
    for (int change = 0; change < 1000; ++change) {
        // Views of changing sizes and steps, as zooming and resizing a window makes them; some
        // are left to finish part of their columns.
        const std::string text = "r=" + std::to_string(3.0 + change * 0.0005) + ":4&n=" +
                                 std::to_string(2000 + change % 7 * 1000);
        renderer.Start(ViewOf(text, 100 + change % 50, 60 + change % 30));
        if (change % 100 == 0) {
            renderer.Run(std::chrono::steady_clock::now() + std::chrono::microseconds(200));
        }
        if (change == 100) {
            residentAfterFirst = ResidentKilobytes();
        }
    }
    renderer.Start(lastView);
    renderer.Wait();
    ASSERT_TRUE(renderer.IsFinished());
    // Measured before the reference is computed, whose own memory (and, under an emulator, its
    // translated code) is not the renderer's.
    const long growth = ResidentKilobytes() - residentAfterFirst;
    const std::vector<std::uint32_t> expected = CMpfrView(last).Counts(4);
    std::vector<std::uint32_t> rowMajor(expected.size());
    for (int column = 0; column < lastView.width; ++column) {
        for (int row = 0; row < lastView.height; ++row) {
            rowMajor[static_cast<std::size_t>(row) * lastView.width + column] =
                renderer.Counts()[static_cast<std::size_t>(column) * lastView.height + row];
        }
    }
    EXPECT_EQ(rowMajor, expected);
    // Nothing grows with the number of changes: a few megabytes of slack for the allocator.
    if (kResidentMemoryIsMeaningful) {
        EXPECT_LT(growth, 8 * 1024);
    }
}

TEST(RendererTest, CancelStopsAtOnceAndStartingAgainGivesTheWholePicture)
{
    // Chaotic orbits that do not repeat within their hundred million steps: a column of periodic
    // ones takes its rest from its cycle and is done in microseconds, before the cancel.
    const CView view = ViewOf("r=3.99:4&n=100000000&m=1", 64, 20);
    CRenderer renderer(2);
    renderer.Start(view);
    renderer.Cancel();
    // Wait returns at once after a cancel, and so does the next start: a hundred million steps a
    // column would take minutes.
    renderer.Wait();
    EXPECT_FALSE(renderer.IsFinished());
    for (const std::uint32_t count : renderer.Counts()) {
        ASSERT_EQ(count, 0u) << "a cancelled column reached the counts";
    }
    const CView small = ViewOf("r=3.5:4&n=1000&m=10", 64, 20);
    renderer.Start(small);
    renderer.Wait();
    EXPECT_EQ(renderer.Counts(), CountsOf(small, 0));
}

TEST(RendererTest, WaitUntilGivesUpAtTheDeadlineAndSaysWhetherThePictureIsFinished)
{
    const CView slow = ViewOf("r=3.5:4&n=100000000&m=1", 64, 20);
    const CView small = ViewOf("r=3.5:4&n=1000&m=10", 64, 20);
    for (const int workers : {0, 2}) {
        CRenderer renderer(workers);
        renderer.Start(slow);
        // A hundred million steps a column would take minutes; the wait ends long before. Without
        // workers the wait computes whole columns itself, so only a deadline already past ends it
        // at once.
        const auto before = std::chrono::steady_clock::now();
        const auto deadline = workers == 0 ? before : before + std::chrono::milliseconds(20);
        EXPECT_FALSE(renderer.WaitUntil(deadline)) << workers;
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20)) << workers;
        EXPECT_FALSE(renderer.IsFinished()) << workers;
        renderer.Start(small);
        EXPECT_TRUE(renderer.WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(60)))
            << workers;
        EXPECT_EQ(renderer.Counts(), CountsOf(small, 0)) << workers;
        renderer.Cancel();
        EXPECT_FALSE(renderer.WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(60)))
            << workers << " workers: a cancelled render was said to be finished";
    }
}

// A page without threads computes in slices between its frames: each slice ends at its deadline
// even inside one orbit of a hundred million steps, a new view is taken up at once, and the next
// slice goes on where the last one stopped, so that slices far shorter than one column still
// finish the picture.
TEST(RendererTest, ASliceOfWorkEndsAtItsDeadlineInsideAnOrbitAndTheNextGoesOn)
{
    const CView heavy = ViewOf("r=3.9:4&style=density&n=100000000&m=10000000&s=64", 16, 9);
    const CView chaotic = ViewOf("r=3.9:4&n=300000&m=100", 12, 9);
    CRenderer renderer(0);
    renderer.Start(heavy);
    const auto before = std::chrono::steady_clock::now();
    renderer.Run(before + std::chrono::milliseconds(1));
    // Minutes of work an item; the slice is over long before.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_FALSE(renderer.IsFinished());
    renderer.Start(chaotic);
    int slices = 0;
    while (!renderer.IsFinished() && slices < 200000) {
        renderer.Run(std::chrono::steady_clock::now() + std::chrono::microseconds(50));
        ++slices;
    }
    ASSERT_TRUE(renderer.IsFinished()) << slices << " slices";
    EXPECT_GT(slices, 20) << "the columns were not cut into slices";
    EXPECT_EQ(renderer.Counts(), CountsOf(chaotic, 2));
}

TEST(RendererTest, SaysWhenTheLastColumnFinishedAndNothingForACancelledRender)
{
    const CView slow = ViewOf("r=3.5:4&n=100000000&m=1", 64, 20);
    const CView small = ViewOf("r=3.5:4&n=1000&m=10", 64, 20);
    for (const int workers : {0, 2}) {
        CRenderer renderer(workers);
        renderer.Start(slow);
        renderer.Cancel();
        renderer.Wait();
        EXPECT_FALSE(renderer.FinishedAt()) << workers << " workers: a cancelled render";
        const auto started = std::chrono::steady_clock::now();
        renderer.Start(small);
        renderer.Wait();
        const auto waited = std::chrono::steady_clock::now();
        const auto finished = renderer.FinishedAt();
        ASSERT_TRUE(finished) << workers << " workers";
        EXPECT_LE(started, *finished) << workers << " workers";
        EXPECT_LE(*finished, waited) << workers << " workers";
    }
}

}  // namespace
