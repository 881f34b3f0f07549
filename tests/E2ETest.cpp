// The program as a user meets it: a real window on an X server, drawn by SDL2 through Mesa's
// OpenGL, read back pixel for pixel, closed as a window manager closes it, interrupted from a
// terminal, and started where no usable video driver is.
#include "ProgramOnXvfb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

namespace {

TEST(E2EWindow, ShowsTheFinishedDiagramExactlyAndClosesWithStatusZero)
{
    ProgramOnXvfb run;
    ASSERT_NE(run.WaitForWindow(), nullptr) << run.Describe();

    ASSERT_TRUE(ShowsTheFinishedPicture(run));

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run));
}

TEST(E2EWindow, ClosingWhileTheDiagramIsDrawnEndsWithStatusZero)
{
    ProgramOnXvfb run;
    // The window shows a growing diagram, every drawn column correct and the rest black.
    const std::optional<int> drawn = run.WaitForColumns(1);
    ASSERT_TRUE(drawn) << "the window never showed the diagram being drawn\n" << run.Describe();

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run)) << "closed after " << *drawn << " columns";
}

// The program has no options: a command line of any text, non-ASCII included, is accepted and
// ignored, and the diagram is drawn as ever.
TEST(E2EWindow, IgnoresACommandLineOfAnyText)
{
    ProgramOnXvfb run({}, {"--größe=1920x1080", "日本語の引数", "-v", "Ω ω", "", "\"quoted\" \\ back"});
    const std::optional<int> drawn = run.WaitForColumns(1);
    ASSERT_TRUE(drawn) << "the window never showed the diagram being drawn\n" << run.Describe();

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run)) << "closed after " << *drawn << " columns";
}

// A library loaded into the program before it starts leaves the x87 unit with a 53-bit
// significand, as a Windows process begins and as a driver may leave it. The diagram's points in
// the chaotic band differ by thousands at that precision, so an exact window shows that the
// program sets the precision it needs itself.
TEST(E2EPrecision, StartedWithA53BitSignificandTheWindowIsStillExact)
{
    ProgramOnXvfb run(std::map<std::string, std::string>{{"LD_PRELOAD", VANTREL_NARROW_PRECISION_LIBRARY}});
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
    ProgramOnXvfb run;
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
    const char* videoDriver;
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
    const DriverFailure failure = GetParam();
    ProgramOnXvfb run(std::map<std::string, std::string>{{"SDL_VIDEODRIVER", failure.videoDriver}});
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
    OnXvfb, E2EStartFailure,
    ::testing::Values(
        // No such video driver: SDL_Init itself fails.
        DriverFailure{"UnknownDriver", "nosuch", "Error in CSDL::Init : nosuch not available\n", true},
        // A window without OpenGL: no accelerated renderer can be created for it.
        DriverFailure{"NoAcceleratedRenderer", "dummy", "Error in CSDL::CreateRenderer : ", false}),
    [](const ::testing::TestParamInfo<DriverFailure>& info) { return std::string(info.param.name); });

}  // namespace
