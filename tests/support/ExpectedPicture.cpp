/*
 * Builds the reference image of the diagram and judges other pictures against it. The full image
 * is shared by ExpectedPicture, which blanks the right-hand part of a copy, and DrawnColumns,
 * which looks for the column where drawing stopped. LooksFinished checks shape alone, without the
 * reference, and ComparePictures takes whatever two pictures it is handed.
 */
#include "ExpectedPicture.h"

#include "MpfrColumn.h"

#include <cstdio>

namespace {

// The finished diagram as GNU MPFR evaluates its arithmetic, computed once. It shares no code with
// the program, so a fault in the program's column step, or a stray write, cannot hide by being
// made in the expectation too.
const Picture& FinishedDiagram()
{
    // The first call pays for 1280 columns of 10149 steps each, about 13 million; later calls
    // return the same object.
    static const Picture picture = [] {
        Picture finished;
        finished.width = kWindowWidth;
        finished.height = kWindowHeight;
        finished.pixels.assign(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, kOpaqueBlack);
        CMpfrColumn mpfr;
        for (int column = 0; column < kWindowWidth; ++column) {
            for (const int row : mpfr.Rows(column)) {
                finished.pixels[static_cast<std::size_t>(column) +
                                static_cast<std::size_t>(row) * kWindowWidth] = kOpaqueWhite;
            }
        }
        return finished;
    }();
    return picture;
}

}  // namespace

Picture ExpectedPicture(int columns)
{
    // A copy, so that blanking columns leaves the shared reference intact. With 0 columns the
    // result is all black, with 1280 nothing is blanked.
    Picture picture = FinishedDiagram();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = columns; x < picture.width; ++x) {
            picture.pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * picture.width] =
                kOpaqueBlack;
        }
    }
    return picture;
}

bool LooksFinished(const Picture& actual)
{
    for (int x = 0; x < actual.width; ++x) {
        int points = 0;
        for (int y = 0; y < actual.height; ++y) {
            const std::uint32_t pixel = actual.At(x, y);
            if (pixel == kOpaqueWhite) {
                ++points;
            } else if (pixel != kOpaqueBlack) {
                return false;
            }
        }
        // States that fall on the same row share one pixel, so fewer than 150 points is normal,
        // but a column without any was not drawn.
        if (points < 1 || points > kPointsPerColumn) {
            return false;
        }
    }
    return true;
}

std::string PictureDifference::Describe() const
{
    if (sizesDiffer) {
        return "the pictures differ in size";
    }
    if (count == 0) {
        return "the pictures are equal";
    }
    char text[160];
    // Twice as long as the longest text that these numbers can make, so it is never cut short.
    (void)std::snprintf(text, sizeof text,
                  "%ld pixels differ; the first at (%d, %d): expected 0x%08X, got 0x%08X", count,
                  firstX, firstY, static_cast<unsigned>(expected), static_cast<unsigned>(actual));
    return text;
}

PictureDifference ComparePictures(const Picture& expected, const Picture& actual)
{
    PictureDifference difference;
    // Sizes are settled first because the loops below index both pictures within the expected
    // one's bounds.
    if (expected.width != actual.width || expected.height != actual.height) {
        difference.sizesDiffer = true;
        return difference;
    }
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (expected.At(x, y) == actual.At(x, y)) {
                continue;
            }
            if (difference.count == 0) {
                difference.firstX = x;
                difference.firstY = y;
                difference.expected = expected.At(x, y);
                difference.actual = actual.At(x, y);
            }
            ++difference.count;
        }
    }
    return difference;
}

std::optional<int> DrawnColumns(const Picture& actual)
{
    if (actual.width != kWindowWidth || actual.height != kWindowHeight) {
        return std::nullopt;
    }
    const Picture& finished = FinishedDiagram();
    std::optional<int> drawn;
    for (int column = 0; column < kWindowWidth; ++column) {
        bool matches = true;
        bool black = true;
        for (int row = 0; row < kWindowHeight; ++row) {
            const std::uint32_t pixel = actual.At(column, row);
            // Until the stopping column is found the reference applies; after it, only black does.
            const std::uint32_t expected = drawn ? kOpaqueBlack : finished.At(column, row);
            matches = matches && pixel == expected;
            black = black && pixel == kOpaqueBlack;
        }
        // If drawing stopped after 400 columns, 0 to 399 match, column 400 is black where the
        // reference has points, and drawn becomes 400. A partly drawn column is neither matching
        // nor black, so it is rejected.
        if (!drawn && !matches && black) {
            drawn = column;
        } else if (!matches) {
            return std::nullopt;
        }
    }
    // Still unset here means that all columns matched, so the diagram is complete.
    return drawn ? drawn : kWindowWidth;
}
