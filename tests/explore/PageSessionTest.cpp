// The explorer page's session on the host: each gesture is one step of the browser's history and
// ends in the view the desktop's edits give for it, bad input leaves the view and says why, and
// the picture the page puts on its canvas is --render's once finished.
#include "MpfrView.h"
#include "engine/OrbitCycle.h"
#include "page/CPageSession.h"
#include "picture/CImage.h"
#include "view/ViewEdits.h"
#include "view/ViewText.h"
#include "view/ViewTitle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using EHistory = CNavigator::EHistory;

CView ViewOf(const CPageSession& session)
{
    CView view;
    std::string error;
    EXPECT_TRUE(ParseViewText(session.ViewText(), session.Width(), session.Height(), view, error))
        << error;
    return view;
}

// The RGBA picture of a view that the canvas must show once finished: --render's, opaque.
std::vector<std::uint8_t> RenderedPixels(const CView& view)
{
    CRenderer renderer(0);
    renderer.Start(view);
    renderer.Wait();
    const CImage image =
        CImage::OfCounts(renderer.View(), renderer.Counts(), renderer.Periods());
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < image.Bytes().size(); i += image.Channels()) {
        for (int k = 0; k < 3; ++k) {
            expected.push_back(image.Bytes()[i + (image.Channels() == 1 ? 0 : k)]);
        }
        expected.push_back(255);
    }
    return expected;
}

TEST(PageSession, EachGestureIsOneStepOfTheHistoryAndEndsInTheDesktopsView)
{
    CPageSession session(320, 180, 0);
    const CView home = ViewOf(session);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::None);

    // Notches at one pixel add up to one zoom from the view they started at.
    session.Navigator().Wheel(100, 50, 1, EZoomAxes::Both);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Push);
    session.Navigator().Wheel(100, 50, 0.5, EZoomAxes::Both);
    session.Navigator().Wheel(100, 50, 0.5, EZoomAxes::Both);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Replace);
    const CView wheeled = ZoomAbout(home, 100, 50, 16, EZoomAxes::Both).view;
    EXPECT_EQ(ViewOf(session), wheeled);
    // At another pixel the wheel starts another zoom, from there.
    session.Navigator().Wheel(10, 20, 1, EZoomAxes::ParameterOnly);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Push);
    const CView shifted = ZoomAbout(wheeled, 10, 20, 8, EZoomAxes::ParameterOnly).view;
    EXPECT_EQ(ViewOf(session), shifted);

    // A drag: one new step, replaced while it moves, each frame from the view it started at.
    session.Navigator().Press(50, 50, false);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::None);
    session.Navigator().Move(60, 45);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Push);
    session.Navigator().Move(70, 40);
    session.Navigator().Release(75, 40);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Replace);
    const CView panned = PanByPixels(shifted, 25, -10).view;
    EXPECT_EQ(ViewOf(session), panned);

    // A box only at its release; a press without a move changes nothing.
    session.Navigator().Press(20, 20, true);
    session.Navigator().Move(200, 100);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::None);
    session.Navigator().Release(200, 100);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Push);
    const CView boxed = ZoomToBox(panned, 20, 20, 200, 100).view;
    EXPECT_EQ(ViewOf(session), boxed);
    session.Navigator().Press(5, 5, false);
    session.Navigator().Release(5, 5);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::None);

    // Two fingers twice as far apart and their midpoint 10 pixels right: an octave about the
    // first midpoint, which follows the fingers.
    session.Navigator().StartPinch(160, 90, 40);
    session.Navigator().MovePinch(165, 90, 60);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Push);
    session.Navigator().MovePinch(170, 90, 80);
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Replace);
    const CView pinched =
        PanByPixels(ZoomAbout(boxed, 160, 90, 16, EZoomAxes::Both).view, 10, 0).view;
    EXPECT_EQ(ViewOf(session), pinched);

    // The keys, each a step of its own.
    for (const char* name : {"in", "left", "style", "more-steps", "home"}) {
        EXPECT_TRUE(session.Navigator().Command(name)) << name;
        EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Push) << name;
    }
    EXPECT_FALSE(session.Navigator().Command("quit"));
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::None);
}

