// The window's view edits: the value under the pointer stays under it, edits undo each other,
// ranges stay inside the diagram, the format's limit stops a zoom, and the pixel mapping is the
// engine's, held against GNU MPFR's evaluation of the view.
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/CViewHistory.h"
#include "view/ViewEdits.h"
#include "view/ViewLimit.h"
#include "view/ViewText.h"
#include "view/ViewTitle.h"

#include "MpfrView.h"

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

CView ViewOf(const std::string& text, int width = 1280, int height = 720)
{
    CView view;
    std::string error;
    EXPECT_TRUE(ParseViewText(text, width, height, view, error)) << text << ": " << error;
    return view;
}

Extended Distance(const Extended& a, const Extended& b)
{
    return a < b ? b - a : a - b;
}

// The pixel whose value is nearest p, among c - 1, c and c + 1, is c.
bool NearestColumnIs(const CView& view, int column, const Extended& p)
{
    const Extended here = Distance(ParameterOfColumn(view, column), p);
    return (column == 0 || !(Distance(ParameterOfColumn(view, column - 1), p) < here)) &&
           (column + 1 == view.width || !(Distance(ParameterOfColumn(view, column + 1), p) < here));
}

bool NearestRowIs(const CView& view, int row, const Extended& p)
{
    const Extended here = Distance(RowState(view, row), p);
    return (row == 0 || !(Distance(RowState(view, row - 1), p) < here)) &&
           (row + 1 == view.height || !(Distance(RowState(view, row + 1), p) < here));
}

// Within a hundredth of a pixel: what undoing an edit may leave of the rounding.
::testing::AssertionResult CloseTo(const CView& a, const CView& b)
{
    const double columns = ToDouble(Distance(a.r.low, b.r.low)) + ToDouble(Distance(a.r.high, b.r.high));
    const double rows = ToDouble(Distance(a.x.low, b.x.low)) + ToDouble(Distance(a.x.high, b.x.high));
    const double column = ToDouble(b.r.high - b.r.low) / (b.width - 1);
    const double row = ToDouble(b.x.high - b.x.low) / (b.height - 1);
    if (columns > column / 100 || rows > row / 100) {
        return ::testing::AssertionFailure() << ViewText(a) << " is not " << ViewText(b);
    }
    return ::testing::AssertionSuccess();
}

bool Inside(const CView& view)
{
    return !(view.r.low < LeastParameter()) && view.r.low < view.r.high &&
           !(Extended(4) < view.r.high) && view.x.low < view.x.high && !(Extended(1) < view.x.high);
}

struct ZoomCase {
    const char* view;
    int column;
    int row;
    int sixteenths;
    EZoomAxes axes;
};

const ZoomCase kZoomCases[] = {
    {"", 640, 360, 8, EZoomAxes::Both},
    {"", 0, 0, 16, EZoomAxes::Both},
    {"", 1279, 719, 40, EZoomAxes::Both},
    {"", 17, 700, 3, EZoomAxes::ParameterOnly},
    {"", 1000, 5, 5, EZoomAxes::StateOnly},
    {"r=3.5699456:3.5699457&x=0.3:0.6", 123, 456, 24, EZoomAxes::Both},
    {"r=3.5699456:3.5699457&x=0.3:0.6&style=density&s=7", 1279, 1, 8, EZoomAxes::Both},
    {"r=3.9999:4&x=0.99:1", 1200, 20, 12, EZoomAxes::Both},
    {"r=2.3:4&x=0:0.001", 640, 719, 16, EZoomAxes::StateOnly},
};

