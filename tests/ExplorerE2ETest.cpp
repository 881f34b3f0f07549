// The explorer's window as a user meets it, on an X server and on a Wayland compositor: each
// gesture and key leads to the view that the view edits give, the clipboard carries that view's
// text, and once the columns are in the window shows exactly what `vantrel-explore --render`
// writes for that text at the window's size.
#include "ExpectedPicture.h"
#include "MpfrView.h"
#include "PngFile.h"
#include "ProgramOnDisplay.h"
#include "SwayDisplay.h"
#include "XvfbDisplay.h"
#include "view/AxisTicks.h"
#include "view/ViewEdits.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kStartView = "r=3.4:3.9&x=0.2:0.9";
constexpr int kWidth = 400;
constexpr int kHeight = 300;
// What the window does, restated here as its user's guide says: a notch of the wheel zooms by
// 2^(8/16), a key by 2, an arrow moves the picture by an eighth of the window.
constexpr int kSixteenthsPerNotch = 8;
constexpr int kSixteenthsPerKey = 16;
// Enough for a loaded machine to pass text between two programs, never a measure of speed.
constexpr std::chrono::seconds kClipboardTimeout(30);
// How long a picture may take to reach the screen after the title says it is done: the
// compositor shows a buffer at its next frame.
constexpr int kReadbacks = 10;

// The key table, as the user's guide describes it: an opaque panel of grey 16 that stands 12 points
// from the window's top-left corner, with a margin of 8 points round lines 19 points apart and
// between columns of them.
constexpr std::uint32_t kKeyTableGround = 0xFF101010u;
constexpr int kKeyTableInset = 12;
constexpr int kKeyTableMargin = 8;
constexpr int kKeyTablePitch = 19;
// The axes, as the user's guide describes them: the diagram stands 64 points from the window's
// left edge and 10 from its top and right, 44 above its bottom, framed in grey 200 a pixel outside
// it.
constexpr std::uint32_t kAxisInk = 0xFFC8C8C8u;
constexpr int kAxisLeft = 64;
constexpr int kAxisEdge = 10;
constexpr int kAxisBottom = 44;
// The orbit panel's colours: its ground of grey 16, and the bright ink of the states it plots.
constexpr std::uint32_t kPanelGround = 0xFF101010u;
constexpr std::uint32_t kOrbitInk = 0xFFFF5020u;

// The tests' constant tables are made before main, where GoogleTest reads them; nothing could
// catch what their construction threw there.
// NOLINTNEXTLINE(cert-err58-cpp)
const TitleMatch kExplorerTitle("Vantrel Explorer", true);

CView ViewOf(const std::string& text, int width = kWidth, int height = kHeight)
{
    CView view;
    std::string error;
    if (!ParseViewText(text, width, height, view, error)) {
        ADD_FAILURE() << text << ": " << error;
    }
    return view;
}

// The explorer under test is the one built beside these tests, unless VANTREL_E2E_EXPLORER names
// another, which is started through VANTREL_E2E_LAUNCHER as the program is. The headless renders
// that its window must equal always come from the one built here.
std::string ExplorerPath()
{
    const char* explorer = std::getenv("VANTREL_E2E_EXPLORER");
    return explorer != nullptr && *explorer != '\0' ? explorer : VANTREL_EXPLORER_PATH;
}

// The program's window, the user's hands on it, and its clipboard.
class Explorer {
public:
    // The start view at the tests' size, and the options given after them.
    explicit Explorer(DisplayKind kind, const std::string& workingDirectory = "",
                      const std::vector<std::string>& options = {})
        : scale_(OutputScale(kind)), run_(ExplorerPath(), kExplorerTitle, kind,
               Arguments(options), workingDirectory)
    {
    }

    ProgramOnDisplay& Run() { return run_; }

    // Waits for the window and its first picture, and puts the pointer over it, where an X server
    // without a window manager sends the keys.
    ::testing::AssertionResult Start()
    {
        window_ = run_.WaitForWindow();
        if (window_ == nullptr) {
            return ::testing::AssertionFailure() << "no window appeared\n" << run_.Describe();
        }
        input_ = run_.Display().Input();
        if (::testing::AssertionResult rendered = WaitUntilRendered(); !rendered) {
            return ::testing::AssertionFailure() << "the first picture never finished: "
                                                 << rendered.message();
        }
        Move(kWidth / 2, kHeight / 2);
        // A compositor hands a new keyboard's keymap to the window with its first key, and keys
        // before the window has it are lost: F1, again until the key table shows (or, where the
        // explorer has no font, the keys show in the title), tells when keys arrive. Escape, again
        // until the table is gone, leaves the picture alone.
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        for (int tap = 0; !KeyTableShown() &&
                          window_->Title().value_or("").find("wheel zoom") == std::string::npos;
             ++tap) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return ::testing::AssertionFailure() << "F1 showed no help\n" << run_.Describe();
            }
            if (tap % 25 == 0) {
                Tap("F1");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (int tap = 0; KeyTableShown(); ++tap) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return ::testing::AssertionFailure() << "Escape left the key table\n" << run_.Describe();
            }
            if (tap % 25 == 0) {
                Tap("Escape");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A hides the axes, so that the window is the diagram alone, as --render draws it.
        if (AxesShown()) {
            Tap("a");
        }
        for (int wait = 0; AxesShown(); ++wait) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return ::testing::AssertionFailure() << "A left the axes\n" << run_.Describe();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ::testing::AssertionSuccess();
    }

    // Whether the key table's ground fills a block in its top margin, in the screen's pixels.
    bool KeyTableShown() const
    {
        const std::optional<Picture> shown = window_->ReadPixels();
        const int from = scale_ * (kKeyTableInset + 2);
        const int to = scale_ * (kKeyTableInset + kKeyTableMargin - 2);
        if (!shown || shown->width < to || shown->height < to) {
            return false;
        }
        for (int y = from; y < to; ++y) {
            for (int x = from; x < to; ++x) {
                if (shown->At(x, y) != kKeyTableGround) {
                    return false;
                }
            }
        }
        return true;
    }

    // Whether the axes' frame stands where the user's guide puts it, a pixel left of the diagram,
    // all along the window's middle rows, in the screen's pixels.
    bool AxesShown() const
    {
        const std::optional<Picture> shown = window_->ReadPixels();
        const int x = scale_ * kAxisLeft - 1;
        if (!shown || shown->width <= x || shown->height < 3 * scale_ * kAxisEdge) {
            return false;
        }
        for (int y = shown->height / 3; y < shown->height * 2 / 3; ++y) {
            if (shown->At(x, y) != kAxisInk) {
                return false;
            }
        }
        return true;
    }

    // Positions in the window's pixels.
    void Move(int x, int y)
    {
        const std::optional<WindowArea> area = window_->Area();
        input_->MovePointer((area ? area->x : 0) + x, (area ? area->y : 0) + y);
        input_->Sync();
    }
    void Button(int button, bool pressed)
    {
        input_->Button(button, pressed);
        input_->Sync();
    }
    void Wheel(int notches)
    {
        for (int i = 0; i < std::abs(notches); ++i) {
            input_->WheelNotch(notches > 0);
        }
        input_->Sync();
    }
    void Key(const std::string& name, bool pressed)
    {
        input_->Key(name, pressed);
        input_->Sync();
    }
    void Tap(const std::string& name, const std::string& modifier = "")
    {
        if (!modifier.empty()) {
            Key(modifier, true);
        }
        Key(name, true);
        Key(name, false);
        if (!modifier.empty()) {
            Key(modifier, false);
        }
    }
    void Drag(int button, int x0, int y0, int x1, int y1)
    {
        Move(x0, y0);
        Button(button, true);
        Move((x0 + x1) / 2, (y0 + y1) / 2);
        Move(x1, y1);
        Button(button, false);
    }
    // Below and to the right of the window, on the screen still.
    void ParkPointer()
    {
        const std::optional<WindowArea> area = window_->Area();
        if (area) {
            input_->MovePointer(area->x + area->width + 20, area->y + area->height + 20);
            input_->Sync();
        }
    }
    const ShownWindow& Window() const { return *window_; }
    UserInput& Input() { return *input_; }