TEST(PageSession, BadInputChangesNothingAndSaysWhy)
{
    CPageSession session(200, 100, 0);
    ASSERT_TRUE(session.Navigator().OpenText("r=3.5:3.6&style=density"));
    const std::string opened = session.ViewText();
    struct CCase {
        const char* field;
        const char* value;
    };
    for (const CCase& bad : {CCase{"n", "0"}, CCase{"m", "x"}, CCase{"palette", "rainbow"},
                             CCase{"zoom", "2"}, CCase{"n", "5&r=3:4"}}) {
        EXPECT_FALSE(session.Navigator().SetField(bad.field, bad.value)) << bad.field;
        EXPECT_EQ(session.ViewText(), opened) << bad.field;
        EXPECT_NE(session.Navigator().Message().find(bad.field), std::string::npos) << session.Navigator().Message();
        EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::None);
    }
    EXPECT_FALSE(session.Navigator().Paste(" \n"));
    EXPECT_FALSE(session.Navigator().Paste("r=4:3"));
    EXPECT_EQ(session.ViewText(), opened);
    EXPECT_TRUE(session.Navigator().SetField("palette", "grey"));
    EXPECT_EQ(session.Navigator().Message(), "");
    EXPECT_TRUE(session.Navigator().Paste("  r=3:4\r\n"));
    EXPECT_EQ(session.Navigator().TakeHistory(), EHistory::Push);

    // A link that cannot be read opens the home view at the page's size, with a note.
    EXPECT_FALSE(session.Navigator().OpenText("r=3:4&r=3:4"));
    EXPECT_EQ(ViewOf(session), HomeView(200, 100));
    EXPECT_EQ(session.Navigator().Message().rfind("the link's view is not read, so this is the home view: ", 0), 0u)
        << session.Navigator().Message();
    EXPECT_EQ(session.Navigator().Message().find('\n'), std::string::npos);

    // A NUL ends no text early: a pasted text and a link that hold one are refused, and what a
    // note shows of a text is escaped and cut.
    const std::string home = session.ViewText();
    EXPECT_FALSE(session.Navigator().Paste(std::string("r=3:4\0junk", 10)));
    EXPECT_EQ(session.ViewText(), home);
    EXPECT_EQ(session.Navigator().Message(), "the clipboard holds no view: \"r=3:4\\x00junk\" holds a NUL byte, "
                              "which no view text has");
    EXPECT_FALSE(session.Navigator().OpenText(std::string("r=3:4\0", 6)));
    EXPECT_NE(session.Navigator().Message().find("holds a NUL byte"), std::string::npos) << session.Navigator().Message();
    EXPECT_FALSE(session.Navigator().Paste("r=\x1b]0;t\a3:4" + std::string(1000000, '7') + "\x7f"));
    EXPECT_LT(session.Navigator().Message().size(), 200u) << session.Navigator().Message();
    EXPECT_EQ(session.Navigator().Message().find_first_of("\x1b\a\x7f\n"), std::string::npos) << session.Navigator().Message();
}