TEST(ViewEdits, TheValueUnderThePointerStaysThereAndZoomingBackReturnsTheView)
{
    for (const ZoomCase& zoom : kZoomCases) {
        SCOPED_TRACE(std::string(zoom.view) + " at " + std::to_string(zoom.column) + "," +
                     std::to_string(zoom.row));
        const CView view = ViewOf(zoom.view);
        const Extended r = ParameterOfColumn(view, zoom.column);
        const Extended x = RowState(view, zoom.row);
        const CViewEdit in = ZoomAbout(view, zoom.column, zoom.row, zoom.sixteenths, zoom.axes);
        ASSERT_FALSE(in.atLimit.Reached());
        EXPECT_TRUE(Inside(in.view));
        EXPECT_TRUE(NearestColumnIs(in.view, zoom.column, r));
        EXPECT_TRUE(NearestRowIs(in.view, zoom.row, x));
        // The axis left alone keeps its range exactly.
        if (zoom.axes == EZoomAxes::ParameterOnly) {
            EXPECT_TRUE(PartsOf(in.view.x.low) == PartsOf(view.x.low) &&
                        PartsOf(in.view.x.high) == PartsOf(view.x.high));
        }
        if (zoom.axes == EZoomAxes::StateOnly) {
            EXPECT_TRUE(PartsOf(in.view.r.low) == PartsOf(view.r.low) &&
                        PartsOf(in.view.r.high) == PartsOf(view.r.high));
        }
        const CViewEdit out = ZoomAbout(in.view, zoom.column, zoom.row, -zoom.sixteenths, zoom.axes);
        EXPECT_TRUE(CloseTo(out.view, view));
        // The text of every view edited reads back as the same view.
        CView read;
        std::string error;
        ASSERT_TRUE(ParseViewText(ViewText(in.view), view.width, view.height, read, error)) << error;
        EXPECT_EQ(read, in.view) << ViewText(in.view);
        EXPECT_EQ(ZoomAbout(view, zoom.column, zoom.row, 0, zoom.axes).view, view);
    }
}

TEST(ViewEdits, ZoomingOutPastTheDiagramShiftsTheRangeInsideAndKeepsItsSpan)
{
    const CView home = ViewOf("");
    // At the left edge r = 2.3 stays and the span doubles to 3.4, past r = 4: shifted down.
    const CViewEdit left = ZoomAbout(home, 0, 0, -16, EZoomAxes::ParameterOnly);
    EXPECT_TRUE(PartsOf(left.view.r.high) == PartsOf(Extended(4)));
    EXPECT_TRUE(PartsOf(left.view.r.high - left.view.r.low) ==
                PartsOf((home.r.high - home.r.low) * Extended(2)));
    // Far out, the whole of both intervals.
    const CViewEdit far = ZoomAbout(home, 300, 300, -160, EZoomAxes::Both);
    EXPECT_TRUE(PartsOf(far.view.r.low) == PartsOf(LeastParameter()));
    EXPECT_TRUE(PartsOf(far.view.r.high) == PartsOf(Extended(4)));
    EXPECT_TRUE(PartsOf(far.view.x.low) == PartsOf(Extended(0)) &&
                PartsOf(far.view.x.high) == PartsOf(Extended(1)));
    // Dragged past the top and the right, the picture stops at x = 1 and r = 4 with its spans.
    const CView deep = ViewOf("r=3.9:3.95&x=0.9:0.95");
    const CViewEdit panned = PanByPixels(deep, -100000, 100000);
    EXPECT_EQ(ViewText(panned.view).substr(0, 18), "r=3.95:4&x=0.95:1&");
}

TEST(ViewEdits, PanningMovesTheValuesWithThePixelsAndBack)
{
    const CView view = ViewOf("r=3.5:3.6&x=0.2:0.7");
    const CViewEdit moved = PanByPixels(view, 37, -21);
    EXPECT_TRUE(Inside(moved.view));
    // What was at (100, 100) is now 37 to the right and 21 up.
    EXPECT_TRUE(NearestColumnIs(moved.view, 137, ParameterOfColumn(view, 100)));
    EXPECT_TRUE(NearestRowIs(moved.view, 79, RowState(view, 100)));
    EXPECT_TRUE(CloseTo(PanByPixels(moved.view, -37, 21).view, view));
}

TEST(ViewEdits, ABoxBecomesTheWholeViewInEitherCornerOrder)
{
    const CView view = ViewOf("r=3:4&x=0:1");
    for (const auto& corners : {std::vector<int>{100, 50, 400, 300}, {400, 300, 100, 50},
                                {100, 300, 400, 50}}) {
        const CViewEdit box = ZoomToBox(view, corners[0], corners[1], corners[2], corners[3]);
        EXPECT_TRUE(PartsOf(box.view.r.low) == PartsOf(ParameterOfColumn(view, 100)));
        EXPECT_TRUE(PartsOf(box.view.r.high) == PartsOf(ParameterOfColumn(view, 400)));
        EXPECT_TRUE(PartsOf(box.view.x.high) == PartsOf(RowState(view, 50)));
        EXPECT_TRUE(PartsOf(box.view.x.low) == PartsOf(RowState(view, 300)));
    }
    // A click is not a box.
    EXPECT_EQ(ZoomToBox(view, 100, 50, 100, 300).view, view);
}