    // Waits until the title no longer says "rendering…". The explorer shows one window for its
    // whole run, so a window that went away while the program runs is a failure at once.
    ::testing::AssertionResult WaitUntilRendered()
    {
        const auto deadline = std::chrono::steady_clock::now() + PictureTimeout();
        while (std::chrono::steady_clock::now() < deadline && !run_.Program().HasEnded()) {
            const std::optional<std::string> title = window_->Title();
            if (title && title->find("rendering") == std::string::npos) {
                return ::testing::AssertionSuccess();
            }
            if (!title && !window_->Area() && !run_.Program().HasEnded()) {
                return ::testing::AssertionFailure()
                       << "the window went away while the program runs\n" << run_.Describe();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ::testing::AssertionFailure()
               << (run_.Program().HasEnded() ? "the program ended" : "the title still says rendering")
               << "\n" << run_.Describe();
    }

    // A resize as the user drags the window's edge, waited for until the server has the window at
    // that size, so that input after it reaches the program after the resize.
    ::testing::AssertionResult Resize(int width, int height)
    {
        window_->Resize(width, height);
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        for (;;) {
            const std::optional<WindowArea> area = window_->Area();
            if (area && area->width == width && area->height == height) {
                return ::testing::AssertionSuccess();
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return ::testing::AssertionFailure() << "the window was not resized to " << width
                                                     << "x" << height << "\n" << run_.Describe();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // A click on the desktop beside the window, as a user makes to leave it, waited for until the
    // window has lost the keyboard focus where the display says so.
    void ClickTheDesktop()
    {
        ParkPointer();
        Button(1, true);
        Button(1, false);
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        while (window_->HasFocus().value_or(false) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(window_->HasFocus().value_or(false)) << "the window kept the focus";
    }

    // Waits until the title holds the words; false when the timeout passed first.
    bool WaitForTitle(const std::string& words)
    {
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        while (window_->Title().value_or("").find(words) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Ctrl+C, then the text that the clipboard holds once the window says it copied the view:
    // the first that differs from what the clipboard held before.
    std::string CopiedView()
    {
        const std::string before = run_.Display().Clipboard().value_or("");
        // SDL 2.26 on Wayland offers the selection with the serial of the last key that typed a
        // character or the last button, and with none it offers nothing: x does nothing in the
        // window.
        Tap("x");
        Tap("c", "Control_L");
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        while (std::chrono::steady_clock::now() < deadline &&
               window_->Title().value_or("").find("view copied") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::string copied = before;
        while (copied == before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            copied = run_.Display().Clipboard().value_or(before);
        }
        return copied;
    }

private:
    static std::vector<std::string> Arguments(const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments = {
            "--view", kStartView, "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }

    int scale_;
    ProgramOnDisplay run_;
    const ShownWindow* window_ = nullptr;
    std::unique_ptr<UserInput> input_;
};

// `vantrel-explore --render` of a view text at a size, with no display at all.
Picture HeadlessRender(const std::string& text, int width, int height, std::string& chunk)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vantrel-headless-" + std::to_string(getpid()) + ".png"))
                                 .string();
    LaunchOptions options;
    options.arguments = {"--render", path, "--view", text, "--size",
                         std::to_string(width) + "x" + std::to_string(height)};
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    ChildProcess render(VANTREL_EXPLORER_PATH, options);
    const std::optional<ExitStatus> status = render.Wait(kPictureTimeout);
    if (!status || !status->Exited() || status->Code() != 0) {
        throw std::runtime_error("--render failed: " + render.StandardError());
    }
    Picture picture = ReadPngFile(path, "View", chunk);
    std::filesystem::remove(path);
    return picture;
}

// Once the title says the picture is done, the window shows exactly the headless render of the
// view text at the window's size in the screen's pixels, `scale` of them to a point each way;
// otherwise the failure counts the pixels that differ.
::testing::AssertionResult ShowsTheRenderOf(Explorer& explorer, const std::string& text, int scale = 1)
{
    if (::testing::AssertionResult rendered = explorer.WaitUntilRendered(); !rendered) {
        return ::testing::AssertionFailure() << "the picture never finished: " << rendered.message();
    }
    // A compositor draws the pointer into its output: it waits outside the window meanwhile.
    explorer.ParkPointer();
    PictureDifference difference;
    std::optional<Picture> readback;
    for (int attempt = 0; attempt < kReadbacks; ++attempt) {
        const std::optional<WindowArea> area = explorer.Window().Area();
        readback = explorer.Window().ReadPixels();
        if (area && readback) {
            std::string chunk;
            difference = ComparePictures(
                HeadlessRender(text, scale * area->width, scale * area->height, chunk), *readback);
            if (difference.Equal()) {
                explorer.Move(kWidth / 2, kHeight / 2);
                return ::testing::AssertionSuccess();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the window is not the headless render of " << text << ": " << difference.Describe();
    if (readback) {
        failure << "\nreadback saved as " << SaveReadback(*readback);
    }
    return failure << "\n" << explorer.Run().Describe();
}

struct Interaction {
    const char* name;
    void (*act)(Explorer&);
    // The view that the interaction leads to from the start view, by the view edits.
    CView (*expect)(const CView&);
    // What the title says afterwards, if anything in particular, and what it no longer says
    // once it says that.
    const char* titleSays = nullptr;
    const char* titleLacks = nullptr;
};

void PrintTo(const Interaction& interaction, std::ostream* out)
{
    *out << interaction.name;
}

// NOLINTNEXTLINE(cert-err58-cpp)
const Interaction kInteractions[] = {
    {"WheelUpAtAPixel", [](Explorer& e) { e.Move(100, 80); e.Wheel(1); },
     [](const CView& v) { return ZoomAbout(v, 100, 80, kSixteenthsPerNotch, EZoomAxes::Both).view; }},
    {"ShiftWheelDownZoomsROut",
     [](Explorer& e) { e.Move(300, 50); e.Key("Shift_L", true); e.Wheel(-2); e.Key("Shift_L", false); },
     [](const CView& v) {
         return ZoomAbout(v, 300, 50, -2 * kSixteenthsPerNotch, EZoomAxes::ParameterOnly).view;
     }},
    {"CtrlWheelUpZoomsXIn",
     [](Explorer& e) { e.Move(200, 150); e.Key("Control_L", true); e.Wheel(3); e.Key("Control_L", false); },
     [](const CView& v) {
         return ZoomAbout(v, 200, 150, 3 * kSixteenthsPerNotch, EZoomAxes::StateOnly).view;
     }},
    {"LeftDragPans", [](Explorer& e) { e.Drag(1, 100, 100, 150, 120); },
     [](const CView& v) { return PanByPixels(v, 50, 20).view; }},
    {"RightDragZoomsToTheBox", [](Explorer& e) { e.Drag(3, 50, 40, 250, 180); },
     [](const CView& v) { return ZoomToBox(v, 50, 40, 250, 180).view; }},
    {"ShiftLeftDragZoomsToTheBox",
     [](Explorer& e) { e.Key("Shift_L", true); e.Drag(1, 300, 250, 120, 60); e.Key("Shift_L", false); },
     [](const CView& v) { return ZoomToBox(v, 120, 60, 300, 250).view; }},
    // A click that gives the window the focus starts its gesture too.
    {"LeftDragAfterClickingTheDesktopPans",
     [](Explorer& e) { e.ClickTheDesktop(); e.Drag(1, 100, 100, 150, 120); },
     [](const CView& v) { return PanByPixels(v, 50, 20).view; }},
    {"RightDragAfterClickingTheDesktopZoomsToTheBox",
     [](Explorer& e) { e.ClickTheDesktop(); e.Drag(3, 50, 40, 250, 180); },
     [](const CView& v) { return ZoomToBox(v, 50, 40, 250, 180).view; }},
    {"ArrowsPan", [](Explorer& e) { e.Tap("Right"); e.Tap("Up"); },
     [](const CView& v) { return PanByPixels(PanByPixels(v, -kWidth / 8, 0).view, 0, kHeight / 8).view; }},
    {"ZoomKeyHomeBackAndForward",
     [](Explorer& e) {
         e.Tap("equal");
         e.Tap("Home");
         e.Tap("BackSpace");
         e.Tap("Left", "Alt_L");
         e.Tap("Right", "Alt_L");
     },
     [](const CView& v) {
         return ZoomAbout(v, (kWidth - 1) / 2, (kHeight - 1) / 2, kSixteenthsPerKey, EZoomAxes::Both).view;
     }},
    {"ZoomOutKeyThenHome", [](Explorer& e) { e.Tap("minus"); e.Tap("0"); },
     [](const CView& v) { return Home(v); }},
    {"StyleStepsStatesAndPalette",
     [](Explorer& e) { e.Tap("d"); e.Tap("bracketright"); e.Tap("comma"); e.Tap("p"); },
     [](const CView& v) { return NextPalette(StatesScaled(StepsScaled(OtherStyle(v), true), false)); }},
    {"ResizeKeepsTheRanges", [](Explorer& e) { e.Window().Resize(320, 240); },
     [](const CView& v) { return Resized(v, 320, 240).view; }},
    {"ResizingOneSideKeepsTheRanges", [](Explorer& e) { e.Window().Resize(kWidth, 240); },
     [](const CView& v) {
         CView sized = v;
         sized.height = 240;
         return sized;
     }},
    // Notches over several frames and a drag with frames of its own are two steps of the history:
    // Backspace returns to where the drag started.
    {"AGestureIsOneStepOfTheHistory",
     [](Explorer& e) {
         e.Move(100, 80);
         for (int notch = 0; notch < 3; ++notch) {
             e.Wheel(1);
             std::this_thread::sleep_for(std::chrono::milliseconds(60));
         }
         e.Move(200, 150);
         e.Button(1, true);
         for (int step = 1; step <= 4; ++step) {
             e.Move(200 + 10 * step, 150);
             std::this_thread::sleep_for(std::chrono::milliseconds(60));
         }
         e.Button(1, false);
         e.Tap("BackSpace");
     },
     [](const CView& v) { return ZoomAbout(v, 100, 80, 3 * kSixteenthsPerNotch, EZoomAxes::Both).view; }},
    {"PasteOpensTheView",
     [](Explorer& e) { e.Run().Display().SetClipboard("r=3.6:3.7&x=0.4:0.6&n=500"); e.Tap("v", "Control_L"); },
     [](const CView&) { return ViewOf("r=3.6:3.7&x=0.4:0.6&n=500"); }},
    // The page's "Copy link" gives the whole address: its fragment is the view.
    {"PastingALinkOpensItsFragment",
     [](Explorer& e) {
         e.Run().Display().SetClipboard("http://127.0.0.1:8731/explore.html#r=3.6:3.7&x=0.4:0.6&n=500");
         e.Tap("v", "Control_L");
     },
     [](const CView&) { return ViewOf("r=3.6:3.7&x=0.4:0.6&n=500"); }},
    // A good paste after a bad one ends the bad one's message.
    {"AGoodPasteEndsTheMessageOfABadOne",
     [](Explorer& e) {
         e.Run().Display().SetClipboard("r=5:6");
         e.Tap("v", "Control_L");
         EXPECT_TRUE(e.WaitForTitle("the clipboard holds no view")) << e.Run().Describe();
         e.Run().Display().SetClipboard("r=3.6:3.7&x=0.4:0.6&n=500");
         e.Tap("v", "Control_L");
     },
     [](const CView&) { return ViewOf("r=3.6:3.7&x=0.4:0.6&n=500"); }, "N 500 ", "holds no view"},
    // Nothing lands near x = 0.4993 at r = 3.15, whose cycle is at 0.53 and 0.78: the finished
    // picture is black, and the title says why and which key raises M.
    {"AnEmptyPictureSaysSo",
     [](Explorer& e) { e.Run().Display().SetClipboard("r=3.1506:3.1507&x=0.4993:0.4994"); e.Tap("v", "Control_L"); },
     [](const CView&) { return ViewOf("r=3.1506:3.1507&x=0.4993:0.4994"); },
     "no plotted state lands in the view: . raises M"},
    {"PastingABadTextChangesNothing",
     [](Explorer& e) { e.Run().Display().SetClipboard("r=5:6"); e.Tap("v", "Control_L"); },
     [](const CView& v) { return v; }, "the clipboard holds no view: r: 5 is outside"},
    // A terminal's escape sequence and control characters reach the title as visible escapes.
    {"PastingControlCharactersShowsThemEscaped",
     [](Explorer& e) { e.Run().Display().SetClipboard("r=\x1b]0;owned\x07" "3:4\x7f"); e.Tap("v", "Control_L"); },
     [](const CView& v) { return v; },
     "the clipboard holds no view: r: \"\\x1b]0;owned\\x073\" is not a decimal number"},
};

class ExplorerInteraction
    : public ::testing::TestWithParam<std::tuple<DisplayKind, Interaction>> {};

TEST_P(ExplorerInteraction, LeadsToThePredictedViewAndItsExactPicture)
{
    const auto& [kind, interaction] = GetParam();
    Explorer explorer(kind);
    ASSERT_TRUE(explorer.Start());

    interaction.act(explorer);
    // The view is rendered at the window's drawable size, in the screen's pixels.
    const int scale = OutputScale(kind);
    const std::string expected =
        ViewText(interaction.expect(ViewOf(kStartView, scale * kWidth, scale * kHeight)));
    if (interaction.titleSays != nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        std::string title;
        while (title.find(interaction.titleSays) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            title = explorer.Window().Title().value_or("");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_NE(title.find(interaction.titleSays), std::string::npos) << title;
        if (interaction.titleLacks != nullptr) {
            EXPECT_EQ(title.find(interaction.titleLacks), std::string::npos) << title;
        }
    }
    ASSERT_EQ(explorer.CopiedView(), expected) << explorer.Run().Describe();
    EXPECT_TRUE(ShowsTheRenderOf(explorer, expected, scale));

    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

std::string DisplayAndCaseName(const ::testing::TestParamInfo<std::tuple<DisplayKind, Interaction>>& info)
{
    return std::string(NameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(On, ExplorerInteraction,
                         ::testing::Combine(::testing::Values(DisplayKind::kX11Openbox, DisplayKind::kWayland),
                                            ::testing::ValuesIn(kInteractions)),
                         DisplayAndCaseName);

// On a screen of scale 2 the window, opened at --size in points, has twice as many pixels each
// way: it keeps the ranges it was opened with, and the pointer's place in points is the pixel
// under it, twice as far from the corner.
// NOLINTNEXTLINE(cert-err58-cpp)
const Interaction kScale2Interactions[] = {
    {"OpensAtTheGivenRanges", [](Explorer&) {}, [](const CView& v) { return v; }},
    {"WheelUpAtAPixel", [](Explorer& e) { e.Move(100, 80); e.Wheel(1); },
     [](const CView& v) { return ZoomAbout(v, 200, 160, kSixteenthsPerNotch, EZoomAxes::Both).view; }},
    {"RightDragZoomsToTheBox", [](Explorer& e) { e.Drag(3, 50, 40, 250, 180); },
     [](const CView& v) { return ZoomToBox(v, 100, 80, 500, 360).view; }},
    {"ResizeKeepsTheRanges", [](Explorer& e) { e.Window().Resize(320, 240); },
     [](const CView& v) { return Resized(v, 640, 480).view; }},
};

INSTANTIATE_TEST_SUITE_P(OnHighDensity, ExplorerInteraction,
                         ::testing::Combine(::testing::Values(DisplayKind::kWaylandScale2),
                                            ::testing::ValuesIn(kScale2Interactions)),
                         DisplayAndCaseName);

class ExplorerWindow : public ::testing::TestWithParam<DisplayKind> {};
class ExplorerWindowKeyTable : public ::testing::TestWithParam<DisplayKind> {};

// Whether the window manager, when the program runs under one, has framed only the one window
// that the test sees: a program that shows a window and then another in its place has a window
// flash on the desktop, and whoever kept the first one sees it vanish.
::testing::AssertionResult ShowsOneWindow(Explorer& explorer)
{
    auto* display = dynamic_cast<XvfbDisplay*>(&explorer.Run().Display());
    const auto* window = dynamic_cast<const XWindow*>(&explorer.Window());
    if (display == nullptr || window == nullptr) {
        return ::testing::AssertionSuccess();
    }
    const std::vector<XWindowId> managed = display->ManagedWindows();
    if (managed.size() == 1 && managed.front() == window->Id()) {
        return ::testing::AssertionSuccess();
    }
    const auto hex = [](XWindowId id) {
        std::ostringstream text;
        text << std::hex << std::showbase << id;
        return text.str();
    };
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the window manager framed";
    for (const XWindowId id : managed) {
        failure << " " << hex(id);
    }
    return failure << "; the window found is " << hex(window->Id());
}

// The title says the view in the characters it is written in, as the window manager or the
// compositor shows it: the dashes, ellipses, dots and times signs are UTF-8 and named so. The
// program shows one window, from the start to the end, and keeps it when the picture is resized.
TEST_P(ExplorerWindow, ShowsOneWindowTitledWithTheView)
{
    Explorer explorer(GetParam());
    ASSERT_TRUE(explorer.Start());
    const std::string title = explorer.Window().Title().value_or("");
    EXPECT_EQ(title.rfind("Vantrel Explorer — r 3.4 … 3.9 · x 0.2 … 0.9 · ×", 0), 0u) << title;

    EXPECT_TRUE(ShowsOneWindow(explorer));
    ASSERT_TRUE(explorer.Resize(320, 240));
    ASSERT_TRUE(explorer.WaitUntilRendered());
    EXPECT_TRUE(ShowsOneWindow(explorer));

    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// An empty folder of the test's own for the explorer to save into.
std::filesystem::path EmptyFolder(const std::string& name, DisplayKind kind)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         (name + "-" + std::to_string(getpid()) + "-" + NameOf(kind));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The pictures in the folder that the explorer has written whole: it renames each over the empty
// file that holds its name.
std::vector<std::filesystem::path> SavedPictures(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png" && entry.file_size() > 0) {
            saved.push_back(entry.path());
        }
    }
    return saved;
}

// S saves the picture at the window's size where the explorer runs, under a name that says the
// view and that a second save does not take over.
TEST_P(ExplorerWindow, SSavesTheHeadlessRenderWithTheViewInItsText)
{
    const std::filesystem::path folder = EmptyFolder("vantrel-save", GetParam());
    Explorer explorer(GetParam(), folder.string());
    ASSERT_TRUE(explorer.Start());

    // A twice draws the picture again at the window's size, and each S pressed while it is drawn
    // asks for a file of its own.
    explorer.Tap("a");
    explorer.Tap("a");
    explorer.Tap("s");
    explorer.Tap("s");
    std::vector<std::filesystem::path> saved;
    const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        saved = SavedPictures(folder);
        if (saved.size() == 2) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(saved.size(), 2u) << explorer.Run().Describe();
    std::string expectedChunk;
    const Picture expected = HeadlessRender(kStartView, kWidth, kHeight, expectedChunk);
    for (const std::filesystem::path& path : saved) {
        EXPECT_EQ(path.filename().string().rfind("vantrel-explore-r3.4-3.9-x0.2-0.9-points", 0), 0u)
            << path;
        std::string chunk;
        const PictureDifference difference = ComparePictures(expected, ReadPngFile(path.string(), "View", chunk));
        EXPECT_TRUE(difference.Equal()) << path << ": " << difference.Describe();
        EXPECT_EQ(chunk, expectedChunk);
        EXPECT_EQ(chunk, ViewText(ViewOf(kStartView)));
    }
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
    std::filesystem::remove_all(folder);
}

// The period of each column of a points-like view with one sample a column, from MPFR's orbit
// of its parameter: the cycle as Brent's search every 512 steps finds it within the orbit's
// steps, or 0 for none.
std::vector<long> MpfrPeriods(const MpfrViewInputs& inputs)
{
    const CMpfrView reference(inputs);
    const long steps = inputs.steps + inputs.states - 1;
    std::vector<long> periods;
    for (int column = 0; column < inputs.width; ++column) {
        const MpfrCycle cycle = MpfrOrbitCycle(reference.SampleParameter(column), steps, -40);
        periods.push_back(cycle.length > 0 && BrentFoundAt(cycle, 512) <= steps ? cycle.period
                                                                                : 0);
    }
    return periods;
}

// The period style's colours as docs/explorer.md gives them, as 0xAARRGGBB words.
std::uint32_t DocumentedPeriodColour(long period)
{
    static const std::uint32_t kRamp[] = {0xFFFFEDA0, 0xFFFED976, 0xFFFEB24C, 0xFFFD8D3C,
                                          0xFFFC4E2A, 0xFFE31A1C, 0xFFBD0026, 0xFF800026};
    static const std::uint32_t kOthers[] = {0xFF1F77B4, 0xFF2CA02C, 0xFF9467BD, 0xFF17BECF,
                                            0xFFBCBD22, 0xFFE377C2, 0xFF8C564B, 0xFFAEC7E8,
                                            0xFF98DF8A, 0xFFC5B0D5};
    if (period == 0) {
        return 0xFF808080;
    }
    int powers = 0;
    for (long power = 1; power <= period; power *= 2) {
        if (power == period) {
            return kRamp[std::min(powers, 7)];
        }
        ++powers;
    }
    // The n-th period that is not a power of two, n from 1, has entry (n - 1) mod 10.
    return kOthers[(period - powers - 1) % 10];
}

// The period style's picture: every pixel a state lands on, by MPFR's counts, in the documented
// colour of its column's period by MPFR's orbit; the others black.
TEST(ExplorerPeriodStyle, TheRenderIsMpfrsOrbitsInTheDocumentedColours)
{
    const MpfrViewInputs inputs{"2.9", "4", "0", "1", 160, 90, 3000, 150, 1};
    std::string chunk;
    const Picture picture =
        HeadlessRender("r=2.9:4&style=period&n=3000", inputs.width, inputs.height, chunk);
    const std::vector<std::uint32_t> counts = CMpfrView(inputs).Counts(4);
    const std::vector<long> periods = MpfrPeriods(inputs);
    Picture expected{inputs.width, inputs.height, {}};
    for (int row = 0; row < inputs.height; ++row) {
        for (int column = 0; column < inputs.width; ++column) {
            expected.pixels.push_back(
                counts[static_cast<std::size_t>(row) * inputs.width + column] != 0
                    ? DocumentedPeriodColour(periods[static_cast<std::size_t>(column)])
                    : 0xFF000000);
        }
    }
    const PictureDifference difference = ComparePictures(expected, picture);
    EXPECT_TRUE(difference.Equal()) << difference.Describe();
    // Columns of several periods, powers of two and others, and chaotic ones.
    const std::set<long> seen(periods.begin(), periods.end());
    EXPECT_TRUE(seen.count(0) && seen.count(2) && seen.count(4) && seen.count(3)) << seen.size();
}

// D goes from points to density to period; the window then shows the period style's headless
// render, and its title says the period of the column under the pointer, as MPFR's orbit has it.
TEST_P(ExplorerWindow, DReachesThePeriodStyleAndTheTitleSaysThePeriodUnderThePointer)
{
    Explorer explorer(GetParam());
    ASSERT_TRUE(explorer.Start());
    explorer.Tap("d");
    explorer.Tap("d");
    const std::string text = std::string(kStartView) + "&style=period";
    EXPECT_TRUE(ShowsTheRenderOf(explorer, text));
    const std::vector<long> periods =
        MpfrPeriods({"3.4", "3.9", "0.2", "0.9", kWidth, kHeight, 10000, 150, 1});
    for (const int column : {20, 150, 330, 390}) {
        explorer.Move(column, kHeight / 2);
        const long period = periods[static_cast<std::size_t>(column)];
        const std::string said = period > 0 ? "period " + std::to_string(period) : "no cycle";
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        std::string title;
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            title = explorer.Window().Title().value_or("");
            // The readout is one part of the title, between separators or at its end.
            const std::string separator = " · ";
            const std::size_t at = title.find(separator + said);
            const std::size_t after = at + separator.size() + said.size();
            if (at != std::string::npos &&
                (after == title.size() ||
                 title.compare(after, separator.size(), separator) == 0)) {
                shown = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        EXPECT_TRUE(shown) << "column " << column << " should say " << said << ": " << title;
    }
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// Ctrl+Shift+C over a column copies the text of `vantrel-explore --orbit` for that column's r, as
// MPFR computes the column's parameter, under the view's steps and states.
TEST_P(ExplorerWindow, CtrlShiftCCopiesTheOrbitOfTheColumnUnderThePointer)
{
    // FIXME: under Wine, on openbox, the second copy once left the first column's orbit on the
    // clipboard (column 20's for column 330), in one of five full runs: the move and the keys
    // right after it seem to reach the program out of order there, and that is not understood
    // yet. Held on the native builds until it is.
    if (std::getenv("VANTREL_E2E_EXPLORER") != nullptr) {
        GTEST_SKIP() << "Ctrl+Shift+C right after a move under Wine";
    }
    Explorer explorer(GetParam());
    ASSERT_TRUE(explorer.Start());
    const CMpfrView mpfr({"3.4", "3.9", "0.2", "0.9", kWidth, kHeight, 10000, 150, 1}, 64);
    for (const int column : {20, 330}) {
        SCOPED_TRACE("column " + std::to_string(column));
        LaunchOptions options;
        options.arguments = {"--orbit", MpfrDecimalOf(mpfr.SampleParameter(column)), "--view",
                             kStartView};
        ChildProcess orbit(VANTREL_EXPLORER_PATH, options);
        const std::optional<ExitStatus> status = orbit.Wait(kPictureTimeout);
        ASSERT_TRUE(status && status->Exited() && status->Code() == 0) << orbit.StandardError();
        const std::string expected = orbit.StandardOutput();

        explorer.Move(column, kHeight / 2);
        const std::string before = explorer.Run().Display().Clipboard().value_or("");
        // A key that types a character first, for SDL's offer of the selection on Wayland.
        explorer.Tap("x");
        explorer.Key("Control_L", true);
        explorer.Key("Shift_L", true);
        explorer.Tap("c");
        explorer.Key("Shift_L", false);
        explorer.Key("Control_L", false);
        EXPECT_TRUE(explorer.WaitForTitle("orbit of r = ")) << explorer.Run().Describe();
        // A read while the clipboard changes hands may find the old text or a part of one: the
        // new text is waited for, and the last text read shows what the window copied instead.
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        std::string copied = before;
        while (copied != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            copied = explorer.Run().Display().Clipboard().value_or(before);
        }
        EXPECT_EQ(copied, expected);
    }
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// S while a slow picture renders, then a notch before it is finished, S again on the notch's
// slow view and an arrow before that one is finished: each picture saved is the one of the view
// S was pressed on, as --render draws it, and the arrow's view is not saved.
TEST_P(ExplorerWindow, SDuringARenderSavesTheViewItWasPressedOn)
{
    const std::filesystem::path folder = EmptyFolder("vantrel-pending-save", GetParam());
    Explorer explorer(GetParam(), folder.string());
    ASSERT_TRUE(explorer.Start());

    // Seconds of work on any machine, so that each S and the move after it come while it renders.
    const std::string slow = "r=3.4:3.9&x=0.2:0.9&n=30000000";
    explorer.Run().Display().SetClipboard(slow);
    explorer.Tap("v", "Control_L");
    ASSERT_TRUE(explorer.WaitForTitle("N 30000000 ")) << explorer.Run().Describe();
    explorer.Tap("s");
    ASSERT_TRUE(explorer.WaitForTitle("the picture is saved when it is finished"))
        << explorer.Run().Describe();
    explorer.Move(100, 80);
    explorer.Wheel(1);
    const std::string zoomed = explorer.CopiedView();
    ASSERT_NE(zoomed, ViewText(ViewOf(slow)));
    explorer.Tap("s");
    ASSERT_TRUE(explorer.WaitForTitle("the picture is saved when it is finished"))
        << explorer.Run().Describe();
    explorer.Tap("Right");

    // The two files, each named when its picture is written whole.
    const auto deadline = std::chrono::steady_clock::now() + 2 * PictureTimeout();
    std::map<std::string, std::filesystem::path> saved;
    while (std::chrono::steady_clock::now() < deadline && !explorer.Run().Program().HasEnded()) {
        saved.clear();
        for (const std::filesystem::path& path : SavedPictures(folder)) {
            std::string chunk;
            ReadPngFile(path.string(), "View", chunk);
            saved[chunk] = path;
        }
        if (saved.size() >= 2 &&
            explorer.Window().Title().value_or("").find("saved vantrel-explore") != std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<std::string> views;
    views.reserve(saved.size());
    for (const auto& [view, path] : saved) {
        views.push_back(view);
    }
    std::vector<std::string> expectedViews = {ViewText(ViewOf(slow)), zoomed};
    std::sort(expectedViews.begin(), expectedViews.end());
    ASSERT_EQ(views, expectedViews) << explorer.Run().Describe();
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2);
    for (const auto& [view, path] : saved) {
        std::string expectedChunk;
        const Picture expected = HeadlessRender(view, kWidth, kHeight, expectedChunk);
        std::string chunk;
        const PictureDifference difference = ComparePictures(expected, ReadPngFile(path.string(), "View", chunk));
        EXPECT_TRUE(difference.Equal()) << path << ": " << difference.Describe();
        EXPECT_EQ(chunk, expectedChunk);
    }
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
    std::filesystem::remove_all(folder);
}

// The resident memory of a process in bytes, from /proc.
long ResidentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6)) * 1024;
        }
    }
    return -1;
}

// A thousand notches each way over a second, interleaved, with `net` more one way: a frame takes
// many of them at once, and the view is the zoom of their sum.
void Flood(Explorer& explorer, int net)
{
    constexpr int kBatches = 20;
    constexpr int kPairsPerBatch = 50;
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int pair = 0; pair < kPairsPerBatch; ++pair) {
            explorer.Input().WheelNotch(true);
            explorer.Input().WheelNotch(false);
        }
        explorer.Input().Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    explorer.Wheel(net);
}

TEST_P(ExplorerWindow, AFloodOfWheelTurnsAddsUpWithFlatMemory)
{
    Explorer explorer(GetParam());
    ASSERT_TRUE(explorer.Start());
    const pid_t pid = explorer.Run().Program().Pid();
    const long before = ResidentBytes(pid);
    const CView start = ViewOf(kStartView);

    explorer.Move(150, 100);
    Flood(explorer, 3);
    const std::string zoomed = ViewText(ZoomAbout(start, 150, 100, 3 * kSixteenthsPerNotch, EZoomAxes::Both).view);
    ASSERT_EQ(explorer.CopiedView(), zoomed) << explorer.Run().Describe();
    ASSERT_TRUE(explorer.WaitUntilRendered());
    const long afterOne = ResidentBytes(pid);

    // The turns of one place are one gesture: three notches back give the start view exactly.
    Flood(explorer, -3);
    ASSERT_EQ(explorer.CopiedView(), ViewText(start)) << explorer.Run().Describe();
    EXPECT_TRUE(ShowsTheRenderOf(explorer, ViewText(start)));
    const long afterTwo = ResidentBytes(pid);

    // Flat: the second flood's four thousand events add nothing that the first did not.
    constexpr long kMiB = 1L << 20;
    EXPECT_LT(afterOne - before, 64 * kMiB) << before << " " << afterOne;
    EXPECT_LT(afterTwo - afterOne, 8 * kMiB) << afterOne << " " << afterTwo;

    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// A render that takes more than a moment says in the title how far it has come and how long it
// has left, and the window still ends at once.
TEST_P(ExplorerWindow, ALongRenderSaysHowFarItHasComeInTheTitle)
{
    Explorer explorer(GetParam());
    ASSERT_TRUE(explorer.Start());
    explorer.Run().Display().SetClipboard("r=3.6:4&n=100000000");
    explorer.Tap("v", "Control_L");
    const std::regex progress(" · rendering [0-9]+ % · about [0-9]+ (s|min [0-9]+ s|min|h [0-9]+ min) left");
    const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
    std::string title;
    while (!std::regex_search(title, progress) && std::chrono::steady_clock::now() < deadline) {
        title = explorer.Window().Title().value_or("");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(std::regex_search(title, progress)) << title << "\n" << explorer.Run().Describe();
    EXPECT_NE(title.find("N 100000000"), std::string::npos) << title;
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

INSTANTIATE_TEST_SUITE_P(On, ExplorerWindow, ::testing::Values(DisplayKind::kX11Openbox, DisplayKind::kWayland),
                         [](const ::testing::TestParamInfo<DisplayKind>& info) {
                             return std::string(NameOf(info.param));
                         });

// Two processors of those this process may run on, for itself and every process it starts from
// now on, taken back on destruction; busy threads keep both processors full meanwhile, as other
// work does on a loaded machine with few cores.
class TwoBusyProcessors {
public:
    TwoBusyProcessors()
    {
        sched_getaffinity(0, sizeof allowed_, &allowed_);
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
            if (CPU_ISSET(cpu, &allowed_)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        }
        sched_setaffinity(0, sizeof two, &two);
        constexpr int kBusyThreads = 3;
        for (int i = 0; i < kBusyThreads; ++i) {
            busy_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~TwoBusyProcessors()
    {
        stop_ = true;
        for (std::thread& thread : busy_) {
            thread.join();
        }
        sched_setaffinity(0, sizeof allowed_, &allowed_);
    }
    TwoBusyProcessors(const TwoBusyProcessors&) = delete;
    TwoBusyProcessors& operator=(const TwoBusyProcessors&) = delete;

private:
    cpu_set_t allowed_{};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> busy_;
};

// Under load on two processors, the explorer is started again and again, and in each run its
// renders are restarted before they finish, at two sizes: every first picture finishes, the window
// that appeared first is the one that stays, and the view is the one the edits lead to, each read
// at the size it was made at though the window is resized again at once after them. Rounds
// begin until kStressRounds have run or kStressBudget has passed, so the test's time is bounded
// whatever the machine; the last round's picture is checked pixel for pixel.
constexpr int kStressRounds = 12;
constexpr std::chrono::seconds kStressBudget(150);

TEST(ExplorerStress, RestartedRendersOnTwoBusyProcessorsAllFinishInTheOneWindow)
{
    const TwoBusyProcessors load;
    const CView start = ViewOf(kStartView);
    const CView small = Resized(start, 320, 240).view;
    const CView zoomed = ZoomAbout(
        ZoomAbout(ZoomAbout(small, 159, 119, kSixteenthsPerKey, EZoomAxes::Both).view, 100, 80,
                  kSixteenthsPerNotch, EZoomAxes::Both)
            .view,
        159, 119, -kSixteenthsPerKey, EZoomAxes::Both)
                             .view;
    const std::string expected =
        ViewText(PanByPixels(Resized(zoomed, kWidth, kHeight).view, -kWidth / 8, 0).view);
    const auto end = std::chrono::steady_clock::now() + kStressBudget;
    int rounds = 0;
    while (rounds < kStressRounds && (rounds == 0 || std::chrono::steady_clock::now() < end)) {
        ++rounds;
        SCOPED_TRACE("round " + std::to_string(rounds));
        Explorer explorer(DisplayKind::kX11Openbox);
        ASSERT_TRUE(explorer.Start());

        ASSERT_TRUE(explorer.Resize(320, 240));
        explorer.Tap("equal");
        explorer.Move(100, 80);
        explorer.Wheel(1);
        explorer.Tap("minus");
        ASSERT_TRUE(explorer.Resize(kWidth, kHeight));
        explorer.Tap("Right");
        ASSERT_TRUE(explorer.WaitUntilRendered());
        ASSERT_EQ(explorer.CopiedView(), expected) << explorer.Run().Describe();
        EXPECT_TRUE(ShowsOneWindow(explorer));
        if (rounds == kStressRounds || std::chrono::steady_clock::now() >= end) {
            EXPECT_TRUE(ShowsTheRenderOf(explorer, expected));
        }

        explorer.Tap("q", "Control_L");
        ASSERT_TRUE(EndsCleanly(explorer.Run()));
    }
    RecordProperty("rounds", rounds);
}

// Where the key table lies in a readback: the rectangle of its ground from the inset corner, as
// far as its top margin's row and its left margin's column go.
WindowArea KeyTableArea(const Picture& shown, int scale)
{
    WindowArea area;
    area.x = area.y = scale * kKeyTableInset;
    int right = area.x;
    while (right < shown.width && shown.At(right, area.y) == kKeyTableGround) {
        ++right;
    }
    int bottom = area.y;
    while (bottom < shown.height && shown.At(area.x, bottom) == kKeyTableGround) {
        ++bottom;
    }
    area.width = right - area.x;
    area.height = bottom - area.y;
    return area;
}

// F1 lays the key table over the picture and leaves every other pixel as it was; Escape, or F1
// again, takes it away and the picture is whole again.
TEST_P(ExplorerWindowKeyTable, F1ShowsItOverThePictureAndEscapeOrF1HidesIt)
{
    const DisplayKind kind = GetParam();
    const int scale = OutputScale(kind);
    Explorer explorer(kind);
    ASSERT_TRUE(explorer.Start());
    ASSERT_TRUE(ShowsTheRenderOf(explorer, kStartView, scale));
    std::string chunk;
    const Picture picture = HeadlessRender(kStartView, scale * kWidth, scale * kHeight, chunk);

    // Keys go to the window, which has the focus, with the pointer at a corner that the table
    // leaves free, as a compositor sends them where the pointer is. The pointer then waits
    // outside for the readback.
    const auto tableShown = [&explorer] {
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        while (!explorer.KeyTableShown() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return explorer.KeyTableShown();
    };
    explorer.Move(kWidth - 4, kHeight - 4);
    explorer.Tap("F1");
    explorer.ParkPointer();
    ASSERT_TRUE(tableShown()) << explorer.Run().Describe();
    const std::optional<Picture> shown = explorer.Window().ReadPixels();
    ASSERT_TRUE(shown);
    const WindowArea table = KeyTableArea(*shown, scale);
    EXPECT_GT(table.width, 10 * scale * kKeyTableMargin) << SaveReadback(*shown);
    ASSERT_LE(table.x + table.width, shown->width);
    ASSERT_LE(table.y + table.height, shown->height);

    long outsideChanged = 0;
    long insideChanged = 0;
    int brightest = 0;
    // The runs of rows of the table's text area that hold ink: each is one line of the table.
    int lines = 0;
    bool lastRowInked = false;
    for (int y = 0; y < shown->height; ++y) {
        bool rowInked = false;
        for (int x = 0; x < shown->width; ++x) {
            const std::uint32_t word = shown->At(x, y);
            const bool inside = x >= table.x && x < table.x + table.width && y >= table.y &&
                                y < table.y + table.height;
            if (!inside) {
                outsideChanged += word != picture.At(x, y) ? 1 : 0;
                continue;
            }
            insideChanged += word != picture.At(x, y) ? 1 : 0;
            const int red = static_cast<int>(word >> 16 & 0xFF);
            EXPECT_TRUE(red == static_cast<int>(word >> 8 & 0xFF) && red == static_cast<int>(word & 0xFF))
                << "the table's pixel at " << x << ", " << y << " is not grey";
            const int margin = scale * kKeyTableMargin;
            const bool inMargin = x < table.x + margin || x >= table.x + table.width - margin ||
                                  y < table.y + margin || y >= table.y + table.height - margin;
            if (inMargin) {
                EXPECT_EQ(word, kKeyTableGround) << "at " << x << ", " << y;
            } else if (word != kKeyTableGround) {
                rowInked = true;
                brightest = std::max(brightest, red);
            }
        }
        lines += rowInked && !lastRowInked ? 1 : 0;
        lastRowInked = rowInked;
    }
    EXPECT_EQ(outsideChanged, 0) << SaveReadback(*shown);
    EXPECT_GT(insideChanged, table.width * table.height / 2);
    EXPECT_GT(brightest, 200);
    // The panel is its lines' pitch and its margins tall, at the screen's density, its lines in
    // as many columns as the window's height needs.
    EXPECT_GE(lines, 5);
    EXPECT_LE(table.y + table.height, shown->height - scale * kKeyTableInset);
    EXPECT_EQ(table.height, scale * (kKeyTableMargin * 2 + kKeyTablePitch * lines));

    const auto pictureWhole = [&explorer, &picture] {
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        std::optional<Picture> now;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            now = explorer.Window().ReadPixels();
        } while ((!now || !ComparePictures(picture, *now).Equal()) &&
                 std::chrono::steady_clock::now() < deadline);
        return now && ComparePictures(picture, *now).Equal();
    };
    for (const char* hide : {"Escape", "F1"}) {
        SCOPED_TRACE(hide);
        explorer.Move(kWidth - 4, kHeight - 4);
        explorer.Tap(hide);
        explorer.ParkPointer();
        EXPECT_TRUE(pictureWhole()) << explorer.Run().Describe();
        explorer.Move(kWidth - 4, kHeight - 4);
        explorer.Tap("F1");
        explorer.ParkPointer();
        ASSERT_TRUE(tableShown()) << explorer.Run().Describe();
    }
    explorer.Move(kWidth - 4, kHeight - 4);
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

INSTANTIATE_TEST_SUITE_P(On, ExplorerWindowKeyTable,
                         ::testing::Values(DisplayKind::kX11Openbox, DisplayKind::kWayland,
                                           DisplayKind::kWaylandScale2),
                         [](const ::testing::TestParamInfo<DisplayKind>& info) {
                             return std::string(NameOf(info.param));
                         });

struct Ending {
    const char* name;
    void (*end)(Explorer&);
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

// NOLINTNEXTLINE(cert-err58-cpp)
const Ending kEndings[] = {
    {"CloseButton", [](Explorer& e) { e.Window().RequestClose(); }},
    {"CtrlQ", [](Explorer& e) { e.Tap("q", "Control_L"); }},
    {"CtrlCInTheTerminal", [](Explorer& e) { e.Run().Program().SignalGroup(SIGINT); }},
    {"Sigterm", [](Explorer& e) { e.Run().Program().Signal(SIGTERM); }},
};

class ExplorerEnding : public ::testing::TestWithParam<std::tuple<DisplayKind, Ending>> {};

TEST_P(ExplorerEnding, EndsWithStatusZeroAndNothingOnStandardOutput)
{
    const auto& [kind, ending] = GetParam();
    Explorer explorer(kind);
    ASSERT_TRUE(explorer.Start());
    ending.end(explorer);
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

INSTANTIATE_TEST_SUITE_P(On, ExplorerEnding,
                         ::testing::Combine(::testing::Values(DisplayKind::kX11Openbox, DisplayKind::kWayland),
                                            ::testing::ValuesIn(kEndings)),
                         [](const ::testing::TestParamInfo<std::tuple<DisplayKind, Ending>>& info) {
                             return std::string(NameOf(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Without a display the window fails as the program's does, on the same line.
TEST(ExplorerNoDisplay, PrintsTheProgramsErrorLineAndExitsWithStatusOne)
{
    Explorer explorer(DisplayKind::kNone);
    const std::optional<ExitStatus> status = explorer.Run().Program().Wait(kExitTimeout);
    ASSERT_TRUE(status) << explorer.Run().Describe();
    EXPECT_TRUE(status->Exited() && status->Code() == 1) << explorer.Run().Describe();
    EXPECT_EQ(explorer.Run().Program().StandardOutput(),
              "Error in CSDL::Init : no display found (neither DISPLAY nor WAYLAND_DISPLAY names one "
              "that can be opened)\n");
}

}  // namespace

namespace {

// The start view at a size, evaluated by MPFR.
MpfrViewInputs StartViewInputs(int width, int height)
{
    MpfrViewInputs inputs;
    inputs.r0 = "3.4";
    inputs.r1 = "3.9";
    inputs.x0 = "0.2";
    inputs.x1 = "0.9";
    inputs.width = width;
    inputs.height = height;
    inputs.steps = 10000;
    inputs.states = 150;
    inputs.samples = 1;
    return inputs;
}

bool Below(const ExtendedBits& a, const ExtendedBits& b)
{
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

// The column of a view whose sample interval holds r, by MPFR's samples.
int MpfrColumnOf(const CMpfrView& view, int width, const ExtendedBits& r)
{
    int column = 0;
    while (column + 1 < width && !Below(r, view.SampleParameter(column + 1))) {
        ++column;
    }
    return column;
}

// The later of two readbacks in a row, 200 ms apart, that are alike, with agreed set; the last
// readback, and agreed false, when none were within kReadbacks.
std::optional<Picture> AgreedReadback(Explorer& explorer, bool& agreed)
{
    agreed = false;
    std::optional<Picture> last;
    for (int attempt = 0; attempt < kReadbacks; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::optional<Picture> now = explorer.Window().ReadPixels();
        if (now && last && now->pixels == last->pixels) {
            agreed = true;
            return now;
        }
        last = std::move(now);
    }
    return last;
}

// The readback once it has settled: two in a row alike, the pointer parked outside.
std::optional<Picture> SettledReadback(Explorer& explorer)
{
    explorer.ParkPointer();
    bool agreed = false;
    return AgreedReadback(explorer, agreed);
}

// Whether the part of shown from (left, top) is the picture, but for the pixels of column
// `except` of it, which all differ; the failure says how many differ where.
::testing::AssertionResult HoldsAt(const Picture& shown, int left, int top, const Picture& picture,
                                   int except = -1)
{
    if (left + picture.width > shown.width || top + picture.height > shown.height) {
        return ::testing::AssertionFailure() << "the picture does not fit in the readback";
    }
    long differ = 0;
    long sameInExcept = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool same = shown.At(left + x, top + y) == picture.At(x, y);
            if (x == except) {
                sameInExcept += same ? 1 : 0;
            } else {
                differ += same ? 0 : 1;
            }
        }
    }
    if (differ != 0 || sameInExcept != 0) {
        return ::testing::AssertionFailure() << differ << " pixels differ outside column " << except
                                             << ", " << sameInExcept << " are the same in it; readback saved as "
                                             << SaveReadback(shown);
    }
    return ::testing::AssertionSuccess();
}

// Waits until done() holds, asking again every 20 ms; false when the timeout passed first.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Whether the window's readback, at its full size, has the panel's bright ink, the plotted states
// of its orbit, somewhere right of column x0 and below row y0.
bool OrbitInkFrom(Explorer& explorer, int width, int height, int x0, int y0)
{
    const std::optional<Picture> now = explorer.Window().ReadPixels();
    if (!now || now->width != width || now->height != height) {
        return false;
    }
    for (int y = y0; y < height; ++y) {
        for (int x = x0; x < width; ++x) {
            if (now->At(x, y) == kOrbitInk) {
                return true;
            }
        }
    }
    return false;
}

// The axes, the status line and the orbit panel on one kind of display, the window opened on the
// start view; what the window shows is held against the headless render with Shows.
class ExplorerWindowAxesAndOrbit : public ::testing::TestWithParam<DisplayKind> {
protected:
    // Whether the readback, once settled after the picture is done, holds the picture from
    // (left, top) but for its column `except`, waited for until the timeout; the last readback is
    // kept in shown_ and saved under the name, for a person to look at.
    ::testing::AssertionResult Shows(Explorer& explorer, const Picture& picture, int left, int top,
                                     int except, const std::string& name)
    {
        if (::testing::AssertionResult rendered = explorer.WaitUntilRendered(); !rendered) {
            return rendered;
        }
        const auto until = std::chrono::steady_clock::now() + kClipboardTimeout;
        ::testing::AssertionResult holds = ::testing::AssertionFailure() << "no readback";
        while (!holds && std::chrono::steady_clock::now() < until) {
            shown_ = SettledReadback(explorer);
            if (shown_) {
                holds = HoldsAt(*shown_, left, top, picture, except);
            }
        }
        if (shown_) {
            WritePngFile("/tmp/panelwin-" + name + "-" + NameOf(kind_) + ".png", *shown_);
        }
        if (!holds) {
            holds << "\n" << explorer.Run().Describe();
        }
        return holds;
    }

    const DisplayKind kind_ = GetParam();
    const int scale_ = OutputScale(kind_);
    std::optional<Picture> shown_;
};

}  // namespace

// A shows the axes round the diagram, which keeps exactly the pixels that --render draws at the
// frame's size inside it, with the ticks at the pixels the axis ticks give; A again leaves the
// diagram alone at the window's size.
TEST_P(ExplorerWindowAxesAndOrbit, AShowsAndHidesTheAxes)
{
    Explorer explorer(kind_);
    ASSERT_TRUE(explorer.Start());
    explorer.Tap("a");
    ASSERT_TRUE(WaitUntil([&] { return explorer.AxesShown(); })) << explorer.Run().Describe();

    const int left = scale_ * kAxisLeft;
    const int top = scale_ * kAxisEdge;
    const int width = scale_ * (kWidth - kAxisLeft - kAxisEdge);
    const int height = scale_ * (kHeight - kAxisBottom - kAxisEdge);
    std::string chunk;
    EXPECT_TRUE(Shows(explorer, HeadlessRender(kStartView, width, height, chunk), left, top, -1, "axes"));
    ASSERT_TRUE(shown_);
    const Picture& shown = *shown_;
    const Picture whole = HeadlessRender(kStartView, scale_ * kWidth, scale_ * kHeight, chunk);
    EXPECT_NE(shown.pixels, whole.pixels);

    // Each tick's first pixel past the frame is the axes' ink, and the pixels two beside it,
    // where no other tick is, are not.
    const CView frame = ViewOf(kStartView, width, height);
    const auto isTick = [](const CAxisTicks& ticks, int pixel) {
        for (const CAxisTick& tick : ticks.ticks) {
            if (std::abs(tick.pixel - pixel) <= 0) {
                return true;
            }
        }
        return false;
    };
    const CAxisTicks rTicks = ParameterTicks(frame);
    const CAxisTicks xTicks = StateTicks(frame);
    ASSERT_GE(rTicks.ticks.size(), 3u);
    ASSERT_GE(xTicks.ticks.size(), 3u);
    const int belowFrame = top + height + 1;
    for (const CAxisTick& tick : rTicks.ticks) {
        EXPECT_EQ(shown.At(left + tick.pixel, belowFrame), kAxisInk) << "r tick " << tick.label;
        for (const int beside : {tick.pixel - 2, tick.pixel + 2}) {
            if (beside >= 0 && beside < width && !isTick(rTicks, beside)) {
                EXPECT_NE(shown.At(left + beside, belowFrame), kAxisInk) << "beside r tick " << tick.label;
            }
        }
    }
    const int leftOfFrame = left - 2;
    for (const CAxisTick& tick : xTicks.ticks) {
        EXPECT_EQ(shown.At(leftOfFrame, top + tick.pixel), kAxisInk) << "x tick " << tick.label;
        for (const int beside : {tick.pixel - 2, tick.pixel + 2}) {
            if (beside >= 0 && beside < height && !isTick(xTicks, beside)) {
                EXPECT_NE(shown.At(leftOfFrame, top + beside), kAxisInk) << "beside x tick " << tick.label;
            }
        }
    }

    explorer.Move(kWidth / 2, kHeight / 2);
    explorer.Tap("a");
    EXPECT_TRUE(ShowsTheRenderOf(explorer, kStartView, scale_));
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// The status line, in the title too, says the r of the column under the pointer: a decimal that
// reads back as MPFR's sample parameter of that column exactly.
TEST_P(ExplorerWindowAxesAndOrbit, TheStatusLineSaysTheSampleParameterUnderThePointer)
{
    Explorer explorer(kind_);
    ASSERT_TRUE(explorer.Start());
    // With the axes, so that the diagram's pixels start past their margin.
    explorer.Tap("a");
    const int width = scale_ * (kWidth - kAxisLeft - kAxisEdge);
    const CMpfrView mpfr(StartViewInputs(width, scale_ * (kHeight - kAxisBottom - kAxisEdge)));
    const std::regex status(" · r ([0-9.e+-]+) · x ([0-9.e+-]+)( … ([0-9.e+-]+))?( · period [0-9]+| · no cycle)?$");
    for (const int column : {0, 37, 211, width - 1}) {
        // The point whose first pixel is the column or the one before it.
        const int point = (scale_ * kAxisLeft + column) / scale_;
        explorer.Move(point, 120);
        const int under = point * scale_ - scale_ * kAxisLeft;
        const ExtendedBits expected = mpfr.SampleParameter(under);
        std::string title;
        const bool read = WaitUntil([&] {
            title = explorer.Window().Title().value_or("");
            std::smatch match;
            return std::regex_search(title, match, status) && MpfrReadDecimal(match[1].str()) == expected;
        });
        EXPECT_TRUE(read) << "at column " << under << ": " << title << "\nexpected " << expected;
    }
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// A move of the pointer over the diagram changes the status line's strip under the r labels and
// no other pixel of the window, and a return to a column shows that column's line again, pixel
// for pixel.
TEST_P(ExplorerWindowAxesAndOrbit, APointerMoveChangesTheStatusLineAlone)
{
    Explorer explorer(kind_);
    ASSERT_TRUE(explorer.Start());
    explorer.Tap("a");
    ASSERT_TRUE(explorer.WaitUntilRendered());
    const int stripTop = scale_ * (kHeight - kAxisBottom / 2);
    // The pointer stands at a point of the diagram until the title has its column's r and two
    // readbacks in a row agree. A compositor draws the pointer into its output, so the pixels
    // round it are left out of the comparisons.
    struct Shown {
        int x = 0;
        int y = 0;
        Picture picture;
    };
    const auto showAt = [&](int x, int y) -> std::optional<Shown> {
        const std::string before = explorer.Window().Title().value_or("");
        explorer.Move(x, y);
        const auto deadline = std::chrono::steady_clock::now() + kClipboardTimeout;
        while (explorer.Window().Title().value_or(before) == before &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        bool agreed = false;
        const std::optional<Picture> now = AgreedReadback(explorer, agreed);
        if (!agreed) {
            return std::nullopt;
        }
        return Shown{x, y, *now};
    };
    constexpr int kPointerReach = 32;
    const auto nearPointer = [&](const Shown& shown, int x, int y) {
        return std::abs(x - scale_ * shown.x) <= scale_ * kPointerReach &&
               std::abs(y - scale_ * shown.y) <= scale_ * kPointerReach;
    };
    // How many pixels differ in the strip and outside it, away from both pointers.
    const auto compare = [&](const Shown& a, const Shown& b, long& inStrip, long& outside) {
        inStrip = outside = 0;
        for (int y = 0; y < a.picture.height; ++y) {
            for (int x = 0; x < a.picture.width; ++x) {
                if (nearPointer(a, x, y) || nearPointer(b, x, y) ||
                    a.picture.At(x, y) == b.picture.At(x, y)) {
                    continue;
                }
                ++(y >= stripTop ? inStrip : outside);
            }
        }
    };
    const std::optional<Shown> first = showAt(kAxisLeft + 20, 60);
    ASSERT_TRUE(first) << explorer.Run().Describe();
    ASSERT_EQ(first->picture.height, scale_ * kHeight);
    const std::optional<Shown> second = showAt(kAxisLeft + 150, 140);
    ASSERT_TRUE(second) << explorer.Run().Describe();
    long inStrip = 0;
    long outside = 0;
    compare(*first, *second, inStrip, outside);
    EXPECT_GT(inStrip, 0) << "the status line did not change: " << SaveReadback(second->picture);
    EXPECT_EQ(outside, 0) << "readbacks saved as " << SaveReadback(first->picture) << " and "
                          << SaveReadback(second->picture);
    const std::optional<Shown> again = showAt(kAxisLeft + 20, 60);
    ASSERT_TRUE(again) << explorer.Run().Describe();
    compare(*first, *again, inStrip, outside);
    EXPECT_EQ(inStrip + outside, 0) << "readbacks saved as " << SaveReadback(first->picture)
                                    << " and " << SaveReadback(again->picture);
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// A click without a drag pins the column under it, a line marks it over the diagram, and the
// panel appears beside the diagram with that column's orbit, which Ctrl+Shift+C copies; the pin keeps its r on the narrower diagram, K and Shift+J
// move it by one and by ten columns, and O hides the panel, the line staying.
TEST_P(ExplorerWindowAxesAndOrbit, AClickPinsTheKeysMoveThePinAndOHidesThePanel)
{
    Explorer explorer(kind_);
    ASSERT_TRUE(explorer.Start());
    const int width = scale_ * kWidth;
    const int height = scale_ * kHeight;
    const int narrow = width - width * 2 / 5;
    std::string chunk;
    const Picture beside = HeadlessRender(kStartView, narrow, height, chunk);
    const Picture whole = HeadlessRender(kStartView, width, height, chunk);
    const CMpfrView wide(StartViewInputs(width, height));
    const CMpfrView narrowed(StartViewInputs(narrow, height));
    const int clicked = 150;
    const int pinned = MpfrColumnOf(narrowed, narrow, wide.SampleParameter(static_cast<long>(scale_) * clicked));

    explorer.Move(clicked, 100);
    explorer.Button(1, true);
    explorer.Button(1, false);
    // The panel's ground fills the window's right two fifths.
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<Picture> now = explorer.Window().ReadPixels();
        return now && now->width == width && now->At(width - 2, height - 2) == kPanelGround &&
               now->At(narrow + 1, 1) == kPanelGround;
    })) << explorer.Run().Describe();
    // The readback parks the pointer outside; it comes back over the window, where an X server
    // without a window manager sends the keys.
    const auto pinnedAt = [&](const Picture& picture, int column, const std::string& what) {
        EXPECT_TRUE(Shows(explorer, picture, 0, 0, column, "pin-" + what)) << what;
        explorer.Move(kWidth / 4, kHeight / 2);
    };
    pinnedAt(beside, pinned, "clicked");

    // The panel draws the pinned orbit, whose plotted states are its bright ink, and Ctrl+Shift+C
    // copies the pinned orbit, not the one under the pointer, as `--orbit` writes it.
    EXPECT_TRUE(WaitUntil([&] { return OrbitInkFrom(explorer, width, height, narrow, 0); }))
        << explorer.Run().Describe();
    LaunchOptions options;
    options.arguments = {"--orbit", MpfrDecimalOf(narrowed.SampleParameter(pinned)), "--view", kStartView};
    ChildProcess orbit(VANTREL_EXPLORER_PATH, options);
    const std::optional<ExitStatus> status = orbit.Wait(kPictureTimeout);
    ASSERT_TRUE(status && status->Exited() && status->Code() == 0) << orbit.StandardError();
    const std::string before = explorer.Run().Display().Clipboard().value_or("");
    explorer.Tap("x");
    explorer.Key("Control_L", true);
    explorer.Key("Shift_L", true);
    explorer.Tap("c");
    explorer.Key("Shift_L", false);
    explorer.Key("Control_L", false);
    std::string copied = before;
    WaitUntil([&] {
        copied = explorer.Run().Display().Clipboard().value_or(before);
        return copied != before;
    });
    EXPECT_EQ(copied, orbit.StandardOutput());

    explorer.Tap("k");
    pinnedAt(beside, pinned + 1, "right");
    explorer.Tap("j", "Shift_L");
    pinnedAt(beside, pinned - 9, "far-left");

    explorer.Tap("o");
    const CMpfrView back(StartViewInputs(width, height));
    pinnedAt(whole, MpfrColumnOf(back, width, narrowed.SampleParameter(pinned - 9)), "hidden");
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// An orbit of the most steps a view takes is computed off the event loop: while the panel says
// it is computing the pinned column's orbit, a key pans the view and Ctrl+C copies it, as the
// window says, and the orbit comes in later. The render takes one thread, beside the orbit's.
TEST_P(ExplorerWindowAxesAndOrbit, ALongOrbitLeavesTheWindowAnswering)
{
    Explorer explorer(kind_, "", {"--threads", "1"});
    ASSERT_TRUE(explorer.Start());
    const std::string longView = std::string(kStartView) + "&n=" + std::to_string(kMostSteps);
    ASSERT_TRUE(explorer.Run().Display().SetClipboard(longView));
    explorer.Tap("v", "Control_L");
    ASSERT_TRUE(explorer.WaitForTitle(" · N " + std::to_string(kMostSteps) + " · "))
        << explorer.Run().Describe();
    constexpr const char* kComputing = "computing the orbit";
    // The click pins r = 3.7, where the orbit finds no cycle to end it early.
    explorer.Move(kWidth * 3 / 5, kHeight / 2);
    explorer.Button(1, true);
    explorer.Button(1, false);
    ASSERT_TRUE(explorer.WaitForTitle(kComputing))
        << explorer.Window().Title().value_or("") << "\n" << explorer.Run().Describe();
    if (const std::optional<Picture> shown = explorer.Window().ReadPixels()) {
        WritePngFile("/tmp/panelwin-computing-" + std::string(NameOf(kind_)) + ".png", *shown);
    }

    // The click showed the panel beside the diagram, which is narrower since.
    const int narrow = scale_ * kWidth - scale_ * kWidth * 2 / 5;
    const CView panned = PanByPixels(ViewOf(longView, narrow, scale_ * kHeight), -narrow / 8, 0).view;
    explorer.Tap("Right");
    EXPECT_EQ(explorer.CopiedView(), ViewText(panned)) << explorer.Run().Describe();
    const std::string title = explorer.Window().Title().value_or("");
    EXPECT_NE(title.find("view copied"), std::string::npos) << title;
    EXPECT_NE(title.find(kComputing), std::string::npos) << title;

    const auto deadline = std::chrono::steady_clock::now() + PictureTimeout();
    while (explorer.Window().Title().value_or(kComputing).find(kComputing) != std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(explorer.Window().Title().value_or(kComputing).find(kComputing), std::string::npos)
        << "the orbit never came in\n" << explorer.Run().Describe();
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

// On a window taller than wide, O shows the panel below the diagram, which keeps its exact
// pixels above it; with nothing pinned the panel follows the pointer's column.
TEST_P(ExplorerWindowAxesAndOrbit, OShowsThePanelBelowATallDiagramFollowingThePointer)
{
    Explorer explorer(kind_);
    ASSERT_TRUE(explorer.Start());
    constexpr int kTallWidth = 300;
    constexpr int kTallHeight = 400;
    ASSERT_TRUE(explorer.Resize(kTallWidth, kTallHeight));
    ASSERT_TRUE(ShowsTheRenderOf(explorer, kStartView, scale_));
    explorer.Move(100, 50);
    explorer.Tap("o");
    const int width = scale_ * kTallWidth;
    const int height = scale_ * kTallHeight;
    const int above = height - height * 2 / 5;
    // The pointer stirs within its column until the panel has drawn that column's orbit.
    ASSERT_TRUE(WaitUntil([&] {
        if (OrbitInkFrom(explorer, width, height, 0, above)) {
            return true;
        }
        explorer.Move(100 + static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() % 3), 50);
        return false;
    })) << explorer.Run().Describe();
    std::string chunk;
    EXPECT_TRUE(Shows(explorer, HeadlessRender(kStartView, width, above, chunk), 0, 0, -1, "tall"));
    // The readback left the pointer outside, and an X server without a window manager sends the
    // keys of a program under Wine, which does not take the server's focus, where the pointer is.
    explorer.Move(100, 50);
    explorer.Tap("q", "Control_L");
    EXPECT_TRUE(EndsCleanly(explorer.Run()));
}

INSTANTIATE_TEST_SUITE_P(On, ExplorerWindowAxesAndOrbit,
                         ::testing::Values(DisplayKind::kX11, DisplayKind::kWayland,
                                           DisplayKind::kWaylandScale2),
                         [](const ::testing::TestParamInfo<DisplayKind>& info) {
                             return std::string(NameOf(info.param));
                         });
