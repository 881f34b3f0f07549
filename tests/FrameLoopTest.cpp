#include "fake/FakeSdl.h"
#include "vantrel/CInput.h"
#include "vantrel/CScreen.h"
#include "vantrel/FrameLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

constexpr int kWidth = 1280;
constexpr Uint32 kOpaqueWhite = 0xFFFFFFFFu;

// The SDL2 calls of a whole run of the given number of frames: set-up, then per frame the upload,
// copy, present and one poll, then the releases. No delay anywhere.
std::vector<std::string> RunOfFrames(int frames)
{
    std::vector<std::string> names = {"SDL_Init", "SDL_GetCurrentVideoDriver", "SDL_CreateWindow",
                                      "SDL_CreateRenderer", "SDL_CreateTexture"};
    for (int frame = 0; frame < frames; ++frame) {
        names.insert(names.end(),
                     {"SDL_UpdateTexture", "SDL_RenderCopy", "SDL_RenderPresent", "SDL_PollEvent"});
    }
    names.insert(names.end(),
                 {"SDL_DestroyTexture", "SDL_DestroyRenderer", "SDL_DestroyWindow", "SDL_Quit"});
    return names;
}

std::vector<int> ChangedColumns(const std::vector<fakesdl::Upload>& uploads)
{
    std::vector<int> columns;
    columns.reserve(uploads.size());
    for (const fakesdl::Upload& upload : uploads) {
        columns.push_back(upload.changedColumns);
    }
    return columns;
}

std::vector<std::uint64_t> Hashes(const std::vector<fakesdl::Upload>& uploads)
{
    std::vector<std::uint64_t> hashes;
    hashes.reserve(uploads.size());
    for (const fakesdl::Upload& upload : uploads) {
        hashes.push_back(upload.hash);
    }
    return hashes;
}

// The program's globals outlive a test, so each run starts them afresh, as start-up does.
void StartAfresh()
{
    fakesdl::Reset();
    input = CInput();
    screen = CScreen();
}

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { StartAfresh(); }
};

TEST_F(FrameLoopTest, LonePendingQuitShowsColumnZeroOnceAndCloses)
{
    fakesdl::QueueEvent(fakesdl::QuitEvent());

    EXPECT_EQ(RunFrameLoop(), 0);

    EXPECT_THAT(fakesdl::Calls(),
                ElementsAre("SDL_Init(0x21)", "SDL_GetCurrentVideoDriver()",
                            "SDL_CreateWindow(\"Vantrel\", 0x1fff0000, 0x1fff0000, 1280, 720, 0x4)",
                            "SDL_CreateRenderer(window1, -1, 0x2)",
                            "SDL_CreateTexture(renderer1, 0x16362004, 0, 1280, 720)",
                            AllOf(StartsWith("SDL_UpdateTexture(texture1, null, 0x"),
                                  EndsWith(", 5120)")),
                            "SDL_RenderCopy(renderer1, texture1, null, null)",
                            "SDL_RenderPresent(renderer1)", "SDL_PollEvent()",
                            "SDL_DestroyTexture(texture1)", "SDL_DestroyRenderer(renderer1)",
                            "SDL_DestroyWindow(window1)", "SDL_Quit()"));
    // Column 0 converges on one row: the only pixel that is not opaque black is (0, 312), white.
    ASSERT_EQ(fakesdl::Uploads().size(), 1u);
    const fakesdl::Upload& shown = fakesdl::Uploads()[0];
    EXPECT_EQ(shown.changedPixels, 1);
    EXPECT_EQ(shown.firstChangedIndex, 0 + 312 * kWidth);
    EXPECT_EQ(shown.firstChangedWord, kOpaqueWhite);
    EXPECT_TRUE(input.QuitRequested());
}

struct EventsBeforeQuit {
    const char* name;
    std::vector<SDL_Event> events;
    // Where the pointer was last seen: the motion events' x and y, never their xrel and yrel.
    int mouseX;
    int mouseY;
};

void PrintTo(const EventsBeforeQuit& events, std::ostream* out)
{
    *out << events.name;
}

class FrameLoopQueueTest : public FrameLoopTest,
                           public ::testing::WithParamInterface<EventsBeforeQuit> {
};