// A render that takes more than a moment says in the readout how far it has come and how long
// it has left, as the window's title does.
TEST(PageSession, ALongRenderShowsItsProgress)
{
    CPageSession session(97, 61, 0);
    ASSERT_TRUE(session.Navigator().OpenText("r=3.6:4&n=100000000"));
    session.Frame(0);
    EXPECT_EQ(session.Readout().find("rendering…"), session.Readout().size() - std::string("rendering…").size())
        << session.Readout();
    // The estimate comes once a second has passed and a sample is done, which on a busy machine
    // takes longer than the second; the render itself takes hours.
    const auto start = std::chrono::steady_clock::now();
    std::string readout;
    while (readout.find(" · rendering ") == std::string::npos &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
        session.Compute(50);
        session.Frame(0);
        readout = session.Readout();
    }
    EXPECT_FALSE(session.IsFinished());
    const std::size_t at = readout.find(" · rendering ");
    ASSERT_NE(at, std::string::npos) << readout;
    const std::string after = readout.substr(at + std::string(" · rendering ").size());
    char* end = nullptr;
    const long percent = std::strtol(after.c_str(), &end, 10);
    EXPECT_NE(end, after.c_str()) << readout;
    EXPECT_EQ(std::string(end).rfind(" % · about ", 0), 0u) << readout;
    EXPECT_GE(percent, 0);
    EXPECT_LT(percent, 100);
    EXPECT_NE(readout.find(" left"), std::string::npos) << readout;
}

TEST(PageSession, FinishedPictureIsTheRendersAndMissingColumnsAreTransparent)
{
    for (const char* text :
         {"", "r=3.5:3.6&x=0.3:0.6&style=density&s=2&m=300", "r=2.9:4&style=period&n=3000"}) {
        CPageSession session(97, 61, 0);
        ASSERT_TRUE(session.Navigator().OpenText(text));
        // A budget of nothing computes at most one item: most columns are still missing.
        const CPageSession::CFrame first = session.Frame(0);
        EXPECT_TRUE(first.restarted);
        EXPECT_FALSE(session.IsFinished());
        int transparent = 0;
        for (std::size_t i = 3; i < session.Pixels().size(); i += 4) {
            transparent += session.Pixels()[i] == 0 ? 1 : 0;
        }
        EXPECT_GT(transparent, 61 * 80) << text;
        while (!session.IsFinished()) {
            EXPECT_FALSE(session.Frame(50).restarted);
        }

        EXPECT_EQ(session.Pixels(), RenderedPixels(ViewOf(session))) << text;
        EXPECT_EQ(session.Readout().find("rendering"), std::string::npos) << session.Readout();
    }
}

// The readout says what the finished picture's counts show, and only while that picture is the
// one shown, and which axis has reached the format's limit.
TEST(PageSession, TheReadoutSaysWhyAFinishedPictureIsBlackAndWhichLimitIsReached)
{
    CPageSession session(97, 61, 0);
    ASSERT_TRUE(session.Navigator().OpenText("r=3.1506:3.1507&x=0.4993:0.4994"));
    while (!session.IsFinished()) {
        session.Frame(50);
    }
    const std::string empty = " · " + NoteWords(EPictureNote::Empty);
    const std::string readout = session.Readout();
    ASSERT_GE(readout.size(), empty.size());
    EXPECT_EQ(readout.substr(readout.size() - empty.size()), empty);
    ASSERT_TRUE(session.Navigator().Command("more-states"));
    session.Frame(0);
    EXPECT_EQ(session.Readout().find(empty), std::string::npos) << session.Readout();

    ASSERT_TRUE(session.Navigator().OpenText("x=0.5:0.5000000000000000005"));
    EXPECT_NE(session.Readout().find(" · at the limit of the 80-bit format in x"), std::string::npos)
        << session.Readout();
}

// Once the picture is finished the readout says the period of the column under the pointer, as
// MPFR's orbit of the column's parameter has it, and nothing once the pointer has left.
// Whether a readout tells a column's period: "period" followed by a number, or "no cycle"; the
// style's own name is "period" too.
bool SaysAPeriod(const std::string& readout)
{
    const std::size_t at = readout.find(" · period ");
    const std::size_t digit = at + std::string(" · period ").size();
    return readout.find(" · no cycle") != std::string::npos ||
           (at != std::string::npos && digit < readout.size() && readout[digit] >= '0' &&
            readout[digit] <= '9');
}

