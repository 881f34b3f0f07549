// Times the explorer's render of one view, with <chrono> alone, so that the same program builds
// natively, where the x87 unit computes, and for WebAssembly, where the software model does and
// node runs it: the renderer from Start to the end of Wait, by default without workers, as the
// page's engine without threads computes, and the picture made from its counts, as the page and
// vantrel-explore --render make it. No file is written. bench/web/explore_bench.py (run by
// scripts/web.sh bench) sets the builds and the page side by side; the web build's threaded one,
// with workers, shows what WebAssembly's threads give outside a browser.
//
// usage: vantrel_explore_timing [VIEW_TEXT [WxH [RUNS [WORKERS]]]]
//   the home view, 1280x720, 5 runs and no workers by default; WORKERS "all" is one for each
//   processor
//
// It prints one line, "<arithmetic> <render ms> <picture ms> <first render ms> <checksum>": the
// arithmetic "x87" or "soft"; the render's and the picture's times, each the fastest of the runs;
// the first run's render, before the runtime has optimised the engine's code, as a page's first
// picture after it opens; and the checksum of the picture's bytes, which shows that both builds
// drew the same picture.

#include "CImage.h"
#include "CRenderer.h"
#include "CView.h"
#include "Extended.h"
#include "ViewText.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "vantrel_explore_timing: %s\n", message.c_str());
    return 2;
}

std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t checksum = 0xCBF29CE484222325u;
    for (const std::uint8_t byte : bytes) {
        checksum = (checksum ^ byte) * 0x100000001B3u;
    }
    return checksum;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string text = argc > 1 ? argv[1] : "";
    int width = 1280;
    int height = 720;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        return Fail(std::string("not a size WxH: ") + argv[2]);
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    if (runs < 1) {
        return Fail("at least one run");
    }
    const std::string workersText = argc > 4 ? argv[4] : "0";
    const int workers =
        workersText == "all" ? CRenderer::MachineThreads() : std::atoi(workersText.c_str());
    if (workers < 0) {
        return Fail("no fewer than no workers");
    }
    CView view;
    std::string error;
    if (!ParseViewText(text, width, height, view, error)) {
        return Fail(error);
    }

    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    // Without workers the calling thread computes, as in the page's engine without threads.
    CRenderer renderer(workers);
    double render = 0;
    double picture = 0;
    double firstRender = 0;
    std::uint64_t checksum = 0;
    // The fastest of the runs: the others were slowed by whatever else ran on the machine.
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        renderer.Start(view);
        renderer.Wait();
        const Clock::time_point rendered = Clock::now();
        const CImage image = CImage::OfCounts(view, renderer.Counts());
        const Clock::time_point drawn = Clock::now();
        checksum = Checksum(image.Bytes());
        const double renderTime = Milliseconds(rendered - start).count();
        const double pictureTime = Milliseconds(drawn - rendered).count();
        firstRender = run == 0 ? renderTime : firstRender;
        render = run == 0 ? renderTime : std::min(render, renderTime);
        picture = run == 0 ? pictureTime : std::min(picture, pictureTime);
    }
    std::printf("%s %.2f %.2f %.2f %016llx\n", VANTREL_EXTENDED_IS_X87 ? "x87" : "soft", render,
                picture, firstRender, static_cast<unsigned long long>(checksum));
    return 0;
}
