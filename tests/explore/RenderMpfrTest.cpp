// Whole pictures of views against GNU MPFR's evaluation of the same view definition, which shares
// no code with the explorer: every pixel's hit count must be the same, so every pixel of the
// picture is.
#include "MpfrView.h"
#include "engine/CRenderer.h"
#include "picture/CImage.h"
#include "picture/CPalette.h"
#include "picture/ToneMap.h"
#include "vantrel/ColumnStep.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// The reference's threads: the tests run side by side under CTest, each with a few.
constexpr int kReferenceThreads = 4;

struct CViewCase {
    const char* what;
    MpfrViewInputs inputs;
    const char* extraFields;
};

std::string TextOf(const CViewCase& c)
{
    return "r=" + c.inputs.r0 + ":" + c.inputs.r1 + "&x=" + c.inputs.x0 + ":" + c.inputs.x1 +
           "&n=" + std::to_string(c.inputs.steps) + "&m=" + std::to_string(c.inputs.states) +
           "&s=" + std::to_string(c.inputs.samples) + c.extraFields;
}

// The explorer's counts, row by row as the reference lays them out.
std::vector<std::uint32_t> RowMajor(const CView& view, const std::vector<std::uint32_t>& counts)
{
    std::vector<std::uint32_t> rows(counts.size());
    for (int column = 0; column < view.width; ++column) {
        for (int row = 0; row < view.height; ++row) {
            rows[static_cast<std::size_t>(row) * view.width + column] =
                counts[static_cast<std::size_t>(column) * view.height + row];
        }
    }
    return rows;
}

// How many pixels differ, and the first one, for a failure that says where to look.
::testing::AssertionResult SameCounts(const std::vector<std::uint32_t>& expected,
                                      const std::vector<std::uint32_t>& actual, int width)
{
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
    }
    long differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i] && differing++ == 0) {
            first = i;
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << differing << " of " << expected.size() << " pixels differ; the first at column "
           << first % width << ", row " << first / width << ": MPFR " << expected[first]
           << ", explorer " << actual[first];
}

CView Rendered(const std::string& text, int width, int height, CRenderer& renderer)
{
    CView view;
    std::string error;
    EXPECT_TRUE(ParseViewText(text, width, height, view, error)) << text << ": " << error;
    renderer.Start(view);
    renderer.Wait();
    EXPECT_TRUE(renderer.IsFinished());
    return view;
}

TEST(RenderMpfrTest, EveryPixelOfTheseViewsHasMpfrsCount)
{
    const std::vector<CViewCase> cases = {
        {"the home view", {"2.3", "4", "0", "1", 1280, 720, 10000, 150, 1}, ""},
        // 1e-14 wide: binary64 has about 23 values here for 640 columns.
        {"a deep view", {"3.9", "3.90000000000001", "0", "1", 640, 360, 10000, 150, 1}, ""},
        {"an x-zoomed view", {"3.5", "3.6", "0.3", "0.6", 400, 300, 10000, 150, 1}, ""},
        {"a tiny odd size", {"2.9", "3.99", "0.1", "0.95", 7, 5, 10000, 150, 1}, ""},
        {"one pixel", {"3.7", "3.8", "0", "1", 1, 1, 1000, 20, 1}, ""},
        {"one row", {"3.4", "4", "0.2", "0.9", 9, 1, 500, 40, 1}, ""},
        {"density with three samples a column",
         {"3.4", "4", "0", "1", 160, 90, 2000, 400, 3}, "&style=density&palette=viridis"},
        // Views where most orbits reach an exact cycle within their steps, and the engine takes
        // their plotted states from it: the period-3 window, and the density style's home view.
        {"the period-3 window", {"3.8415", "3.857", "0", "1", 320, 180, 10000, 150, 1}, ""},
        {"the density home view", {"2.9", "4", "0", "1", 128, 72, 10000, 1000, 4},
         "&style=density"},
        // Orbits of r < 1 decay through the format's subnormal values to zero.
        {"orbits that die out", {"0.0001", "0.9", "0", "1", 16, 9, 20000, 30, 1}, ""},
    };
    CRenderer renderer(3);
    for (const CViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = TextOf(c);
        const CView view = Rendered(text, c.inputs.width, c.inputs.height, renderer);
        MpfrViewInputs inputs = c.inputs;
        inputs.samples = view.SamplesPerColumn();
        const std::vector<std::uint32_t> expected = CMpfrView(inputs).Counts(kReferenceThreads);
        EXPECT_TRUE(SameCounts(expected, RowMajor(view, renderer.Counts()), view.width)) << text;
    }
}

