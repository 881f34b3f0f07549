#pragma once

#include "text/CFont.h"

#include <cstdint>
#include <string>
#include <vector>

// An opaque picture of lines of text for a window to lay over what it shows: light anti-aliased
// ink on a dark ground, the lines one under the other in as few columns as fit a height, with a
// margin of ground all round and between the columns. Its pixels are 0xAARRGGBB words, row by row,
// alpha 0xFF.
struct CTextPanel {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The ground's and the ink's grey levels.
constexpr std::uint8_t kPanelGround = 16;
constexpr std::uint8_t kPanelInk = 235;
// The text's height, the lines' pitch and the margin, in points: the panel is density times as
// many pixels each way, density being the drawable's pixels to a point of the window.
constexpr int kPanelTextPoints = 15;
constexpr int kPanelPitchPoints = 19;
constexpr int kPanelMarginPoints = 8;

// The lines in columns of as many as fit in maxHeight pixels, one at least.
CTextPanel TextPanel(const CFont& font, const std::vector<std::string>& lines, double density,
                     int maxHeight);
