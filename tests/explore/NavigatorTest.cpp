// The navigation the window and the page share, as their user meets it: each key and gesture
// leads to the view that the view text's own arithmetic gives, a gesture is one step of the
// history, the limit of the format stops a gesture where it is, a pasted link is read as its
// fragment, and a message lasts until the next action that succeeds.
#include "navigation/CNavigator.h"
#include "navigation/Commands.h"
#include "navigation/PointerStatus.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/ViewEdits.h"
#include "view/ViewLimit.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using EHistory = CNavigator::EHistory;

CView ViewOf(const std::string& text, int width, int height)
{
    CView view;
    std::string error;
    EXPECT_TRUE(ParseViewText(text, width, height, view, error)) << text << ": " << error;
    return view;
}

// Views of 9 by 9 pixels whose columns and rows fall on binary fractions, so that every edit's
// result is written down from the view text's arithmetic: on r=3:4 column c shows 3 + c/8, on
// x=0.25:0.5 row y shows 0.5 - y/32, and the middle pixel is (4, 4).
struct CEditCase {
    const char* name;
    const char* from;
    void (*act)(CNavigator&);
    const char* to;
    EHistory history;
};

// NOLINTNEXTLINE(cert-err58-cpp)
const CEditCase kEditCases[] = {
    // An arrow moves the picture by an eighth of its 9 pixels, one pixel: left shows lower r.
    {"left", "r=3:4&x=0.25:0.5", [](CNavigator& n) { n.Command("left"); },
     "r=2.875:3.875&x=0.25:0.5", EHistory::Push},
    {"right", "r=2.5:3.5&x=0.25:0.5", [](CNavigator& n) { n.Command("right"); },
     "r=2.625:3.625&x=0.25:0.5", EHistory::Push},
    {"up", "r=3:4&x=0.25:0.5", [](CNavigator& n) { n.Command("up"); },
     "r=3:4&x=0.28125:0.53125", EHistory::Push},
    {"down", "r=3:4&x=0.25:0.5", [](CNavigator& n) { n.Command("down"); },
     "r=3:4&x=0.21875:0.46875", EHistory::Push},
    // Right at r = 4 keeps the span and stays inside.
    {"right at r = 4", "r=3:4&x=0.25:0.5", [](CNavigator& n) { n.Command("right"); },
     "r=3:4&x=0.25:0.5", EHistory::None},
    // + halves both spans about the middle pixel, 3.5 and 0.375; - doubles them, shifted back
    // below r = 4.
    {"in", "r=3:4&x=0.25:0.5", [](CNavigator& n) { n.Command("in"); },
     "r=3.25:3.75&x=0.3125:0.4375", EHistory::Push},
    {"out", "r=3:4&x=0.25:0.5", [](CNavigator& n) { n.Command("out"); },
     "r=2:4&x=0.125:0.625", EHistory::Push},
    // Two notches at one pixel are one zoom by two from where they started.
    {"two notches", "r=3:4&x=0.25:0.5",
     [](CNavigator& n) {
         n.Wheel(4, 4, 1, EZoomAxes::Both);
         n.Wheel(4, 4, 1, EZoomAxes::Both);
     },
     "r=3.25:3.75&x=0.3125:0.4375", EHistory::Push},
    {"shift wheel", "r=3:4&x=0.25:0.5",
     [](CNavigator& n) { n.Wheel(4, 4, 2, EZoomAxes::ParameterOnly); },
     "r=3.25:3.75&x=0.25:0.5", EHistory::Push},
    // A drag of two columns right and a row down, through a frame between: lower r, higher x.
    {"drag", "r=3:4&x=0.25:0.5",
     [](CNavigator& n) {
         n.Press(4, 4, false);
         n.Move(5, 4);
         n.Release(6, 5);
     },
     "r=2.75:3.75&x=0.28125:0.53125", EHistory::Push},
    // A box whose lower corner is the bottom row reaches x = 0 exactly.
    {"box to x = 0", "r=3:4&x=0:1",
     [](CNavigator& n) {
         n.Press(6, 8, true);
         n.Move(1, 1);
         n.Release(2, 6);
     },
     "r=3.25:3.75&x=0:0.25", EHistory::Push},
    {"box of one column", "r=3:4&x=0:1",
     [](CNavigator& n) {
         n.Press(2, 1, true);
         n.Release(2, 6);
     },
     "r=3:4&x=0:1", EHistory::None},
    // The style's own M follows the style; an M the user set stays.
    {"style, default M", "r=3:4", [](CNavigator& n) { n.Command("style"); },
     "r=3:4&style=density&m=1000", EHistory::Push},
    {"style, M set", "r=3:4&m=500", [](CNavigator& n) { n.Command("style"); },
     "r=3:4&style=density&m=500", EHistory::Push},
    {"style on to period, M set", "r=3:4&style=density&m=150",
     [](CNavigator& n) { n.Command("style"); }, "r=3:4&style=period&m=150", EHistory::Push},
    {"style back from period", "r=3:4&style=period&m=400", [](CNavigator& n) { n.Command("style"); },
     "r=3:4&m=400", EHistory::Push},
    {"home", "r=3:4&x=0.25:0.5&n=500", [](CNavigator& n) { n.Command("home"); },
     "r=2.3:4&x=0:1&n=500", EHistory::Push},
    {"more steps", "r=3:4&n=500", [](CNavigator& n) { n.Command("more-steps"); }, "r=3:4&n=1000",
     EHistory::Push},
    {"fewer states", "r=3:4&m=1", [](CNavigator& n) { n.Command("fewer-states"); },
     "r=3:4&m=1", EHistory::None},
    {"a resize", "r=3:4&x=0.25:0.5", [](CNavigator& n) { n.Resize(9, 5); },
     "r=3:4&x=0.25:0.5", EHistory::None},
};

