/*
 * Turns a view's hit counts into a finished picture in one pass, with one branch for each way of
 * colouring. The counts lie column by column while the pixels lie row by row, so every branch
 * transposes as it writes. The points and period branches look only at whether a count is zero;
 * the density branch needs the largest count first, since every colour depends on it.
 */
#include "picture/CImage.h"

#include "picture/CPalette.h"
#include "picture/PeriodColours.h"
#include "picture/ToneMap.h"

#include <algorithm>

CImage CImage::OfCounts(const CView& view, const std::vector<std::uint32_t>& counts,
                        const std::vector<long>& periods)
{
    CImage image;
    image.width_ = view.width;
    image.height_ = view.height;
    image.channels_ = view.style == EStyle::Points ? 1 : 3;
    const auto width = static_cast<std::size_t>(view.width);
    const auto height = static_cast<std::size_t>(view.height);
    // The resize zeroes every byte, and the period branch relies on this: it skips pixels without
    // a hit, which stay black.
    image.bytes_.resize(width * height * static_cast<std::size_t>(image.channels_));
    if (view.style == EStyle::Points) {
        for (std::size_t column = 0; column < width; ++column) {
            for (std::size_t row = 0; row < height; ++row) {
                // In a view 3 wide and 2 high, column 1, row 1 reads counts[3] and writes byte 4.
                image.bytes_[row * width + column] = counts[column * height + row] != 0 ? 255 : 0;
            }
        }
        return image;
    }
    if (view.style == EStyle::Period) {
        for (std::size_t column = 0; column < width; ++column) {
            // A column beyond the end of periods counts as period 0, so the default empty vector
            // gives grey hits.
            const CRgb colour = PeriodColour(column < periods.size() ? periods[column] : 0);
            for (std::size_t row = 0; row < height; ++row) {
                if (counts[column * height + row] != 0) {
                    std::uint8_t* pixel = &image.bytes_[(row * width + column) * 3];
                    pixel[0] = colour.red;
                    pixel[1] = colour.green;
                    pixel[2] = colour.blue;
                }
            }
        }
        return image;
    }
    const CPalette* palette = CPalette::Find(view.palette);
    const std::uint32_t largest =
        counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    // Each count's colour is worked out once: a picture has far fewer counts than pixels as a
    // rule, and the table spares every pixel the tone map's division. It never has more entries
    // than the picture has pixels; a count beyond it is mapped where it stands.
    std::vector<CRgb> colours(std::min<std::size_t>(std::size_t{largest} + 1, counts.size()));
    for (std::size_t count = 0; count < colours.size(); ++count) {
        colours[count] = palette->Colour(ToneLevel(static_cast<std::uint32_t>(count), largest));
    }
    for (std::size_t column = 0; column < width; ++column) {
        for (std::size_t row = 0; row < height; ++row) {
            // With the four counts 0, 0, 1 and 9 the table has four entries, so 9 is mapped
            // directly.
            const std::uint32_t count = counts[column * height + row];
            const CRgb colour = count < colours.size()
                                    ? colours[count]
                                    : palette->Colour(ToneLevel(count, largest));
            std::uint8_t* pixel = &image.bytes_[(row * width + column) * 3];
            pixel[0] = colour.red;
            pixel[1] = colour.green;
            pixel[2] = colour.blue;
        }
    }
    return image;
}
