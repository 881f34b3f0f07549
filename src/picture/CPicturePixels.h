#pragma once

#include "view/CView.h"

#include <cstdint>
#include <vector>

// The picture a front end shows of a render, in the one layout both use: four bytes a pixel,
// red, green, blue and alpha, row by row from the top, as a canvas's ImageData holds them and as
// the window's texture of SDL_PIXELFORMAT_RGBA32 takes them. Pixels of missing columns are
// transparent, so that the picture from before shows through them; every column in is opaque.
class CPicturePixels {
public:
    static constexpr int kBytesPerPixel = 4;

    // Every pixel of the view's size transparent: no column is in.
    void Start(const CView& view);
    // Finished columns of the view's hit counts, laid out as CRenderer::Counts: until the
    // picture is finished, the density style's tone map is against the largest count so far.
    // periods holds every column's period, as CRenderer::Periods, for the period style.
    void TakeColumns(const CView& view, const std::vector<int>& columns,
                     const std::vector<std::uint32_t>& counts, const std::vector<long>& periods);
    // The finished picture, from the same code as --render, so that the two are equal.
    void Finish(const CView& view, const std::vector<std::uint32_t>& counts,
                const std::vector<long>& periods);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t largestCount_ = 0;
};