TEST(Navigator, KeysAndGesturesLeadToTheViewsOfTheViewTextsArithmetic)
{
    for (const CEditCase& edit : kEditCases) {
        CNavigator navigator(ViewOf(edit.from, 9, 9));
        edit.act(navigator);
        const CView& view = navigator.View();
        EXPECT_EQ(ViewText(view), ViewText(ViewOf(edit.to, view.width, view.height))) << edit.name;
        EXPECT_EQ(navigator.TakeHistory(), edit.history) << edit.name;
        EXPECT_FALSE(navigator.AtLimit().Reached()) << edit.name;
    }
}

// Every command a key table names is in the one table, and the help tells each key once.
TEST(Navigator, TheHelpTellsTheKeysOfEachCommandTogether)
{
    EXPECT_EQ(HelpText({{"wheel", "", "zoom"}, {"arrows", "left"}, {"arrows", "right"},
                        {"+", "in"}, {"-", "out"}, {"", "help"}, {"Backspace", "back"},
                        {"Alt+←", "back"}, {"drag", "", "pan"}}),
              "wheel zoom · arrows pan · + - zoom · Backspace Alt+← back · drag pan");
    EXPECT_EQ(FindCommand("teleport"), nullptr);
    CNavigator navigator(HomeView(9, 9));
    for (const char* own : {"back", "forward", "copy", "paste", "save", "help", "quit"}) {
        ASSERT_NE(FindCommand(own), nullptr) << own;
        EXPECT_FALSE(navigator.Command(own)) << own;
    }
    EXPECT_EQ(navigator.TakeHistory(), EHistory::None);
}

// From the wheel's start at a fixed pointer, notch after notch: once the format cannot tell the
// next view's pixels apart, a notch keeps the deepest view reached, says it is at the limit, and
// the history keeps the gesture as one step.
TEST(Navigator, AtTheLimitAWheelNotchKeepsTheDeepestViewReached)
{
    const CView start = ViewOf("r=3.5059456:3.6338456&x=0:1", 1280, 720);
    CNavigator navigator(start);
    CView deepest = start;
    int notches = 0;
    while (!navigator.AtLimit().Reached() && notches < 200) {
        deepest = navigator.View();
        navigator.Wheel(640, 360, 1, EZoomAxes::Both);
        ++notches;
        EXPECT_EQ(navigator.TakeHistory(), notches == 1 ? EHistory::Push
                                           : navigator.AtLimit().Reached() ? EHistory::None
                                                                 : EHistory::Replace);
    }
    ASSERT_TRUE(navigator.AtLimit().Reached());
    EXPECT_EQ(ViewText(navigator.View()), ViewText(deepest));
    EXPECT_GT(ZoomFactorsOf(deepest).parameter, 1e15);
    // A further notch and the + key keep it too.
    navigator.Wheel(640, 360, 1, EZoomAxes::Both);
    EXPECT_TRUE(navigator.AtLimit().Reached());
    EXPECT_TRUE(navigator.Command("in"));
    EXPECT_TRUE(navigator.AtLimit().Reached());
    EXPECT_EQ(ViewText(navigator.View()), ViewText(deepest));
    // The refused notches are not counted: one back zooms out of the deepest view by a notch,
    // to within the rounding of ends a few thousand units in the last place apart.
    navigator.Wheel(640, 360, -1, EZoomAxes::Both);
    EXPECT_FALSE(navigator.AtLimit().Reached());
    const double ratio = ToDouble(navigator.View().r.high - navigator.View().r.low) /
                         ToDouble(deepest.r.high - deepest.r.low);
    EXPECT_NEAR(ratio, 1.4142135623730951, 1e-2);
}

