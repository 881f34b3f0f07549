#pragma once

#include "view/CView.h"

#include <cstdint>
#include <vector>

// A view's picture as 8-bit pixels, row by row from the top: one grey byte a pixel in the points
// style, red, green and blue in the density and period styles.
class CImage {
public:
    // The picture of a view from its hit counts, laid out as CRenderer::Counts, and its columns'
    // periods, as CRenderer::Periods, which only the period style needs: in the points style a
    // pixel with a hit is white and the others black; in the density style each count is
    // tone-mapped against the largest count of the picture through the view's palette; in the
    // period style a pixel with a hit has its column's PeriodColour and the others are black.
    static CImage OfCounts(const CView& view, const std::vector<std::uint32_t>& counts,
                           const std::vector<long>& periods = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    // 1 for grey, 3 for red, green and blue.
    int Channels() const { return channels_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    int width_ = 0;
    int height_ = 0;
    int channels_ = 1;
    std::vector<std::uint8_t> bytes_;
};
