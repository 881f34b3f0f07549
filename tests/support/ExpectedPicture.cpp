#include "ExpectedPicture.h"

#include "ColumnStep.h"

#include <array>
#include <cstdio>
#include <vector>

Picture ExpectedPicture(int columns)
{
    Picture picture;
    picture.width = kWindowWidth;
    picture.height = kWindowHeight;
    picture.pixels.assign(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, kOpaqueBlack);
    for (int column = 0; column < columns; ++column) {
        for (const int row : ColumnRows(column)) {
            picture.pixels[static_cast<std::size_t>(column) +
                           static_cast<std::size_t>(row) * kWindowWidth] = kOpaqueWhite;
        }
    }
    return picture;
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
    std::optional<int> drawn;
    for (int column = 0; column < kWindowWidth; ++column) {
        std::vector<std::uint32_t> expected(kWindowHeight, kOpaqueBlack);
        if (!drawn) {
            for (const int row : ColumnRows(column)) {
                expected[static_cast<std::size_t>(row)] = kOpaqueWhite;
            }
        }
        bool matches = true;
        bool black = true;
        for (int row = 0; row < kWindowHeight; ++row) {
            const std::uint32_t pixel = actual.At(column, row);
            matches = matches && pixel == expected[static_cast<std::size_t>(row)];
            black = black && pixel == kOpaqueBlack;
        }
        if (!drawn && !matches && black) {
            drawn = column;
        } else if (!matches) {
            return std::nullopt;
        }
    }
    return drawn ? drawn : kWindowWidth;
}