// A drag on a view just below r = 2, where the format's values are twice as dense as above it,
// toward higher r: once its columns would reach past 2 they would repeat, and the drag stays at
// the last view that the format tells apart.
TEST(Navigator, ADragIntoRepeatingColumnsKeepsTheViewItReached)
{
    // Below 2 one unit in the last place is u = 2^-63; the view is 101 columns 1.5 u apart,
    // from 200 u below 2.
    CView view = HomeView(101, 9);
    view.r.low = ExtendedOf({~std::uint64_t{0} - 199, -63});
    view.r.high = ExtendedOf({~std::uint64_t{0} - 49, -63});
    ASSERT_FALSE(LimitOf(view).Reached());
    CNavigator navigator(view);
    navigator.Press(80, 4, false);
    navigator.Move(70, 4);
    const CView reached = navigator.View();
    EXPECT_TRUE(reached.r.low < reached.r.high && view.r.high < reached.r.high);
    EXPECT_FALSE(navigator.AtLimit().Reached());
    // Sixty columns, 90 u: the high end would be 40 u above 2.
    navigator.Move(20, 4);
    EXPECT_TRUE(navigator.AtLimit().Reached());
    EXPECT_EQ(ViewText(navigator.View()), ViewText(reached));
    navigator.Release(20, 4);
    EXPECT_EQ(ViewText(navigator.View()), ViewText(reached));
    EXPECT_EQ(navigator.TakeHistory(), EHistory::Push);
}

TEST(Navigator, APastedLinkIsReadAsItsFragment)
{
    struct CPaste {
        const char* text;
        // The view it opens, or nullptr for none, and then the message's start.
        const char* view;
        const char* message;
    };
    const CPaste pastes[] = {
        {"http://127.0.0.1:8731/explore.html#r=3.6:3.7&x=0.4:0.6&n=500", "r=3.6:3.7&x=0.4:0.6&n=500",
         ""},
        {"  https://example.org/vantrel/explore.html#r=3.6:3.7\r\n", "r=3.6:3.7", ""},
        {"#r%3D3.6%3A3.7%26m%3D20", "r=3.6:3.7&m=20", ""},
        {"r=3.6:3.7&x=0.4:0.6\n", "r=3.6:3.7&x=0.4:0.6", ""},
        {"http://127.0.0.1:8731/explore.html#r=5:6", nullptr, "the clipboard holds no view: r: 5"},
        {"http://127.0.0.1:8731/explore.html#", nullptr, "the clipboard holds no view"},
        {"#r=3.6%2", nullptr, "the clipboard holds no view: r: "},
        {" \n", nullptr, "the clipboard holds no view"},
    };
    for (const CPaste& paste : pastes) {
        CNavigator navigator(HomeView(320, 180));
        EXPECT_EQ(navigator.Paste(paste.text), paste.view != nullptr) << paste.text;
        if (paste.view != nullptr) {
            EXPECT_EQ(ViewText(navigator.View()), ViewText(ViewOf(paste.view, 320, 180)));
            EXPECT_EQ(navigator.TakeHistory(), EHistory::Push) << paste.text;
            EXPECT_EQ(navigator.Message(), "") << paste.text;
        } else {
            EXPECT_EQ(navigator.View(), HomeView(320, 180)) << paste.text;
            EXPECT_EQ(navigator.Message().rfind(paste.message, 0), 0u) << navigator.Message();
            EXPECT_EQ(navigator.TakeHistory(), EHistory::None) << paste.text;
        }
    }
}

