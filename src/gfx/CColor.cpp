#include "gfx/CColor.h"

#include <cstring>

CColor::CColor() : b(0), g(0), r(0), a(255)
{
}

CColor::CColor(Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) : b(blue), g(green), r(red), a(alpha)
{
}

CColor::CColor(Uint32 packed)
{
    // The fields' memory order is the word's little-endian byte order, so the word is copied as is.
    std::memcpy(static_cast<void*>(this), &packed, sizeof packed);
}
