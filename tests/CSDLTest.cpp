#include "fake/FakeSdl.h"
#include "sdl/CSDL.h"
#include "vantrel/CColor.h"
#include "vantrel/CInput.h"
#include "vantrel/CScreen.h"
#include "vantrel/FrameLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string NameOf(const std::string& call)
{
    return call.substr(0, call.find('('));
}

// How a failing case reaches its operation: the program itself reaches six of the eight; the draw
// colour and the renderer clear are only used by a screen without a buffer.
enum class Road { kFrameLoop, kUnbufferedClear };

struct FailureCase {
    const char* operation;
    const char* function;
    // For the result-giving functions; the handle-giving ones fail with a null handle.
    int result;
    const char* error;
    Road road;
};

void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.function << " giving " << failure.result;
}

bool GivesHandle(const FailureCase& failure)
{
    const std::string function = failure.function;
    return function == "SDL_CreateWindow" || function == "SDL_CreateRenderer" ||
           function == "SDL_CreateTexture";
}

fakesdl::ChildRun RunUntilFailure(Road road)
{
    return fakesdl::RunInChild([road] {
        input = CInput();
        screen = CScreen();
        if (road == Road::kFrameLoop) {
            // Should the failure not end the process, the first poll does, with status 0.
            fakesdl::EventOnPoll(1, fakesdl::QuitEvent());
            RunFrameLoop();
            return;
        }
        CScreen unbuffered;
        unbuffered.Open("Vantrel", 1280, 720);
        unbuffered.Clear(CColor(0x40, 0x20, 0x10, 0x80));
    });
}

class CSDLFailureTest : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override { fakesdl::Reset(); }
};

TEST_P(CSDLFailureTest, PrintsOneLineAndExitsWithStatusOneReleasingNothing)
{
    const FailureCase& failure = GetParam();
    if (GivesHandle(failure)) {
        fakesdl::SetNullHandle(failure.function);
    } else {
        fakesdl::SetResult(failure.function, failure.result);
    }
    fakesdl::SetError(failure.error);

    const fakesdl::ChildRun run = RunUntilFailure(failure.road);

    EXPECT_EQ(run.exitStatus, 1) << "ended by signal " << run.signal;
    EXPECT_EQ(run.standardOutput,
              std::string("Error in CSDL::") + failure.operation + " : " + failure.error + "\n");
    EXPECT_EQ(run.standardError, "");
    // The failing call is the last one made: the error text is taken and the process ends without
    // destroying anything or quitting SDL2.
    ASSERT_GE(run.calls.size(), 2u);
    EXPECT_EQ(NameOf(run.calls[run.calls.size() - 2]), failure.function);
    EXPECT_EQ(run.calls.back(), "SDL_GetError()");
    for (const std::string& call : run.calls) {
        EXPECT_NE(call.rfind("SDL_Destroy", 0), 0u) << call;
        EXPECT_NE(call, "SDL_Quit()");
    }
}

// SDL2 signals failure with a negative result, but any result other than 0 is taken as one. The
// error texts differ from case to case so that no fixed text passes, and one holds "%%", which
// comes out halved if the text is used as a format.
INSTANTIATE_TEST_SUITE_P(
    EveryCheckingOperation, CSDLFailureTest,
    ::testing::Values(
        FailureCase{"Init", "SDL_Init", -1, "No available video device", Road::kFrameLoop},
        FailureCase{"Init", "SDL_Init", 1, "Init said one", Road::kFrameLoop},
        FailureCase{"CreateWindow", "SDL_CreateWindow", 0, "Couldn't open display",
                    Road::kFrameLoop},
        FailureCase{"CreateRenderer", "SDL_CreateRenderer", 0,
                    "Couldn't find matching render driver", Road::kFrameLoop},
        FailureCase{"CreateTexture", "SDL_CreateTexture", 0, "Texture dimensions are limited",
                    Road::kFrameLoop},
        FailureCase{"UpdateTexture", "SDL_UpdateTexture", -1, "100%% of the upload lost",
                    Road::kFrameLoop},
        FailureCase{"UpdateTexture", "SDL_UpdateTexture", 2, "Upload said two", Road::kFrameLoop},
        FailureCase{"RenderCopy", "SDL_RenderCopy", -1, "Invalid texture", Road::kFrameLoop},
        FailureCase{"RenderCopy", "SDL_RenderCopy", 1, "Copy said one", Road::kFrameLoop},
        FailureCase{"SetRenderDrawColor", "SDL_SetRenderDrawColor", -1, "Invalid renderer",
                    Road::kUnbufferedClear},
        FailureCase{"SetRenderDrawColor", "SDL_SetRenderDrawColor", 7, "Colour said seven",
                    Road::kUnbufferedClear},
        FailureCase{"RenderClear", "SDL_RenderClear", -1, "Clear failed", Road::kUnbufferedClear},
        FailureCase{"RenderClear", "SDL_RenderClear", 1, "Clear said one",
                    Road::kUnbufferedClear}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        return std::string(info.param.operation) + (info.param.result > 0 ? "Positive" : "") +
               (info.param.result < 0 ? "Negative" : "") +
               (info.param.result == 0 ? "NullHandle" : "");
    });

