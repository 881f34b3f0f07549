#pragma once

#include "Picture.h"

#include <cstdint>
#include <optional>
#include <string>

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int kPointsPerColumn = 150;

// The window as it looks once the first `columns` columns are drawn: their points in white, the
// rest opaque black. The default is the finished picture. The points come from GNU MPFR's
// evaluation of the diagram's arithmetic, never from the program's own column step.
Picture ExpectedPicture(int columns = kWindowWidth);

// Whether the picture has the shape of a finished diagram, right or wrong: white points on opaque
// black and nothing else, with 1 to 150 points in every column, as each column plots 150 states.
// A window still being drawn has black columns; one not yet drawn at all shows whatever the
// window system filled it with.
bool LooksFinished(const Picture& actual);

// How far two pictures of the same size are apart: the number of differing pixels and the first of
// them in row-major order.
struct PictureDifference {
    bool sizesDiffer = false;
    long count = 0;
    int firstX = -1;
    int firstY = -1;
    std::uint32_t expected = 0;
    std::uint32_t actual = 0;

    bool Equal() const { return !sizesDiffer && count == 0; }
    std::string Describe() const;
};

PictureDifference ComparePictures(const Picture& expected, const Picture& actual);

// The number of columns drawn, when the picture is the diagram drawn from the left up to some
// column and black beyond it; nothing when it is anything else. Every column of the diagram has at
// least one white point, so the first all-black column marks where drawing stopped.
std::optional<int> DrawnColumns(const Picture& actual);