TEST(ViewEdits, AZoomStopsAtTheLimitOfTheFormatAndSaysSo)
{
    CView view = ViewOf("r=3.5:3.6&x=0.2:0.7");
    int zooms = 0;
    CViewEdit edit{view, {}};
    while (!edit.atLimit.Reached() && zooms < 200) {
        view = edit.view;
        edit = ZoomAbout(view, 700, 300, 16, EZoomAxes::Both);
        ++zooms;
    }
    ASSERT_TRUE(edit.atLimit.Reached());
    // About 2^-63 of r's span past 2^-2 of width per column remain: some fifty halvings.
    EXPECT_GT(zooms, 40);
    EXPECT_EQ(edit.view, view);
    EXPECT_FALSE(LimitOf(view).Reached());
    // Out again is allowed, and a box past the limit is refused too.
    EXPECT_FALSE(ZoomAbout(view, 700, 300, -16, EZoomAxes::Both).atLimit.Reached());
    EXPECT_TRUE(ZoomToBox(view, 10, 10, 11, 11).atLimit.Reached());
}

// A zoom along one axis stops at that axis's limit and names it.
TEST(ViewEdits, AZoomAlongOneAxisStopsAtThatAxissLimit)
{
    const struct {
        EZoomAxes axes;
        bool columns;
        bool rows;
    } cases[] = {
        {EZoomAxes::ParameterOnly, true, false},
        {EZoomAxes::StateOnly, false, true},
    };
    for (const auto& c : cases) {
        CViewEdit edit{ViewOf("r=3.5:3.6&x=0.2:0.7"), {}};
        for (int zooms = 0; !edit.atLimit.Reached() && zooms < 200; ++zooms) {
            edit = ZoomAbout(edit.view, 700, 300, 16, c.axes);
        }
        EXPECT_EQ(edit.atLimit.columns, c.columns);
        EXPECT_EQ(edit.atLimit.rows, c.rows);
    }
}

// Ranges a few values of the format wide, from their parts: in [2, 4) and in [0.5, 1) the
// format's neighbours are 2^-62 and 2^-64 apart. Four columns need four distinct parameters,
// which a range of three values cannot give whatever the rounding; four rows need four values.
TEST(ViewLimit, ColumnsAndRowsAreEachDetectedOnTheirOwn)
{
    const std::uint64_t three = std::uint64_t{3} << 62;
    const std::uint64_t half = std::uint64_t{1} << 63;
    const struct {
        const char* name;
        std::uint64_t rValues;
        std::uint64_t xValues;
        bool columns;
        bool rows;
    } cases[] = {
        {"wide", 1000, 1000, false, false},
        {"r of three values", 3, 1000, true, false},
        {"x of three values", 1000, 3, false, true},
        {"x of four values, one a row", 1000, 4, false, false},
        {"both of three values", 3, 3, true, true},
    };
    for (const auto& c : cases) {
        CView view = ViewOf("", 4, 4);
        view.r = {ExtendedOf({three, -62}), ExtendedOf({three + c.rValues - 1, -62})};
        view.x = {ExtendedOf({half, -64}), ExtendedOf({half + c.xValues - 1, -64})};
        const CViewLimit limit = LimitOf(view);
        EXPECT_EQ(limit.columns, c.columns) << c.name;
        EXPECT_EQ(limit.rows, c.rows) << c.name;
        EXPECT_EQ(limit.Reached(), c.columns || c.rows) << c.name;
    }
}

// The pixel mapping is the engine's: column c shows sample c * S, as MPFR evaluates it.
TEST(ViewEdits, ColumnsShowTheSamplesOfTheIndependentEvaluation)
{
    for (const char* text : {"r=3.5699456:3.5699457&x=0.3:0.6", "r=2.3:4&style=density&s=5"}) {
        const CView view = ViewOf(text, 200, 100);
        const std::string r = text + 2;
        MpfrViewInputs inputs;
        inputs.r0 = r.substr(0, r.find(':'));
        inputs.r1 = r.substr(r.find(':') + 1, r.find('&') - r.find(':') - 1);
        inputs.x0 = "0";
        inputs.x1 = "1";
        inputs.width = view.width;
        inputs.height = view.height;
        inputs.steps = 1;
        inputs.states = 1;
        inputs.samples = view.SamplesPerColumn();
        const CMpfrView mpfr(inputs);
        for (int column = 0; column < view.width; column += 13) {
            const CExtendedParts parts = PartsOf(ParameterOfColumn(view, column));
            const ExtendedBits expected = mpfr.SampleParameter(static_cast<long>(column) * inputs.samples);
            EXPECT_EQ(parts.significand, expected.significand) << text << " column " << column;
            EXPECT_EQ(parts.exponent, expected.exponent) << text << " column " << column;
        }
    }
}

