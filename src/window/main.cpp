#include "engine/CRenderer.h"
#include "picture/CImage.h"
#include "picture/CPngTarget.h"
#include "view/PaletteNames.h"
#include "view/QuotedText.h"
#include "view/ViewText.h"
#include "view/ViewTitle.h"
#include "window/CExplorerWindow.h"
#include "window/CSignalCleanup.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* kProgram = "vantrel-explore";
// Exit statuses: success, and bad input of any kind, nothing written.
constexpr int kSuccess = 0;
constexpr int kBadInput = 2;
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
// The largest picture: each side at most this many pixels, and at most kMostPixels of them,
// whose counts take half a gigabyte.
constexpr long kMostSide = 32768;
constexpr long kMostPixels = 1L << 27;
// CLI11's messages hold the arguments they are about; the whole message is cut this long.
constexpr std::size_t kMostParseMessage = 200;
// How often a terminal's progress line changes at most.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

int Fail(const std::string& message)
{
    static_cast<void>(std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str()));
    return kBadInput;
}

// The names a view may give its palette, "grey, viridis, magma or inferno".
std::string PaletteList()
{
    const std::vector<std::string_view>& names = PaletteNames();
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
        list += names[i];
    }
    return list;
}

// "WxH" as two sides of at least one pixel.
bool ReadSize(const std::string& text, int& width, int& height, std::string& error)
{
    const std::size_t x = text.find('x');
    long sides[2] = {0, 0};
    bool valid = x != std::string::npos;
    const std::string parts[2] = {valid ? text.substr(0, x) : text,
                                  valid ? text.substr(x + 1) : std::string()};
    for (int i = 0; i < 2 && valid; ++i) {
        valid = !parts[i].empty() && parts[i].size() <= 9 &&
                parts[i].find_first_not_of("0123456789") == std::string::npos;
        sides[i] = valid ? std::stol(parts[i]) : 0;
    }
    if (!valid) {
        error = "--size: " + QuotedText(text) + " is not a size WIDTHxHEIGHT";
        return false;
    }
    if (sides[0] < 1 || sides[1] < 1) {
        error = "--size: " + text + " has no pixels";
        return false;
    }
    if (sides[0] > kMostSide || sides[1] > kMostSide || sides[0] * sides[1] > kMostPixels) {
        error = "--size: " + text + " is larger than a picture may be (at most " +
                std::to_string(kMostSide) + " a side and " + std::to_string(kMostPixels) +
                " pixels)";
        return false;
    }
    width = static_cast<int>(sides[0]);
    height = static_cast<int>(sides[1]);
    return true;
}

bool StandardErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

// Renders the view; on a terminal, a line on standard error says how far the render has come
// and is cleared at the end, so that a script, whose standard error is no terminal, sees
// nothing. The line is redrawn in place over spaces, which every terminal understands.
void Render(CRenderer& renderer, const CView& view)
{
    renderer.Start(view);
    if (!StandardErrorIsTerminal()) {
        renderer.Wait();
        return;
    }
    std::size_t shown = 0;
    while (!renderer.WaitUntil(std::chrono::steady_clock::now() + kProgressInterval)) {
        const CRenderer::CProgress progress = renderer.Progress();
        const std::string line = RenderingText(progress.done, progress.total,
                                               std::chrono::steady_clock::now() - progress.started);
        if (line == kRendering) {
            continue;
        }
        // The line's characters, each of which takes one column: its bytes but UTF-8's
        // continuation bytes.
        std::size_t length = 0;
        for (const char c : line) {
            length += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
        }
        static_cast<void>(std::fprintf(stderr, "\r%s%*s", line.c_str(),
                                       static_cast<int>(shown > length ? shown - length : 0), ""));
        static_cast<void>(std::fflush(stderr));
        shown = length;
    }
    if (shown > 0) {
        static_cast<void>(std::fprintf(stderr, "\r%*s\r", static_cast<int>(shown), ""));
        static_cast<void>(std::fflush(stderr));
    }
}