TEST(CSDLFatalTest, EmptyErrorTextStillGivesTheWholeLine)
{
    fakesdl::Reset();
    fakesdl::SetResult("SDL_Init", -1);
    fakesdl::SetError("");

    const fakesdl::ChildRun run = RunUntilFailure(Road::kFrameLoop);

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardOutput, "Error in CSDL::Init : \n");
}

// What SDL2 settled on after a successful SDL_Init, and whether the user named a driver.
struct DriverCase {
    const char* name;
    Uint32 flags;
    const char* driver;
    // SDL_VIDEODRIVER, from the environment or the hint; null when not set.
    const char* named;
    bool fatal;
};

void PrintTo(const DriverCase& driver, std::ostream* out)
{
    *out << driver.name;
}

class CSDLDriverTest : public ::testing::TestWithParam<DriverCase> {
protected:
    void SetUp() override { fakesdl::Reset(); }
};

TEST_P(CSDLDriverTest, NoDisplayIsFatalOnlyWhenSdlFellBackUnasked)
{
    const DriverCase& driver = GetParam();
    fakesdl::SetVideoDriver(driver.driver);
    fakesdl::SetHint(SDL_HINT_VIDEODRIVER, driver.named);
    // Whatever SDL2 last complained about is not what the line says.
    fakesdl::SetError("Couldn't open X11 display");

    const fakesdl::ChildRun run = fakesdl::RunInChild([&driver] {
        sdl.Init(driver.flags);
        std::printf("returned\n");
    });

    if (driver.fatal) {
        EXPECT_EQ(run.exitStatus, 1) << "ended by signal " << run.signal;
        EXPECT_EQ(run.standardOutput, "Error in CSDL::Init : no display found (neither DISPLAY nor "
                                      "WAYLAND_DISPLAY names one that can be opened)\n");
        // Nothing is released on the way out, as on every other failure.
        EXPECT_EQ(run.calls, (std::vector<std::string>{"SDL_Init(0x21)",
                                                        "SDL_GetCurrentVideoDriver()",
                                                        "SDL_GetHint(\"SDL_VIDEODRIVER\")"}));
    } else {
        EXPECT_EQ(run.exitStatus, 0) << "ended by signal " << run.signal;
        EXPECT_EQ(run.standardOutput, "returned\n");
    }
    EXPECT_EQ(run.standardError, "");
}