TEST(ViewEdits, ZoomFactorsAreTheNearestValuesOfTheFormat)
{
    mpfr_t power;
    mpfr_init2(power, 64);
    mpz_t significand;
    mpz_init(significand);
    for (int sixteenths = -40; sixteenths <= 40; ++sixteenths) {
        mpfr_set_si(power, sixteenths, MPFR_RNDN);
        mpfr_div_ui(power, power, 16, MPFR_RNDN);
        mpfr_exp2(power, power, MPFR_RNDN);
        const long exponent = mpfr_get_z_2exp(significand, power);
        const CExtendedParts parts = PartsOf(ZoomFactor(sixteenths));
        // The significand in two halves of 32 bits, as an unsigned long may have no more.
        const std::uint64_t low = mpz_get_ui(significand) & 0xFFFFFFFFu;
        mpz_tdiv_q_2exp(significand, significand, 32);
        const std::uint64_t high = mpz_get_ui(significand) & 0xFFFFFFFFu;
        EXPECT_EQ(parts.significand, high << 32 | low) << sixteenths;
        EXPECT_EQ(parts.exponent, exponent) << sixteenths;
    }
    mpz_clear(significand);
    mpfr_clear(power);
}

TEST(ViewEdits, KeysChangeStyleCountsAndPaletteWithinTheirBounds)
{
    const CView home = ViewOf("");
    const CView density = OtherStyle(home);
    EXPECT_EQ(ViewText(density), "r=2.3:4&x=0:1&style=density&n=10000&m=1000&s=4&palette=magma");
    const CView period = OtherStyle(density);
    EXPECT_EQ(ViewText(period), "r=2.3:4&x=0:1&style=period&n=10000&m=150&s=4&palette=magma");
    EXPECT_EQ(OtherStyle(period), home);
    EXPECT_EQ(NextPalette(density).palette, "inferno");
    EXPECT_EQ(NextPalette(NextPalette(density)).palette, "grey");
    EXPECT_EQ(StepsScaled(home, true).steps, 20000);
    EXPECT_EQ(StepsScaled(ViewOf("n=1"), false).steps, 1);
    EXPECT_EQ(StatesScaled(ViewOf("m=10000000"), true).states, 10000000);
    EXPECT_EQ(StatesScaled(home, false).states, 75);
    const CView zoomed = ZoomAbout(OtherStyle(home), 5, 5, 33, EZoomAxes::Both).view;
    EXPECT_EQ(Home(zoomed), OtherStyle(home));
    const CViewEdit resized = Resized(zoomed, 300, 200);
    EXPECT_TRUE(PartsOf(resized.view.r.low) == PartsOf(zoomed.r.low) && resized.view.width == 300);
}

TEST(ViewHistory, BackAndForwardThroughTheViewsSeen)
{
    const CView a = ViewOf("");
    const CView b = ViewOf("r=3:4");
    const CView c = ViewOf("r=3.5:4");
    CViewHistory history(a);
    EXPECT_FALSE(history.Back());
    history.Visit(b);
    history.Visit(b);
    history.Visit(c);
    EXPECT_EQ(*history.Back(), b);
    EXPECT_EQ(*history.Back(), a);
    EXPECT_FALSE(history.Back());
    EXPECT_EQ(*history.Forward(), b);
    // A new view after going back forgets the ones ahead.
    history.Visit(a);
    EXPECT_FALSE(history.Forward());
    history.ReplaceCurrent(c);
    EXPECT_EQ(*history.Back(), b);
    EXPECT_EQ(*history.Forward(), c);
    for (std::size_t i = 0; i < 2 * CViewHistory::kMostViews; ++i) {
        history.Visit(i % 2 == 0 ? a : b);
    }
    std::size_t back = 0;
    while (history.Back()) {
        ++back;
    }
    EXPECT_EQ(back, CViewHistory::kMostViews - 1);
}