TEST(PageSession, TheReadoutSaysThePeriodOfTheColumnUnderThePointer)
{
    const MpfrViewInputs inputs{"2.9", "4", "0", "1", 97, 61, 3000, 150, 1};
    CPageSession session(inputs.width, inputs.height, 0);
    ASSERT_TRUE(session.Navigator().OpenText("r=2.9:4&style=period&n=3000"));
    session.PointAt(10, 30);
    EXPECT_FALSE(SaysAPeriod(session.Readout())) << session.Readout();
    while (!session.IsFinished()) {
        session.Frame(50);
    }
    const CMpfrView reference(inputs);
    const long steps = inputs.steps + inputs.states - 1;
    for (const int column : {0, 10, 40, 60, 80, 96}) {
        const MpfrCycle cycle =
            MpfrOrbitCycle(reference.SampleParameter(column), steps, kPeriodToleranceExponent);
        const bool found = cycle.length > 0 && BrentFoundAt(cycle, kCycleCheckSpacing) <= steps;
        const std::string said =
            " · " + (found ? "period " + std::to_string(cycle.period) : std::string("no cycle"));
        session.PointAt(column, 30);
        const std::string readout = session.Readout();
        ASSERT_GE(readout.size(), said.size());
        EXPECT_EQ(readout.substr(readout.size() - said.size()), said) << "column " << column;
    }
    session.PointAt(-1, -1);
    EXPECT_FALSE(SaysAPeriod(session.Readout())) << session.Readout();
}

// Between frames a page without threads computes the render a frame started and nothing else: a
// changed view waits for the frame that restarts it and places the preview, and the picture is
// the frame's to take. With workers the page's thread has nothing to compute.
TEST(PageSession, ComputeBetweenFramesAdvancesOnlyTheRenderAFrameStarted)
{
    CPageSession session(97, 61, 0);
    EXPECT_FALSE(session.Compute(50));
    EXPECT_TRUE(session.Frame(0).restarted);
    EXPECT_TRUE(session.Compute(0));
    while (session.Compute(50)) {
    }
    EXPECT_FALSE(session.IsFinished());
    const CPageSession::CFrame last = session.Frame(0);
    EXPECT_FALSE(last.restarted);
    EXPECT_TRUE(last.changed);
    ASSERT_TRUE(session.IsFinished());
    CPageSession framesAlone(97, 61, 0);
    while (!framesAlone.IsFinished()) {
        framesAlone.Frame(50);
    }
    EXPECT_EQ(session.Pixels(), framesAlone.Pixels());

    ASSERT_TRUE(session.Navigator().Command("in"));
    EXPECT_FALSE(session.Compute(50));
    EXPECT_FALSE(session.IsFinished());
    EXPECT_TRUE(session.Frame(0).restarted);
    EXPECT_TRUE(session.Compute(0));

    CPageSession threaded(97, 61, 2);
    threaded.Frame(0);
    EXPECT_FALSE(threaded.Compute(50));
}

// S before the picture is finished, then an edit: the picture to save is that of the view S was
// pressed on, rendered apart once the renderer has moved on, and --render's to the byte.
TEST(PageSession, ASaveRequestedDuringARenderKeepsTheViewItWasRequestedOn)
{
    for (const int workers : {0, 2}) {
        CPageSession session(97, 61, workers);
        ASSERT_TRUE(session.Navigator().OpenText("r=3.5:3.6&x=0.3:0.6&style=density&s=2"));
        session.Frame(0);
        const CView shown = ViewOf(session);
        session.RequestSave();
        ASSERT_TRUE(session.Navigator().Command("in"));
        CPageSession::CFrame frame;
        for (int i = 0; i < 100000 && !frame.saved; ++i) {
            frame = session.Frame(10);
            while (session.Compute(10)) {
            }
        }
        ASSERT_TRUE(frame.saved) << workers;
        EXPECT_EQ(session.SavedView(), shown) << workers;
        EXPECT_EQ(session.SavedPixels(), RenderedPixels(shown)) << workers;
        EXPECT_NE(ViewOf(session), shown);
        session.TakeSaved();
        EXPECT_FALSE(session.Frame(0).saved);
    }
}

}  // namespace
