// The program as a user meets it: a real window on an X server and on a Wayland compositor, drawn
// by SDL2 through Mesa's OpenGL, read back pixel for pixel, closed as a window manager or the
// compositor closes it, interrupted from a terminal, and started where no usable video driver or
// no display at all is.
#include "ProgramOnDisplay.h"
#include "SwayDisplay.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <csignal>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

namespace {

// The window's tests, run on each display that shows one.
class E2EWindow : public ::testing::TestWithParam<DisplayKind> {};

TEST_P(E2EWindow, ShowsTheFinishedDiagramExactlyAndClosesWithStatusZero)
{
    ProgramOnDisplay run(GetParam());
    ASSERT_NE(run.WaitForWindow(), nullptr) << run.Describe();

    ASSERT_TRUE(ShowsTheFinishedPicture(run));

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run));
}

TEST_P(E2EWindow, ClosingWhileTheDiagramIsDrawnEndsWithStatusZero)
{
    ProgramOnDisplay run(GetParam());
    // The window shows a growing diagram, every drawn column correct and the rest black.
    const std::optional<int> drawn = run.WaitForColumns(1);
    ASSERT_TRUE(drawn) << "the window never showed the diagram being drawn\n" << run.Describe();

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run)) << "closed after " << *drawn << " columns";
}

// The program has no options: a command line of any text, non-ASCII included, is accepted and
// ignored, and the diagram is drawn as ever.
TEST_P(E2EWindow, IgnoresACommandLineOfAnyText)
{
    ProgramOnDisplay run(GetParam(), {}, {"--größe=1920x1080", "日本語の引数", "-v", "Ω ω", "", "\"quoted\" \\ back"});
    const std::optional<int> drawn = run.WaitForColumns(1);
    ASSERT_TRUE(drawn) << "the window never showed the diagram being drawn\n" << run.Describe();

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run)) << "closed after " << *drawn << " columns";
}

INSTANTIATE_TEST_SUITE_P(On, E2EWindow, ::testing::Values(DisplayKind::kX11, DisplayKind::kWayland),
                         [](const ::testing::TestParamInfo<DisplayKind>& info) {
                             return std::string(NameOf(info.param));
                         });

// A library loaded into the program before it starts leaves the x87 unit with a 53-bit
// significand, as a Windows process begins and as a driver may leave it. The diagram's points in
// the chaotic band differ by thousands at that precision, so an exact window shows that the
// program sets the precision it needs itself.
TEST(E2EPrecision, StartedWithA53BitSignificandTheWindowIsStillExact)
{
    ProgramOnDisplay run(DisplayKind::kX11, {{"LD_PRELOAD", VANTREL_NARROW_PRECISION_LIBRARY}});
    ASSERT_NE(run.WaitForWindow(), nullptr) << run.Describe();

    ASSERT_TRUE(ShowsTheFinishedPicture(run));

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run));
}

struct Interruption {
    const char* name;
    int signal;
    // Ctrl-C in a terminal signals the whole foreground process group, not the program alone.
    bool toProcessGroup;
};

// Test names carry the case's name; without this gtest would print the parameter's raw bytes.
void PrintTo(const Interruption& interruption, std::ostream* out)
{
    *out << interruption.name;
}

class E2ESignal : public ::testing::TestWithParam<Interruption> {};

TEST_P(E2ESignal, EndsWithStatusZero)
{
    const Interruption interruption = GetParam();
    ProgramOnDisplay run;
    // Signals sent before SDL is up would meet the default action; a drawn column shows that
    // SDL has installed its handlers and the frame loop is running.
    ASSERT_TRUE(run.WaitForColumns(1)) << run.Describe();

    if (interruption.toProcessGroup) {
        run.Program().SignalGroup(interruption.signal);
    } else {
        run.Program().Signal(interruption.signal);
    }
    EXPECT_TRUE(EndsCleanly(run));
}