// Each end is its exact value rounded at the span's third significant digit. The values nearest
// 0.1115 and 0.4445 lie just below and just above the tie (by 3.2e-21 and 1.0e-20, worked out
// in exact rationals), so a rounding of their shortest decimals, to even or up, goes the wrong
// way for one of them; 0.0625 is a tie exactly and goes to even.
TEST(ViewTitle, SaysTheRangesRoundedWithTheDigitsThatTellThemApart)
{
    const struct {
        const char* range;
        const char* low;
        const char* high;
    } cases[] = {
        {"r=2.3:4", "2.3", "4"},
        {"r=2.2999999999999999997:4", "2.3", "4"},
        {"r=3.5059456:3.6338456", "3.506", "3.634"},
        {"r=3.19996:3.3", "3.2", "3.3"},
        {"r=3.56994567:3.56997", "3.5699457", "3.56997"},
        {"x=0.1115:0.9", "0.111", "0.9"},
        {"x=0.4445:0.95", "0.445", "0.95"},
        {"x=0.0625:0.9", "0.062", "0.9"},
        {"x=0.0004:0.00099996", "0.0004", "0.001"},
        {"x=0.9999996:1", "0.9999996", "1"},
        {"r=3.5699456:3.569945600000000001", "3.5699456", "3.569945600000000001"},
        {"r=3.5699456:3.5699457", "3.5699456", "3.5699457"},
        {"r=3.56994561234:3.56997", "3.5699456", "3.56997"},
        {"x=0:1", "0", "1"},
        {"x=0.25:0.2500000000001", "0.25", "0.2500000000001"},
        {"x=1e-30:2e-30", "1e-30", "2e-30"},
    };
    for (const auto& c : cases) {
        const CView view = ViewOf(c.range);
        const auto [low, high] = RangeEnds(c.range[0] == 'r' ? view.r : view.x);
        EXPECT_EQ(low, c.low) << c.range;
        EXPECT_EQ(high, c.high) << c.range;
    }
    const CView home = ViewOf("");
    EXPECT_EQ(WindowTitle(home, "", {}, ""),
              "Vantrel Explorer — r 2.3 … 4 · x 0 … 1 · ×1 · points · N 10000 · M 150");
    const CView zoomed = ZoomAbout(home, 0, 719, 16, EZoomAxes::Both).view;
    EXPECT_EQ(WindowTitle(zoomed, kRendering, {true, false}, "saved a.png"),
              "Vantrel Explorer — r 2.3 … 3.15 · x 0 … 0.5 · ×2 · points · N 10000 · M 150 · "
              "rendering… · at the limit of the 80-bit format in r · saved a.png");
    const std::string limits[] = {
        WindowTitle(home, "", {false, true}, ""),
        WindowTitle(home, "", {true, true}, ""),
    };
    EXPECT_NE(limits[0].find(" · at the limit of the 80-bit format in x"), std::string::npos);
    EXPECT_NE(limits[1].find(" · at the limit of the 80-bit format in r and x"), std::string::npos);
    EXPECT_NE(WindowTitle(ZoomAbout(home, 0, 719, 16, EZoomAxes::StateOnly).view, "", {}, "")
                  .find("×1 r ×2 x"),
              std::string::npos);
}

TEST(ViewTitle, ARenderSaysHowFarItHasComeOnceItTakesAMoment)
{
    using std::chrono::milliseconds;
    struct CCase {
        long done;
        long total;
        long elapsedMs;
        const char* text;
    };
    const CCase cases[] = {
        {0, 100, 5000, "rendering…"},
        {50, 100, 900, "rendering…"},
        {50, 100, 10000, "rendering 50 % · about 10 s left"},
        {99, 100, 10000, "rendering 99 % · about 1 s left"},
        {25, 100, 40000, "rendering 25 % · about 2 min 0 s left"},
        {3, 7, 100000, "rendering 42 % · about 2 min 13 s left"},
        {10, 100, 100000, "rendering 10 % · about 15 min left"},
        {1, 100, 60000, "rendering 1 % · about 1 h 39 min left"},
        {100, 100, 10000, "rendering…"},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(RenderingText(c.done, c.total, milliseconds(c.elapsedMs)), c.text)
            << c.done << " of " << c.total << " in " << c.elapsedMs << " ms";
    }
}

}  // namespace
