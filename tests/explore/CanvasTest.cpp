// The canvas the window lays over the diagram: transparent wherever nothing is drawn, so that the
// diagram keeps its pixels; ink over a transparent pixel keeps its alpha for the window's blend,
// over an opaque one it is mixed in; lines include both ends; drawing off the canvas is clipped.
#include "window/CCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::uint32_t At(const CCanvas& canvas, int x, int y)
{
    return canvas.Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width()) +
                           static_cast<std::size_t>(x)];
}

}  // namespace

TEST(Canvas, TransparentWhereNothingIsDrawnAndInkBlendedWhereItIs)
{
    CCanvas canvas(6, 4);
    for (const std::uint32_t pixel : canvas.Pixels()) {
        EXPECT_EQ(pixel, 0u);
    }
    canvas.Fill(-3, -3, 5, 5, 0xFF101010u);
    canvas.Fill(5, 3, 10, 10, 0xFF202020u);
    EXPECT_EQ(At(canvas, 0, 0), 0xFF101010u);
    EXPECT_EQ(At(canvas, 1, 1), 0xFF101010u);
    EXPECT_EQ(At(canvas, 2, 2), 0u);
    EXPECT_EQ(At(canvas, 5, 3), 0xFF202020u);
    EXPECT_EQ(At(canvas, 4, 3), 0u);

    // A half-transparent line: its alpha kept over the transparent pixels, mixed over the ground.
    canvas.Line(0, 1, 4, 1, 0x80FF0000u);
    EXPECT_EQ(At(canvas, 4, 1), 0x80FF0000u);
    EXPECT_EQ(At(canvas, 2, 1), 0x80FF0000u);
    EXPECT_EQ(At(canvas, 5, 1), 0u);
    // (255 * 128 + 16 * 127 + 127) / 255 = 136, (16 * 127 + 127) / 255 = 8, alpha stays full.
    EXPECT_EQ(At(canvas, 0, 1), 0xFF880808u);
    EXPECT_EQ(At(canvas, 0, 2), 0u);

    // A diagonal lights one pixel a step, both ends included.
    CCanvas diagonal(5, 5);
    diagonal.Line(4, 4, 0, 0, 0xFFFFFFFFu);
    int lit = 0;
    for (const std::uint32_t pixel : diagonal.Pixels()) {
        lit += pixel != 0 ? 1 : 0;
    }
    EXPECT_EQ(lit, 5);
    EXPECT_EQ(At(diagonal, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(diagonal, 4, 4), 0xFFFFFFFFu);
}
