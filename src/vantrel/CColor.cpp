#include "vantrel/CColor.h"

#include <cstring>

CColor::CColor() : b(0), g(0), r(0), a(255)
{
}

CColor::CColor(Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) : b(blue), g(green), r(red), a(alpha)
{
}

// The four fields are written together by the copy below, so none is initialised on its own.
CColor::CColor(Uint32 packed)  // NOLINT(cppcoreguidelines-pro-type-member-init)
{
    // The fields' memory order is the word's little-endian byte order, so the word is copied as is.
    std::memcpy(static_cast<void*>(this), &packed, sizeof packed);
}