// A message says what went wrong or what was done, until the next action that succeeds: an edit,
// Home where the view is home already, a view from the history, a good paste or a good field.
TEST(Navigator, AMessageEndsWhenTheNextActionSucceeds)
{
    struct CAction {
        const char* name;
        void (*act)(CNavigator&);
        bool ends;
    };
    const CAction actions[] = {
        {"a good paste", [](CNavigator& n) { n.Paste("r=3:4"); }, true},
        {"a bad paste", [](CNavigator& n) { n.Paste("r=4:3"); }, false},
        {"a key's edit", [](CNavigator& n) { n.Command("in"); }, true},
        {"Home at home", [](CNavigator& n) { n.Command("home"); }, true},
        {"a drag", [](CNavigator& n) { n.Press(10, 10, false); n.Move(20, 10); }, true},
        {"a notch", [](CNavigator& n) { n.Wheel(10, 10, 1, EZoomAxes::Both); }, true},
        {"back or forward", [](CNavigator& n) { n.Open(ViewOf("r=3:4", 320, 180)); }, true},
        {"a good field", [](CNavigator& n) { n.SetField("n", "500"); }, true},
        {"a bad field", [](CNavigator& n) { n.SetField("n", "0"); }, false},
        {"a resize", [](CNavigator& n) { n.Resize(100, 100); }, false},
        {"a click", [](CNavigator& n) { n.Press(10, 10, false); n.Release(10, 10); }, false},
    };
    for (const CAction& action : actions) {
        CNavigator navigator(HomeView(320, 180));
        navigator.Say("saved vantrel-explore-r2.3-4-x0-1-points.png");
        action.act(navigator);
        EXPECT_EQ(navigator.Message().empty(), action.ends) << action.name << ": " << navigator.Message();
    }
    // After a bad paste the message is the paste's until a good one.
    CNavigator navigator(HomeView(320, 180));
    navigator.Paste("r=5:6");
    EXPECT_EQ(navigator.Message().rfind("the clipboard holds no view: ", 0), 0u);
    navigator.Paste("r=3.6:3.7");
    EXPECT_EQ(navigator.Message(), "");
    // At the limit a refused zoom is no success: the message stays beside the limit's word.
    CNavigator deep(ViewOf("r=3.9:3.90000000000000001", 320, 180));
    deep.Say("view copied");
    deep.Command("in");
    EXPECT_TRUE(deep.AtLimit().Reached());
    EXPECT_EQ(deep.Message(), "view copied");
}

}  // namespace

// A click pins the column under it, a drag does not, even one that comes back to where it
// started, and the pin commands move the pin by 1 and 10 within the view; the 9-pixel views of
// the edit cases, column c at 3 + c/8.
TEST(Navigator, AClickPinsAColumnAndThePinCommandsMoveIt)
{
    struct CPinCase {
        const char* name;
        void (*act)(CNavigator&);
        int pinned;
        bool clicked;
    };
    const CPinCase cases[] = {
        {"click", [](CNavigator& n) { n.Press(6, 2, false); n.Release(6, 2); }, 6, true},
        {"click after moving on its pixel",
         [](CNavigator& n) { n.Press(6, 2, false); n.Move(6, 2); n.Release(6, 2); }, 6, true},
        {"drag", [](CNavigator& n) { n.Press(6, 2, false); n.Move(7, 2); n.Release(7, 2); }, -1, false},
        {"drag back to its start",
         [](CNavigator& n) { n.Press(6, 2, false); n.Move(7, 3); n.Release(6, 2); }, -1, false},
        {"box click", [](CNavigator& n) { n.Press(6, 2, true); n.Release(6, 2); }, -1, false},
        {"right without a pin starts at the middle", [](CNavigator& n) { n.Command("pin-right"); }, 5, false},
        {"left from a click",
         [](CNavigator& n) { n.Press(6, 2, false); n.Release(6, 2); n.Command("pin-left"); }, 5, true},
        {"far left stops at the first column",
         [](CNavigator& n) { n.Press(6, 2, false); n.Release(6, 2); n.Command("pin-far-left"); }, 0, true},
        {"far right stops at the last column", [](CNavigator& n) { n.Command("pin-far-right"); }, 8, false},
        {"unpinned", [](CNavigator& n) { n.Press(6, 2, false); n.Release(6, 2); n.Unpin(); }, -1, true},
    };
    for (const CPinCase& each : cases) {
        const CView start = ViewOf("r=3:4&x=0.25:0.5", 9, 9);
        CNavigator navigator(start);
        each.act(navigator);
        EXPECT_EQ(navigator.PinnedColumn(), each.pinned) << each.name;
        EXPECT_EQ(navigator.TakeClick(), each.clicked) << each.name;
        EXPECT_FALSE(navigator.TakeClick()) << each.name;
        // A click changes no view and makes no step of the history.
        if (each.clicked) {
            EXPECT_EQ(navigator.View(), start) << each.name;
            EXPECT_EQ(navigator.TakeHistory(), EHistory::None) << each.name;
        }
    }
}

