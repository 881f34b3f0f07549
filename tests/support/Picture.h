#pragma once

#include <cstdint>
#include <vector>

// An image as the program draws it: row-major 0xAARRGGBB words, pixel (x, y) at x + y * width.
// Pictures read back from the X server carry alpha 0xFF, as the program's own pixels do, so two
// pictures compare word for word.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width];
    }
};