int Run(int argc, char** argv)
{
    CLI::App app{"Vantrel Explorer: any view of the bifurcation diagram of the logistic map "
                 "x <- r*x*(1 - x), computed exactly in the x87 extended format.\n\n"
                 "A view is a text of &-separated fields, for example\n"
                 "  r=3.5699456:3.5699457&x=0.3:0.6&style=density&n=10000&m=1000\n"
                 "with the fields r=R0:R1 (0 < R0 < R1 <= 4), x=X0:X1 (0 <= X0 < X1 <= 1),\n"
                 "style=points|density|period, n=STEPS, m=STATES, s=SAMPLES and palette=NAME; a\n"
                 "missing field takes its default. The options below set one field each, over\n"
                 "the --view text.",
                 kProgram};
    std::string render;
    std::string viewText;
    std::string size = std::to_string(kDefaultWidth) + "x" + std::to_string(kDefaultHeight);
    int threads = CRenderer::MachineThreads();
    // The options that stand for one field of the view text each.
    struct CFieldOption {
        const char* option;
        const char* field;
        const char* typeName;
        std::string help;
        std::string value;
    };
    std::vector<CFieldOption> fieldOptions = {
        {"--r", "r", "R0:R1", "The range of the parameter r (default 2.3:4)", {}},
        {"--x", "x", "X0:X1", "The range of the state x (default 0:1)", {}},
        {"--style", "style", "points|density|period",
         "White points, hit counts tone-mapped, or points coloured by their column's period "
         "(default points)",
         {}},
        {"--steps", "n", "N", "Steps from x = 0.5 before the first plotted state (default 10000)",
         {}},
        {"--states", "m", "M", "Plotted states per sample (default 150, 1000 for density)", {}},
        {"--samples", "s", "S", "Values of r per pixel column in the density style (default 4)",
         {}},
        {"--palette", "palette", "NAME",
         "The density style's palette: " + PaletteList() + " (default " + kDefaultPalette + ")",
         {}},
    };
    app.add_option("--render", render,
                   "Render the view into this PNG file, without a window (without it, the view "
                   "opens in a window)")
        ->type_name("FILE");
    app.add_option("--view", viewText, "The view as text")->type_name("TEXT");
    app.add_option("--size", size,
                   "The picture's size in pixels; the window's in the desktop's points "
                   "(default 1280x720)")
        ->type_name("WxH");
    for (CFieldOption& option : fieldOptions) {
        app.add_option(option.option, option.value, option.help)->type_name(option.typeName);
    }
    app.add_option("--threads", threads, "Worker threads (default: one per processor)")
        ->type_name("T")
        ->check(CLI::Range(1, 1024));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        return Fail(PrintableText(error.what(), kMostParseMessage));
    }
    if (app.count("--render") != 0 && render.empty()) {
        return Fail("--render: the file's path is empty");
    }

    std::string error;
    int width = 0;
    int height = 0;
    if (!ReadSize(size, width, height, error)) {
        return Fail(error);
    }
    CViewFields fields;
    if (!SplitViewText(viewText, fields, error)) {
        return Fail("--view: " + error);
    }
    for (const CFieldOption& option : fieldOptions) {
        if (app.count(option.option) == 0) {
            continue;
        }
        // Each option alone first, so that its message names the option.
        CView alone;
        if (!ViewFromFields({{option.field, option.value}}, width, height, alone, error)) {
            return Fail(std::string(option.option) + error.substr(error.find(':')));
        }
        fields[option.field] = option.value;
    }
    CView view;
    if (!ViewFromFields(fields, width, height, view, error)) {
        return Fail((viewText.empty() ? "" : "--view: ") + error);
    }
    if (app.count("--render") == 0) {
        // The window; SDL2 is started here and nowhere on the way to a rendered file.
        CSDL video;
        CExplorerWindow window(video, view, threads);
        window.Run();
        return kSuccess;
    }

    try {
        // The target is made ready first, so that one that cannot take the picture is told
        // before a render that may take hours; a signal meanwhile takes the temporary file away.
        CPngTarget target;
        if (!target.Open(render, error)) {
            return Fail(error);
        }
        const CSignalCleanup cleanup(target.TemporaryPath());
        CRenderer renderer(threads);
        Render(renderer, view);
        const CImage image = CImage::OfCounts(view, renderer.Counts(), renderer.Periods());
        if (!target.Write(image, ViewText(view), error)) {
            return Fail(error);
        }
    } catch (const std::bad_alloc&) {
        return Fail("--size: " + size + " needs more memory than there is");
    }
    return kSuccess;
}

}  // namespace

int main(int argc, char** argv)
{
    // Nothing is expected to throw but the allocation caught above; whatever else does still
    // ends with one line and no file.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}
