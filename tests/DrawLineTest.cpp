#include "BufferedScreen.h"
#include "ColourWord.h"
#include "vantrel/CColor.h"
#include "vantrel/CScreen.h"
#include "vantrel/DrawLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;

// Whatever the buffer held before a line: no colour a test draws with.
constexpr Uint32 kSentinel = 0xA5A5A5A5u;
constexpr Uint32 kInk = 0x12345678u;

// The screen on a buffer of the test's own, filled with the sentinel.
class ScreenBuffer {
public:
    ScreenBuffer(int width, int height) : screen_(width, height, CColor(kSentinel)) {}

    void Fill(Uint32 word)
    {
        for (CColor& pixel : screen_.Pixels()) {
            pixel = CColor(word);
        }
    }

    // The pixels whose colour is no longer the sentinel, and a failure for any that holds neither
    // the sentinel nor the whole ink word.
    std::set<Pixel> Changed() const
    {
        const std::vector<CColor>& pixels = screen_.Pixels();
        std::set<Pixel> changed;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const Uint32 word = ColourWord(pixels[i]);
            if (word == kSentinel) {
                continue;
            }
            EXPECT_EQ(word, kInk) << "element " << i;
            const int index = static_cast<int>(i);
            changed.insert({index % screen.width, index / screen.width});
        }
        return changed;
    }

    const std::vector<CColor>& Buffer() const { return screen_.Pixels(); }

private:
    BufferedScreen screen_;
};

// Pixel k of a line lies k steps from the first endpoint along the axis of the larger extent M,
// and the nearest whole number of steps to k*m/M along the other, the farther one at exact halves.
std::vector<Pixel> ExpectedLine(int x0, int y0, int x1, int y1)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int ax = dx < 0 ? -dx : dx;
    const int ay = dy < 0 ? -dy : dy;
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    const bool steep = ay > ax;
    const int major = steep ? ay : ax;
    const int minor = steep ? ax : ay;

    std::vector<Pixel> line;
    for (int k = 0; k <= major; ++k) {
        const int offset = major == 0 ? 0 : (2 * k * minor + major) / (2 * major);
        if (steep) {
            line.push_back({x0 + offset * sx, y0 + k * sy});
        } else {
            line.push_back({x0 + k * sx, y0 + offset * sy});
        }
    }
    return line;
}

std::string Describe(const std::set<Pixel>& pixels)
{
    std::string text;
    for (const Pixel& pixel : pixels) {
        text += "(" + std::to_string(pixel.first) + ", " + std::to_string(pixel.second) + ") ";
    }
    return text;
}

struct WorkedLine {
    int x0, y0, x1, y1;
    // In the order the walk sets them. Only the set can be seen in the buffer, but each pixel
    // lies on its own step of the major axis, so the set fixes the order too.
    std::vector<Pixel> pixels;
};

TEST(DrawLineTest, WorkedExamplesSetExactlyTheirPixels)
{
    const std::vector<WorkedLine> lines = {
        // Horizontal and vertical, in both senses.
        {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {4, 0, 0, 0, {{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {0, 3, 0, 0, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}},
        // Exact diagonals are flat: one pixel per column and per row.
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 1, 1, 0, {{0, 1}, {1, 0}}},
        // An odd major distance: both senses agree.
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        // Exact halves round towards the second endpoint, so the senses differ.
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
        // Steep lines.
        {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
        {1, 2, 0, 0, {{1, 2}, {0, 1}, {0, 0}}},
        {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {2, 4, 0, 0, {{2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
        {3, 0, 1, 5, {{3, 0}, {3, 1}, {2, 2}, {2, 3}, {1, 4}, {1, 5}}},
    };
    for (const WorkedLine& line : lines) {
        ScreenBuffer buffer(6, 6);
        DrawLine(line.x0, line.y0, line.x1, line.y1, CColor(kInk));
        const std::set<Pixel> expected(line.pixels.begin(), line.pixels.end());
        EXPECT_EQ(buffer.Changed(), expected)
            << "(" << line.x0 << ", " << line.y0 << ") to (" << line.x1 << ", " << line.y1
            << "): expected " << Describe(expected);
    }
}

// Every line between two points of a small grid, in all eight directions, along both axes in both
// senses, every slope the grid holds and every zero-length line, against the closed form.
TEST(DrawLineTest, EveryLineOfAGridMatchesTheNearestPixelRule)
{
    constexpr int kWidth = 9;
    constexpr int kHeight = 7;
    ScreenBuffer buffer(kWidth, kHeight);
    for (int from = 0; from < kWidth * kHeight; ++from) {
        for (int to = 0; to < kWidth * kHeight; ++to) {
            const int x0 = from % kWidth;
            const int y0 = from / kWidth;
            const int x1 = to % kWidth;
            const int y1 = to / kWidth;
            buffer.Fill(kSentinel);
            DrawLine(x0, y0, x1, y1, CColor(kInk));

            const std::vector<Pixel> line = ExpectedLine(x0, y0, x1, y1);
            const std::set<Pixel> expected(line.begin(), line.end());
            const std::set<Pixel> changed = buffer.Changed();
            ASSERT_EQ(changed, expected)
                << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << "): expected "
                << Describe(expected) << "got " << Describe(changed);
            // Both endpoints are set; the closed form gives them at k = 0 and k = M.
            ASSERT_EQ(line.front(), Pixel(x0, y0));
            ASSERT_EQ(line.back(), Pixel(x1, y1));
        }
    }
}

TEST(DrawLineTest, FullDiagonalOfTheWindowIsFlatAndEndsOnTheLastElement)
{
    ScreenBuffer buffer(1280, 720);
    DrawLine(0, 0, 1279, 719, CColor(kInk));

    const std::set<Pixel> changed = buffer.Changed();
    EXPECT_EQ(changed.size(), 1280u);
    // One pixel per column is what makes it flat: a steep walk would set one per row, 720.
    std::set<int> columns;
    for (const Pixel& pixel : changed) {
        columns.insert(pixel.first);
    }
    EXPECT_EQ(columns.size(), 1280u);
    const std::vector<Pixel> line = ExpectedLine(0, 0, 1279, 719);
    EXPECT_EQ(changed, std::set<Pixel>(line.begin(), line.end()));
    EXPECT_EQ(ColourWord(buffer.Buffer()[719 * 1280 + 1279]), kInk);
    EXPECT_EQ(ColourWord(buffer.Buffer()[0]), kInk);
}

TEST(DrawLineTest, ZeroLengthLineSetsItsOnePixel)
{
    ScreenBuffer buffer(4, 3);
    DrawLine(2, 1, 2, 1, CColor(kInk));
    EXPECT_EQ(buffer.Changed(), (std::set<Pixel>{{2, 1}}));
}

// The colour goes in as its whole word, alpha included, over whatever the pixel held, and only
// into the line's pixels.
TEST(DrawLineTest, StoresTheWholeColourOverAnyPixelAndNothingElse)
{
    ScreenBuffer buffer(5, 4);
    buffer.Fill(0xFFFFFFFFu);
    DrawLine(1, 3, 4, 0, CColor(0x12, 0x34, 0x56, 0x00));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool onLine = x >= 1 && x + y == 4;
            EXPECT_EQ(ColourWord(buffer.Buffer()[static_cast<size_t>(x + y * 5)]),
                      onLine ? 0x00123456u : 0xFFFFFFFFu)
                << "(" << x << ", " << y << ")";
        }
    }
}

}  // namespace
