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

#include "engine/CRenderer.h"
#include "number/Extended.h"
#include "picture/CImage.h"
#include "view/CView.h"
#include "view/ViewText.h"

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
    static_cast<void>(std::fprintf(stderr, "vantrel_explore_timing: %s\n", message.c_str()));
    return 2;
}

// A whole number up to a million at the start of text, which then points past it.
bool ReadWhole(const char*& text, int& value)
{
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text || read < 0 || read > 1000000) {
        return false;
    }
    value = static_cast<int>(read);
    text = end;
    return true;
}

// The whole of text as one such number.
bool ReadAll(const char* text, int& value)
{
    return ReadWhole(text, value) && *text == '\0';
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
    if (argc > 2) {
        const char* size = argv[2];
        if (!ReadWhole(size, width) || *size++ != 'x' || !ReadAll(size, height)) {
            return Fail(std::string("not a size WxH: ") + argv[2]);
        }
    }
    int runs = 5;
    if (argc > 3 && (!ReadAll(argv[3], runs) || runs < 1)) {
        return Fail(std::string("not a number of runs, at least 1: ") + argv[3]);
    }
    int workers = 0;
    if (argc > 4 && std::string(argv[4]) == "all") {
        workers = CRenderer::MachineThreads();
    } else if (argc > 4 && !ReadAll(argv[4], workers)) {
        return Fail(std::string("not a number of workers or \"all\": ") + argv[4]);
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