// One event is taken per frame, so a quit behind k events ends the loop after k + 1 frames, each
// of which has drawn its column. The events before it change no pixel: every frame shows what a
// run without them shows.
TEST_P(FrameLoopQueueTest, QuitBehindOtherEventsEndsAfterOneFrameForEach)
{
    const std::vector<SDL_Event>& events = GetParam().events;
    const int frames = static_cast<int>(events.size()) + 1;
    fakesdl::EventOnPoll(frames, fakesdl::QuitEvent());
    ASSERT_EQ(RunFrameLoop(), 0);
    const std::vector<std::uint64_t> quietHashes = Hashes(fakesdl::Uploads());
    StartAfresh();
    for (const SDL_Event& event : events) {
        fakesdl::QueueEvent(event);
    }
    fakesdl::QueueEvent(fakesdl::QuitEvent());

    EXPECT_EQ(RunFrameLoop(), 0);

    EXPECT_EQ(fakesdl::CallNames(), RunOfFrames(frames));
    std::vector<int> columns;
    for (int frame = 1; frame <= frames; ++frame) {
        columns.push_back(frame);
    }
    EXPECT_EQ(ChangedColumns(fakesdl::Uploads()), columns);
    EXPECT_EQ(Hashes(fakesdl::Uploads()), quietHashes);
    EXPECT_EQ(input.mouseX, GetParam().mouseX);
    EXPECT_EQ(input.mouseY, GetParam().mouseY);
    EXPECT_TRUE(input.QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(
    PendingEvents, FrameLoopQueueTest,
    ::testing::Values(
        EventsBeforeQuit{"OneMotion", {fakesdl::MotionEvent(640, 360, 5, -5)}, 640, 360},
        EventsBeforeQuit{"KeyPressAndRelease",
                         {fakesdl::EventOfType(SDL_KEYDOWN), fakesdl::EventOfType(SDL_KEYUP)},
                         0,
                         0},
        EventsBeforeQuit{"WindowEvents",
                         {fakesdl::WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                          fakesdl::WindowEvent(SDL_WINDOWEVENT_MOVED),
                          fakesdl::WindowEvent(SDL_WINDOWEVENT_CLOSE)},
                         0,
                         0},
        EventsBeforeQuit{"MotionAmongOthers",
                         {fakesdl::MotionEvent(10, 20, 1, 1), fakesdl::EventOfType(SDL_KEYDOWN),
                          fakesdl::MotionEvent(1279, 0, -3, 7),
                          fakesdl::EventOfType(SDL_MOUSEBUTTONDOWN),
                          fakesdl::WindowEvent(SDL_WINDOWEVENT_EXPOSED)},
                         1279,
                         0}),
    [](const ::testing::TestParamInfo<EventsBeforeQuit>& info) {
        return std::string(info.param.name);
    });

// The 1280th frame draws the last column; the frames after it draw nothing and show the finished
// picture again, each still presenting and polling once, until the quit on poll 1285.
TEST_F(FrameLoopTest, FinishedPictureStaysAsItIsUntilTheQuit)
{
    constexpr int kFrames = 1285;
    fakesdl::EventOnPoll(kFrames, fakesdl::QuitEvent());

    EXPECT_EQ(RunFrameLoop(), 0);

    EXPECT_EQ(fakesdl::CallNames(), RunOfFrames(kFrames));
    const std::vector<fakesdl::Upload>& uploads = fakesdl::Uploads();
    ASSERT_EQ(uploads.size(), static_cast<size_t>(kFrames));
    std::vector<int> columns;
    for (int frame = 1; frame <= kFrames; ++frame) {
        columns.push_back(frame < kWidth ? frame : kWidth);
    }
    EXPECT_EQ(ChangedColumns(uploads), columns);
    EXPECT_NE(uploads[kWidth - 2].hash, uploads[kWidth - 1].hash);
    for (int frame = kWidth; frame < kFrames; ++frame) {
        EXPECT_EQ(uploads[static_cast<size_t>(frame)].hash, uploads[kWidth - 1].hash)
            << "upload " << frame + 1;
    }
}

}  // namespace
