#pragma once

#include <SDL.h>

// One SDL_PIXELFORMAT_ARGB8888 pixel: the channels lie in memory as blue, green, red, alpha, so on
// a little-endian machine the four bytes read as the word 0xAARRGGBB and an array of colours is an
// image that SDL can upload as it stands.
class CColor {
public:
    Uint8 b;
    Uint8 g;
    Uint8 r;
    Uint8 a;

    // Opaque black.
    CColor();
    CColor(Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha);
    // Takes the packed word 0xAARRGGBB whole.
    explicit CColor(Uint32 packed);
};

static_assert(sizeof(CColor) == 4, "CColor must be exactly one 32-bit pixel");
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN,
              "CColor's byte order matches ARGB8888 only on little-endian machines");