INSTANTIATE_TEST_SUITE_P(
    AfterInit, CSDLDriverTest,
    ::testing::Values(
        DriverCase{"OffscreenUnasked", 0x21, "offscreen", nullptr, true},
        DriverCase{"DummyUnasked", 0x21, "dummy", nullptr, true},
        DriverCase{"OffscreenWithAnEmptyVariable", 0x21, "offscreen", "", true},
        DriverCase{"OffscreenNamed", 0x21, "offscreen", "offscreen", false},
        DriverCase{"DummyNamed", 0x21, "dummy", "dummy", false},
        DriverCase{"OffscreenNamedInAList", 0x21, "offscreen", "x11,offscreen", false},
        DriverCase{"X11", 0x21, "x11", nullptr, false},
        DriverCase{"Wayland", 0x21, "wayland", nullptr, false},
        DriverCase{"WaylandNamed", 0x21, "wayland", "wayland", false},
        // Without the video subsystem there is no video driver to judge.
        DriverCase{"NoVideoSubsystem", SDL_INIT_TIMER, nullptr, nullptr, false}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

TEST(CSDLTest, EveryCallReachesSdlWithItsArgumentsUnchanged)
{
    fakesdl::Reset();
    // A stale error text must not make anything that succeeded look like a failure.
    fakesdl::SetError("left over from an earlier call");

    sdl.Init(SDL_INIT_VIDEO);
    SDL_Window* window = sdl.CreateWindow("title", SDL_WINDOWPOS_CENTERED, 0x40, 640, 480,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        sdl.CreateRenderer(window, 3, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    // Not a constant: the narrowing to Uint8 happens at the call, as it would for a computed value.
    int wideRed = 0x1FF;
    sdl.SetRenderDrawColor(renderer, wideRed, 0x7F, 0x01, 0x80);
    sdl.RenderClear(renderer);
    SDL_Texture* texture = sdl.CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                             SDL_TEXTUREACCESS_STREAMING, 33, 44);
    const SDL_Rect source{1, 2, 3, 4};
    const SDL_Rect destination{5, 6, 7, 8};
    const Uint32 data[12] = {};
    sdl.UpdateTexture(texture, &source, data, 12);
    sdl.RenderCopy(renderer, texture, &source, &destination);
    sdl.RenderPresent(renderer);
    sdl.Delay(250);
    sdl.DestroyTexture(texture);
    sdl.DestroyRenderer(renderer);
    sdl.DestroyWindow(window);
    sdl.Quit();

    EXPECT_EQ(fakesdl::Pointer(window), "window1");
    EXPECT_EQ(fakesdl::Pointer(renderer), "renderer1");
    EXPECT_EQ(fakesdl::Pointer(texture), "texture1");
    const std::vector<std::string> expected = {
        "SDL_Init(0x20)",
        "SDL_GetCurrentVideoDriver()",
        "SDL_CreateWindow(\"title\", 0x2fff0000, 0x40, 640, 480, 0x24)",
        "SDL_CreateRenderer(window1, 3, 0x9)",
        "SDL_SetRenderDrawColor(renderer1, 0xff, 0x7f, 0x1, 0x80)",
        "SDL_RenderClear(renderer1)",
        "SDL_CreateTexture(renderer1, 0x16762004, 1, 33, 44)",
        "SDL_UpdateTexture(texture1, {1, 2, 3, 4}, " + fakesdl::Pointer(data) + ", 12)",
        "SDL_RenderCopy(renderer1, texture1, {1, 2, 3, 4}, {5, 6, 7, 8})",
        "SDL_RenderPresent(renderer1)",
        "SDL_Delay(250)",
        "SDL_DestroyTexture(texture1)",
        "SDL_DestroyRenderer(renderer1)",
        "SDL_DestroyWindow(window1)",
        "SDL_Quit()",
    };
    EXPECT_EQ(fakesdl::Calls(), expected);
}

// A taken event is SDL2's result 1, which a checking operation would count as a failure and end
// the process on; a child runs the polls, so that such a fault fails this test alone.
TEST(CSDLTest, PollEventGivesBackSdlsResult)
{
    fakesdl::Reset();
    fakesdl::QueueEvent(fakesdl::MotionEvent(12, 34, 0, 0));

    const fakesdl::ChildRun run = fakesdl::RunInChild([] {
        SDL_Event event;
        const int taken = sdl.PollEvent(&event);
        std::printf("%d %u %d %d\n", taken, event.type, event.motion.x, event.motion.y);
        std::printf("%d\n", sdl.PollEvent(&event));
    });

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "1 1024 12 34\n0\n");
    EXPECT_EQ(run.calls, (std::vector<std::string>{"SDL_PollEvent()", "SDL_PollEvent()"}));
}

}  // namespace
