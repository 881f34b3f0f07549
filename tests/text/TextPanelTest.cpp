// The panel's layout: lines in columns that fit the height asked for, ground in its margins and
// between its columns, each line's ink inside its own column and row.
#include "text/TextPanel.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kGround = 0xFF101010u;

// The rectangle of the panel that holds pixels other than the ground, or an empty one.
struct CInk {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
};

CInk InkIn(const CTextPanel& panel, int left, int top, int right, int bottom)
{
    CInk ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint32_t word = panel.pixels[static_cast<std::size_t>(y) * panel.width + x];
            if (word != kGround) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    return ink;
}

TEST(TextPanel, FlowsItsLinesIntoColumnsThatFitTheHeight)
{
    std::string error;
    const std::unique_ptr<CFont> font = CFont::Load(VANTREL_TEST_FONT, error);
    ASSERT_NE(font, nullptr) << error;
    const std::vector<std::string> lines = {"first line", "2", "third", "4th", "fifth"};
    for (const double density : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(density);
        const int pitch = static_cast<int>(std::lround(kPanelPitchPoints * density));
        const int margin = static_cast<int>(std::lround(kPanelMarginPoints * density));
        const int text = static_cast<int>(std::lround(kPanelTextPoints * density));
        // Room for two rows and not quite three: three columns of two, two and one.
        const CTextPanel panel = TextPanel(*font, lines, density, 2 * margin + 3 * pitch - 1);
        ASSERT_EQ(panel.height, 2 * margin + 2 * pitch);
        ASSERT_EQ(panel.pixels.size(), static_cast<std::size_t>(panel.width) * panel.height);
        for (const std::uint32_t word : panel.pixels) {
            ASSERT_EQ(word >> 24, 0xFFu);
            ASSERT_TRUE((word >> 16 & 0xFF) == (word & 0xFF) && (word >> 8 & 0xFF) == (word & 0xFF));
        }
        // The columns' widths are their widest lines' and a margin apart, found from the lines
        // drawn alone.
        const int columnWidths[] = {font->Draw("first line", text).width,
                                    std::max(font->Draw("third", text).width, font->Draw("4th", text).width),
                                    font->Draw("fifth", text).width};
        EXPECT_EQ(panel.width, columnWidths[0] + columnWidths[1] + columnWidths[2] + 4 * margin);
        int left = margin;
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 2; ++row) {
                const int index = column * 2 + row;
                const CInk ink = InkIn(panel, left, margin + row * pitch, left + columnWidths[column],
                                       margin + (row + 1) * pitch);
                if (index < static_cast<int>(lines.size())) {
                    const int width = font->Draw(lines[index], text).width;
                    EXPECT_GE(ink.right, left + width - 2 * density) << lines[index];
                    EXPECT_LE(ink.right, left + width) << lines[index];
                    EXPECT_GT(ink.bottom, ink.top) << lines[index];
                } else {
                    EXPECT_EQ(ink.right, -1) << "column " << column << " row " << row;
                }
            }
            left += columnWidths[column] + margin;
        }
        // Everything outside the columns' lines is ground: the margins and the gaps between.
        const CInk all = InkIn(panel, 0, 0, panel.width, panel.height);
        EXPECT_GE(all.left, margin);
        EXPECT_GE(all.top, margin);
        EXPECT_LE(all.right, panel.width - margin);
        EXPECT_LE(all.bottom, panel.height - margin);
        left = margin;
        for (int column = 0; column < 2; ++column) {
            left += columnWidths[column];
            const CInk gap = InkIn(panel, left, 0, left + margin, panel.height);
            EXPECT_EQ(gap.right, -1) << "after column " << column;
            left += margin;
        }
    }
    // A height too small for one row still shows each line, in a row of columns.
    EXPECT_EQ(TextPanel(*font, lines, 1.0, 0).height, 2 * kPanelMarginPoints + kPanelPitchPoints);
}

}  // namespace
