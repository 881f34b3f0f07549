#include "picture/CImage.h"
#include "picture/CPalette.h"
#include "view/CView.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

// Failure messages show the channels rather than the struct's bytes.
void PrintTo(CRgb colour, std::ostream* out)
{
    *out << '(' << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ')';
}

namespace {

const CPalette& Palette(std::string_view name)
{
    const CPalette* palette = CPalette::Find(name);
    EXPECT_NE(palette, nullptr) << name;
    static const CPalette& grey = *CPalette::Find("grey");
    return palette != nullptr ? *palette : grey;
}

TEST(Palette, NamesComeInAFixedOrderAndEachFindsItsPalette)
{
    const std::vector<std::string_view> expected = {"grey", "viridis", "magma", "inferno"};
    EXPECT_EQ(CPalette::Names(), expected);
    for (std::string_view name : CPalette::Names()) {
        const CPalette* palette = CPalette::Find(name);
        ASSERT_NE(palette, nullptr) << name;
        EXPECT_EQ(palette->Name(), name);
        EXPECT_EQ(CPalette::Find(name), palette) << "a name finds the same palette every time";
    }
}

TEST(Palette, UnknownNamesFindNothing)
{
    for (std::string_view name : {"", "Grey", "gray", "viridis ", "vir", "plasma", "viridis_r"}) {
        EXPECT_EQ(CPalette::Find(name), nullptr) << '"' << name << '"';
    }
}

// matplotlib's published channels, rounded by hand as round(255 * v): viridis' first row 0.267004,
// 0.004874, 0.329415, its row 128 0.127568, 0.566949, 0.550556 and its last 0.993248, 0.906157,
// 0.143936; magma's and inferno's first 0.001462, 0.000466, 0.013866; magma's last 0.987053,
// 0.991438, 0.749504; inferno's last 0.988362, 0.998364, 0.644924.
TEST(Palette, ColoursMatchThePublishedTables)
{
    struct Case {
        std::string_view palette;
        int level;
        CRgb colour;
    };
    const Case cases[] = {
        {"grey", 0, {0, 0, 0}},
        {"grey", 255, {255, 255, 255}},
        {"viridis", 0, {68, 1, 84}},
        {"viridis", 128, {33, 145, 140}},
        {"viridis", 255, {253, 231, 37}},
        {"magma", 0, {0, 0, 4}},
        {"magma", 255, {252, 253, 191}},
        {"inferno", 0, {0, 0, 4}},
        {"inferno", 255, {252, 255, 164}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Palette(c.palette).Colour(c.level), c.colour) << c.palette << " level " << c.level;
    }
}

TEST(Palette, GreyIsTheRampFromBlackToWhite)
{
    const CPalette& grey = Palette("grey");
    for (int level = 0; level < 256; ++level) {
        const auto value = static_cast<std::uint8_t>(level);
        EXPECT_EQ(grey.Colour(level), (CRgb{value, value, value})) << level;
    }
}

// Level 0 is what an empty pixel gets, so it must be the palette's darkest colour; weighed by
// the Rec. 709 luma coefficients, in integers.
TEST(Palette, LevelZeroIsTheDarkest)
{
    const auto luma = [](CRgb colour) {
        return 2126 * colour.red + 7152 * colour.green + 722 * colour.blue;
    };
    for (std::string_view name : CPalette::Names()) {
        const CPalette& palette = Palette(name);
        const int darkest = luma(palette.Colour(0));
        for (int level = 1; level < 256; ++level) {
            EXPECT_LT(darkest, luma(palette.Colour(level))) << name << " level " << level;
        }
    }
}

TEST(Palette, LevelsOutsideTheRangeTakeTheNearestEnd)
{
    const CPalette& viridis = Palette("viridis");
    EXPECT_EQ(viridis.Colour(-1), viridis.Colour(0));
    EXPECT_EQ(viridis.Colour(-1000000), viridis.Colour(0));
    EXPECT_EQ(viridis.Colour(256), viridis.Colour(255));
    EXPECT_EQ(viridis.Colour(1000000), viridis.Colour(255));
}

// A density picture whose largest count is beyond its pixels' number: the image works out the
// colours of the counts up to that number once and maps the larger ones where they stand. The
// levels are ToneMap.h's worked example for a largest count of 4,000,000: a count of 1 is level
// 12, 1,000 is 116, the largest 255.
TEST(Palette, ADensityPictureColoursCountsBeyondItsTableByTheToneMap)
{
    CView view = HomeView(2, 2);
    view.style = EStyle::Density;
    view.palette = "magma";
    // Column by column, each from the top: 0 and 1, then 1000 and 4,000,000.
    const CImage image = CImage::OfCounts(view, {0, 1, 1000, 4000000});
    ASSERT_EQ(image.Channels(), 3);
    const CPalette& magma = Palette("magma");
    // Row by row: the top row holds the first of each column.
    const CRgb expected[] = {magma.Colour(0), magma.Colour(116), magma.Colour(12), magma.Colour(255)};
    for (std::size_t pixel = 0; pixel < 4; ++pixel) {
        const std::uint8_t* rgb = &image.Bytes()[3 * pixel];
        EXPECT_EQ((CRgb{rgb[0], rgb[1], rgb[2]}), expected[pixel]) << "pixel " << pixel;
    }
}

}  // namespace
