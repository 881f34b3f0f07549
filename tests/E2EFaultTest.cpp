// The program under strain in a real window: a flood of real input while it draws, its display
// server vanishing under it, and thousands of identical frames watched for growing memory.
#include "ProgramOnDisplay.h"
#include "XTestInput.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The resident set of a process in KiB, from /proc; -1 once the process is gone.
long ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

TEST(E2EFault, AFloodOfRealInputLeavesTheDiagramExact)
{
    ProgramOnDisplay run;
    const ShownWindow* window = run.WaitForWindow();
    ASSERT_NE(window, nullptr) << run.Describe();
    const std::optional<WindowArea> area = window->Area();
    ASSERT_TRUE(area) << run.Describe();

    // The input goes in while the diagram grows: pointer moves all over the window, key presses
    // (which reach the window under the pointer, as no window manager moves the focus), clicks and
    // wheel turns. Each batch is synced so the server delivers it before the next one is sent.
    XDisplay injector(dynamic_cast<XvfbDisplay&>(run.Display()).Server().Display());
    const XTestInput input(injector);
    const std::vector<const char*> keys = {"a", "z", "q", "1", "space", "Return", "Escape",
                                           "Tab", "Left", "Up", "F1", "BackSpace", "Shift_L"};
    constexpr int kMoves = 3000;
    for (int i = 0; i < kMoves; ++i) {
        input.MovePointer(area->x + (i * 37) % area->width, area->y + (i * 53) % area->height);
        if (i % 3 == 0) {
            input.TapKey(keys[static_cast<std::size_t>(i / 3) % keys.size()]);
        }
        if (i % 50 == 0) {
            input.ClickButton(1 + static_cast<unsigned>(i / 50) % 5);
        }
        if (i % 100 == 99) {
            input.Sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    input.Sync();

    ASSERT_TRUE(ShowsTheFinishedPicture(run)) << "after the input";

    // The close request queues behind whatever input the program has not yet taken, one event per
    // frame, and still ends it.
    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run));
}

struct DisplayLoss {
    DisplayKind display;
    // Xlib's handler for a lost connection reports it on standard error and exits with status 1;
    // SDL2 turns a lost Wayland connection into a quit request, so that program ends with 0.
    bool endsWithStatusZero;
};

void PrintTo(const DisplayLoss& loss, std::ostream* out)
{
    *out << NameOf(loss.display);
}

class E2EDisplayLoss : public ::testing::TestWithParam<DisplayLoss> {};

TEST_P(E2EDisplayLoss, LosingTheDisplayServerWhileDrawingEndsTheProgram)
{
    ProgramOnDisplay run(GetParam().display);
    const std::optional<int> drawn = run.WaitForColumns(1);
    ASSERT_TRUE(drawn) << run.Describe();

    run.Display().Kill();

    // The program must neither hang nor spin without its display, nor crash.
    const std::optional<ExitStatus> status = run.Program().Wait(kExitTimeout);
    ASSERT_TRUE(status) << "the program kept running after its display server was killed\n"
                        << run.Describe();
    std::cout << "server killed after " << *drawn << " columns; the program ended with "
              << status->Describe() << "\n"
              << run.Describe() << "\n";
    RecordProperty("ending", status->Describe());
    ASSERT_TRUE(status->Exited()) << run.Describe();
    if (GetParam().endsWithStatusZero) {
        // As after any quit request: nothing on standard output.
        EXPECT_EQ(status->Code(), 0) << run.Describe();
        EXPECT_EQ(run.Program().StandardOutput(), "");
    } else {
        EXPECT_NE(status->Code(), 0) << run.Describe();
    }
}

INSTANTIATE_TEST_SUITE_P(Of, E2EDisplayLoss,
                         ::testing::Values(DisplayLoss{DisplayKind::kX11, false},
                                           DisplayLoss{DisplayKind::kWayland, true}),
                         [](const ::testing::TestParamInfo<DisplayLoss>& info) {
                             return std::string(NameOf(info.param.display));
                         });

TEST(E2EFault, ResidentMemoryStaysFlatWhileTheFinishedPictureIsPresented)
{
    // Every frame after the last column uploads and presents the whole picture again; a leak of
    // even a little per frame shows up over thousands of frames.
    constexpr std::chrono::seconds kSettle(2);
    constexpr std::chrono::seconds kMeasured(18);
    constexpr long kMarginKiB = 4L * 1024;

    ProgramOnDisplay run;
    ASSERT_NE(run.WaitForWindow(), nullptr) << run.Describe();
    ASSERT_TRUE(ShowsTheFinishedPicture(run));

    std::this_thread::sleep_for(kSettle);
    const pid_t pid = run.Program().Pid();
    const long baseline = ResidentKiB(pid);
    ASSERT_GT(baseline, 0) << run.Describe();
    std::vector<long> samples;
    const auto end = std::chrono::steady_clock::now() + kMeasured;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        samples.push_back(ResidentKiB(pid));
    }
    const long highest = *std::max_element(samples.begin(), samples.end());

    std::cout << "VmRSS after the picture was complete: " << baseline << " KiB, then";
    for (const long sample : samples) {
        std::cout << " " << sample;
    }
    std::cout << " KiB over " << kMeasured.count() << " s\n";
    RecordProperty("baseline_kib", std::to_string(baseline));
    RecordProperty("highest_kib", std::to_string(highest));
    EXPECT_LE(highest - baseline, kMarginKiB) << "resident memory grew while nothing changed";

    run.WaitForWindow()->RequestClose();
    EXPECT_TRUE(EndsCleanly(run));
}

}  // namespace
