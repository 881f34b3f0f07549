/*
 * Builds a four-byte picture step by step while a render is still running. Start clears the pixels
 * and the running maximum, TakeColumns paints batches of columns as they come in, and Finish
 * repaints everything from the complete counts. Start has to come before the first batch, because
 * it sizes the buffer that TakeColumns indexes into.
 */
#include "picture/CPicturePixels.h"

#include "picture/CImage.h"
#include "picture/CPalette.h"
#include "picture/PeriodColours.h"
#include "picture/ToneMap.h"

#include <algorithm>

namespace {

void Put(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    // Full alpha is what tells a painted pixel, even a black one, from one whose column is still
    // missing.
    pixel[3] = 255;
}

}  // namespace

void CPicturePixels::Start(const CView& view)
{
    // Unlike a resize, assign also clears the pixels of an earlier picture of the same size.
    bytes_.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height) *
                      kBytesPerPixel,
                  0);
    // A maximum left from an earlier render would skew the new one's tones.
    largestCount_ = 0;
}

void CPicturePixels::TakeColumns(const CView& view, const std::vector<int>& columns,
                                 const std::vector<std::uint32_t>& counts,
                                 const std::vector<long>& periods)
{
    const auto width = static_cast<std::size_t>(view.width);
    const auto height = static_cast<std::size_t>(view.height);
    const CPalette* palette = CPalette::Find(view.palette);
    // The maximum takes in the whole batch before any pixel is painted, so its columns share one
    // scale. Columns from earlier batches keep the colours of their smaller maximum until Finish.
    if (view.style == EStyle::Density) {
        for (const int column : columns) {
            // With a height of 100, column 2 covers counts[200] to counts[299].
            const auto first = counts.begin() + static_cast<std::ptrdiff_t>(
                                                    static_cast<std::size_t>(column) * height);
            largestCount_ = std::max(
                largestCount_, *std::max_element(first, first + static_cast<std::ptrdiff_t>(height)));
        }
    }
    for (const int column : columns) {
        const auto index = static_cast<std::size_t>(column);
        const CRgb periodColour = PeriodColour(index < periods.size() ? periods[index] : 0);
        for (std::size_t row = 0; row < height; ++row) {
            const std::uint32_t count = counts[static_cast<std::size_t>(column) * height + row];
            std::uint8_t* const pixel =
                &bytes_[kBytesPerPixel * (row * width + static_cast<std::size_t>(column))];
            if (view.style == EStyle::Points) {
                const std::uint8_t level = count != 0 ? 255 : 0;
                Put(pixel, level, level, level);
            } else if (view.style == EStyle::Period) {
                // Black is written out here, since a skipped pixel would stay transparent.
                const CRgb colour = count != 0 ? periodColour : CRgb{0, 0, 0};
                Put(pixel, colour.red, colour.green, colour.blue);
            } else if (palette != nullptr) {
                const CRgb colour = palette->Colour(ToneLevel(count, largestCount_));
                Put(pixel, colour.red, colour.green, colour.blue);
            } else {
                Put(pixel, 0, 0, 0);
            }
        }
    }
}

void CPicturePixels::Finish(const CView& view, const std::vector<std::uint32_t>& counts,
                            const std::vector<long>& periods)
{
    const CImage image = CImage::OfCounts(view, counts, periods);
    const std::vector<std::uint8_t>& bytes = image.Bytes();
    const auto channels = static_cast<std::size_t>(image.Channels());
    // Six bytes in three channels are two pixels, which take eight bytes here.
    const std::size_t pixels = bytes.size() / channels;
    bytes_.resize(pixels * kBytesPerPixel);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* const source = &bytes[channels * i];
        // A grey pixel has a single source byte, so green and blue read index 0 again rather than
        // the next pixel's bytes.
        Put(&bytes_[kBytesPerPixel * i], source[0], source[channels == 1 ? 0 : 1],
            source[channels == 1 ? 0 : 2]);
    }
}