INSTANTIATE_TEST_SUITE_P(
    FromATerminal, E2ESignal,
    ::testing::Values(Interruption{"CtrlC", SIGINT, true}, Interruption{"SigintToTheProgram", SIGINT, false},
                      Interruption{"Sigterm", SIGTERM, false}),
    [](const ::testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

struct DriverFailure {
    const char* name;
    DisplayKind display;
    // On top of what the display sets.
    Environment environment;
    // The whole line when `exact`, otherwise its beginning, up to SDL2's own error text.
    const char* output;
    bool exact;
};

void PrintTo(const DriverFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class E2EStartFailure : public ::testing::TestWithParam<DriverFailure> {};

TEST_P(E2EStartFailure, PrintsOneErrorLineAndExitsWithStatusOne)
{
    const DriverFailure& failure = GetParam();
    ProgramOnDisplay run(failure.display, failure.environment);
    const std::optional<ExitStatus> status = run.Program().Wait(kExitTimeout);
    ASSERT_TRUE(status) << run.Describe();
    EXPECT_TRUE(status->Exited() && status->Code() == 1) << run.Describe();

    const std::string output = run.Program().StandardOutput();
    if (failure.exact) {
        EXPECT_EQ(output, run.AsWritten(failure.output));
    } else {
        EXPECT_EQ(output.rfind(failure.output, 0), 0u) << output;
        EXPECT_EQ(output.find('\n'), output.size() - 1) << "expected exactly one line: " << output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Started, E2EStartFailure,
    ::testing::Values(
        // No such video driver: SDL_Init itself fails.
        DriverFailure{"UnknownDriver", DisplayKind::kX11, {{"SDL_VIDEODRIVER", "nosuch"}},
                      "Error in CSDL::Init : nosuch not available\n", true},
        // A window without OpenGL: no accelerated renderer can be created for it.
        DriverFailure{"NoAcceleratedRenderer", DisplayKind::kX11, {{"SDL_VIDEODRIVER", "dummy"}},
                      "Error in CSDL::CreateRenderer : ", false},
        // Nothing to show a window on, and no driver asked for: SDL2 would fall back to a driver
        // that shows none, and the program says so instead of running unseen.
        DriverFailure{"NoDisplayAtAll", DisplayKind::kNone, {},
                      "Error in CSDL::Init : no display found (neither DISPLAY nor WAYLAND_DISPLAY "
                      "names one that can be opened)\n",
                      true},
        // Asked for by name, the driver without windows is the user's choice, as before.
        DriverFailure{"DummyNamedWithoutADisplay", DisplayKind::kNone, {{"SDL_VIDEODRIVER", "dummy"}},
                      "Error in CSDL::CreateRenderer : ", false},
        // WAYLAND_DISPLAY names a socket where no compositor listens.
        DriverFailure{"NoCompositorAtWaylandDisplay", DisplayKind::kWayland,
                      {{"WAYLAND_DISPLAY", "wayland-nosuch"}},
                      "Error in CSDL::Init : wayland not available\n", true}),
    [](const ::testing::TestParamInfo<DriverFailure>& info) { return std::string(info.param.name); });

// Whether the process has a handler of its own for the signal, from /proc.
bool CatchesSignal(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u) != 0;
        }
    }
    return false;
}

// SDL_VIDEODRIVER=offscreen named by the user is obeyed without a display: the program draws where
// nobody sees it, as asked, until it is stopped.
TEST(E2ENoDisplay, OffscreenDriverNamedRunsUntilStopped)
{
    ProgramOnDisplay run(DisplayKind::kNone, {{"SDL_VIDEODRIVER", "offscreen"}});
    // SDL_Init installs SDL2's handler for SIGTERM, which turns the signal into a quit request;
    // sent before that, the signal would kill the program.
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    while (!CatchesSignal(run.Program().Pid(), SIGTERM) && !run.Program().HasEnded() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(run.Program().HasEnded()) << run.Describe();

    run.Program().Signal(SIGTERM);
    EXPECT_TRUE(EndsCleanly(run));
}

// What only a Wayland compositor tells: how the window appears in sway's tree, and that a program
// given WAYLAND_DISPLAY alone, with no driver named, finds the compositor by itself, as
// scripts/run.sh starts it on a Wayland desktop.
TEST(E2EWayland, TheWindowIsTitledVantrelAtTheTopLeftOfTheOutput)
{
    ProgramOnDisplay run(DisplayKind::kWayland);
    ASSERT_NE(run.WaitForWindow(), nullptr) << run.Describe();

    const std::optional<std::string> tree =
        dynamic_cast<SwayDisplay&>(run.Display()).Client().Tree();
    ASSERT_TRUE(tree);
    const std::optional<WindowArea> area = FindWindowInTree(*tree, "Vantrel");
    ASSERT_TRUE(area) << *tree;
    EXPECT_EQ(area->x, 0);
    EXPECT_EQ(area->y, 0);
    EXPECT_EQ(area->width, 1280);
    EXPECT_EQ(area->height, 720);

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run));
}

TEST(E2EWayland, WithOnlyWaylandDisplaySetSdlFindsTheCompositor)
{
    ProgramOnDisplay run(DisplayKind::kWayland, {{"SDL_VIDEODRIVER", std::nullopt}});
    const std::optional<int> drawn = run.WaitForColumns(1);
    ASSERT_TRUE(drawn) << "the window never showed the diagram being drawn\n" << run.Describe();

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run)) << "closed after " << *drawn << " columns";
}

}  // namespace