// The density picture is the tone map of MPFR's counts through the palette, pixel for pixel; the
// tone map's levels are tested against hand-worked values of their own.
TEST(RenderMpfrTest, DensityPictureIsTheToneMapOfMpfrsCounts)
{
    const MpfrViewInputs inputs{"3.5", "4", "0", "1", 200, 120, 3000, 1000, 4};
    CRenderer renderer(2);
    const CView view = Rendered("r=3.5:4&style=density&n=3000&m=1000&s=4&palette=inferno",
                                inputs.width, inputs.height, renderer);
    const CImage image = CImage::OfCounts(view, renderer.Counts());
    const std::vector<std::uint32_t> counts = CMpfrView(inputs).Counts(kReferenceThreads);
    const std::uint32_t largest = *std::max_element(counts.begin(), counts.end());
    const CPalette* palette = CPalette::Find("inferno");
    ASSERT_EQ(image.Channels(), 3);
    long differing = 0;
    for (std::size_t pixel = 0; pixel < counts.size(); ++pixel) {
        const CRgb colour = palette->Colour(ToneLevel(counts[pixel], largest));
        const std::uint8_t* actual = &image.Bytes()[pixel * 3];
        differing += colour != CRgb{actual[0], actual[1], actual[2]};
    }
    EXPECT_EQ(differing, 0) << "pixels of " << counts.size();
    // Every sample's states are counted: the picture holds W * S * M hits, and its x range takes
    // them all.
    std::uint64_t total = 0;
    for (const std::uint32_t count : counts) {
        total += count;
    }
    EXPECT_EQ(total, std::uint64_t{200} * 4 * 1000);
}

// What a double-precision tool draws of the deep view: far fewer distinct parameters than
// columns, and a picture that differs from the exact one in tens of thousands of pixels.
TEST(RenderMpfrTest, BinaryDoubleDrawsTheDeepViewWrong)
{
    const MpfrViewInputs inputs{"3.9", "3.90000000000001", "0", "1", 640, 360, 10000, 150, 1};
    const CMpfrView extended(inputs);
    const CMpfrView binary64(inputs, 53);
    std::set<std::uint64_t> distinct;
    for (long j = 0; j < binary64.SampleCount(); ++j) {
        distinct.insert(binary64.SampleParameter(j).significand);
    }
    EXPECT_LT(distinct.size(), 30u);
    const std::vector<std::uint32_t> exact = extended.Counts(kReferenceThreads);
    const std::vector<std::uint32_t> banded = binary64.Counts(kReferenceThreads);
    long differing = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
        differing += (exact[i] != 0) != (banded[i] != 0);
    }
    EXPECT_GT(differing, 10000) << "white or black pixels that binary64 gets wrong";
}

// At the home view the explorer draws what the program draws wherever the two parameters give
// the same rows. The program rounds r to single precision and each state to single precision
// before its row; the explorer does neither. With r0 read from the decimal 2.3 that leaves the
// whole periodic part, columns 0 to 954, the same.
TEST(RenderMpfrTest, HomeViewDrawsTheProgramsPeriodicColumns)
{
    CRenderer renderer(3);
    const CView view = Rendered("", 1280, 720, renderer);
    const std::vector<std::uint32_t>& counts = renderer.Counts();
    int firstDifferent = -1;
    for (int column = 0; column < view.width && firstDifferent < 0; ++column) {
        const std::array<int, kPlottedStates> rows = ColumnRows(column);
        const std::set<int> programRows(rows.begin(), rows.end());
        std::set<int> explorerRows;
        for (int row = 0; row < view.height; ++row) {
            if (counts[static_cast<std::size_t>(column) * view.height + row] != 0) {
                explorerRows.insert(row);
            }
        }
        if (programRows != explorerRows) {
            firstDifferent = column;
        }
    }
    EXPECT_EQ(firstDifferent, 955);
}

}  // namespace
