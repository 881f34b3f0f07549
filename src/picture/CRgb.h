#pragma once

#include <cstdint>

// One colour of a palette as 8-bit red, green and blue, with no alpha and no memory order of a
// pixel format: the renderer packs it into whatever its screen wants.
struct CRgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline bool operator==(CRgb left, CRgb right)
{
    return left.red == right.red && left.green == right.green && left.blue == right.blue;
}

inline bool operator!=(CRgb left, CRgb right)
{
    return !(left == right);
}
