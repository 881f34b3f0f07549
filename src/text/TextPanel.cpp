/*
 * Lays out and paints the panel in two passes. The first draws each line with the font, because a
 * column's left edge depends on the widest line of the column before; the second fills the ground
 * and blends the kept coverage into it at those edges.
 */
#include "text/TextPanel.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest pixel, halves upwards: 15 points at density 1.5 are 22.5, so 23. The floor
// of 1 keeps the pitch usable as a divisor.
int Pixels(int points, double density)
{
    return std::max(1, static_cast<int>(std::lround(points * density)));
}

}  // namespace

CTextPanel TextPanel(const CFont& font, const std::vector<std::string>& lines, double density,
                     int maxHeight)
{
    const int textHeight = Pixels(kPanelTextPoints, density);
    const int pitch = Pixels(kPanelPitchPoints, density);
    const int margin = Pixels(kPanelMarginPoints, density);
    const int count = static_cast<int>(lines.size());
    // With density 1 and maxHeight 200, (200 - 16) / 19 gives 9 lines. A height too small for one
    // line still gives 1, and the panel is then taller than maxHeight. std::max keeps clamp's
    // upper bound from falling below its lower one when there are no lines.
    const int perColumn = std::clamp((maxHeight - 2 * margin) / pitch, 1, std::max(count, 1));
    // Each column is as wide as its widest line and starts a margin after the one before.
    std::vector<CTextLine> drawn;
    // Holds one entry more than there are columns; the last is the panel's width.
    std::vector<int> columnLeft = {margin};
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        // An empty line has no pixels but still takes up its row.
        drawn.push_back(lines[static_cast<std::size_t>(i)].empty()
                            ? CTextLine{}
                            : font.Draw(lines[static_cast<std::size_t>(i)], textHeight));
        widest = std::max(widest, drawn.back().width);
        if ((i + 1) % perColumn == 0 || i + 1 == count) {
            columnLeft.push_back(columnLeft.back() + widest + margin);
            widest = 0;
        }
    }
    CTextPanel panel;
    panel.width = columnLeft.back();
    // perColumn never exceeds count except when count is 0, where this leaves just the two
    // margins.
    panel.height = std::min(count, perColumn) * pitch + 2 * margin;
    const std::uint32_t ground = 0xFF000000u | 0x010101u * kPanelGround;
    panel.pixels.assign(static_cast<std::size_t>(panel.width) * static_cast<std::size_t>(panel.height),
                        ground);
    // A line's text is centred in its pitch; the ink's grey goes from the ground's to the ink's
    // with the coverage, rounded to the nearest level.
    const int inset = (pitch - textHeight) / 2;
    for (int i = 0; i < count; ++i) {
        const CTextLine& line = drawn[static_cast<std::size_t>(i)];
        const int left = columnLeft[static_cast<std::size_t>(i / perColumn)];
        const int top = margin + (i % perColumn) * pitch + inset;
        for (int y = 0; y < line.height; ++y) {
            for (int x = 0; x < line.width; ++x) {
                const unsigned coverage = line.At(x, y);
                // Coverage 0 gives 16 and 255 gives 235; 128 gives (2032 + 30080 + 127) / 255 =
                // 126.
                const unsigned grey = (kPanelGround * (255 - coverage) + kPanelInk * coverage + 127) / 255;
                panel.pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(panel.width) +
                             static_cast<std::size_t>(left + x)] = 0xFF000000u | 0x010101u * grey;
            }
        }
    }
    return panel;
}