// A resize keeps the pin on its r: column c of r=3:4 at 9 pixels is 3 + c/8, at 17 pixels 3 + c/16
// and at 5 pixels 3 + c/4, where 3.375 lies in column 1's interval [3.25, 3.5). At 7 pixels, 3 + c/6,
// it lies in column 2's [3.33, 3.5), whose own r lies in column 2 of 9 pixels: the pin keeps the r it
// was put on, so that hiding the panel and showing it again gives back the column, and so does a
// pan's or a pin key's column in its new view.
TEST(Navigator, AResizeKeepsThePinOnItsParameter)
{
    CNavigator navigator(ViewOf("r=3:4&x=0.25:0.5", 9, 9));
    navigator.Press(3, 0, false);
    navigator.Release(3, 0);
    navigator.Resize(17, 9);
    EXPECT_EQ(navigator.PinnedColumn(), 6);
    navigator.Resize(5, 9);
    EXPECT_EQ(navigator.PinnedColumn(), 1);
    navigator.Resize(9, 9);
    navigator.Resize(7, 9);
    EXPECT_EQ(navigator.PinnedColumn(), 2);
    navigator.Resize(9, 9);
    EXPECT_EQ(navigator.PinnedColumn(), 3);
    // Dragged by four columns to 2.5:3.5, the pin stays on column 3, at its r there, 2.875; so
    // does a pin key's column.
    navigator.Press(0, 0, false);
    navigator.Move(4, 0);
    navigator.Release(4, 0);
    ASSERT_EQ(ViewText(navigator.View()), ViewText(ViewOf("r=2.5:3.5&x=0.25:0.5", 9, 9)));
    for (const int column : {3, 4}) {
        navigator.Resize(7, 9);
        navigator.Resize(9, 9);
        EXPECT_EQ(navigator.PinnedColumn(), column);
        navigator.Command("pin-right");
    }
    const CView view = ViewOf("r=3:4&x=0.25:0.5", 5, 9);
    for (const auto& [text, column] : std::vector<std::pair<std::string, int>>{
             {"2.5", 0}, {"3", 0}, {"3.2499999", 0}, {"3.25", 1}, {"3.74", 2}, {"4", 4}}) {
        CExtendedParts parts;
        std::string problem;
        ASSERT_TRUE(ReadExtendedDecimal(text, parts, problem)) << text;
        EXPECT_EQ(ColumnOfParameter(view, ExtendedOf(parts)), column) << text;
    }
}

// The status line of a pixel of r=3:4&x=0.25:0.5 at 9 by 9: column c is 3 + c/8 and row y holds
// the states from 0.5 - (y + 1)/32 up to 0.5 - y/32, the last row x's low end alone.
TEST(Navigator, TheStatusLineSaysTheColumnsParameterAndTheRowsStates)
{
    const CView view = ViewOf("r=3:4&x=0.25:0.5", 9, 9);
    EXPECT_EQ(PointerStatus(view, 0, 0), "r 3 · x 0.46875 … 0.5");
    EXPECT_EQ(PointerStatus(view, 2, 3), "r 3.25 · x 0.375 … 0.40625");
    EXPECT_EQ(PointerStatus(view, 8, 8, 4), "r 4 · x 0.25 · period 4");
    EXPECT_EQ(PointerStatus(view, 8, 7, 0), "r 4 · x 0.25 … 0.28125 · no cycle");
    // Off the view, the nearest pixel's.
    EXPECT_EQ(PointerStatus(view, 12, -3), "r 4 · x 0.46875 … 0.5");
    // A column whose parameter is no short decimal, 3 + 1/3 rounded twice: a decimal that reads
    // back as it exactly, which the window's test holds against MPFR's sample.
    const CView thirds = ViewOf("r=3:4&x=0.25:0.5", 4, 9);
    CExtendedParts parts;
    std::string problem;
    const std::string text = ColumnParameterText(thirds, 1);
    ASSERT_TRUE(ReadExtendedDecimal(text, parts, problem)) << text;
    EXPECT_EQ(ExtendedOf(parts), ParameterOfColumn(thirds, 1)) << text;
    EXPECT_EQ(text.substr(0, 12), "3.3333333333") << text;
}
