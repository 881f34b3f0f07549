#pragma once

#include "vantrel/CColor.h"

#include <cstring>

// A colour as the 32-bit word that SDL2 reads from the buffer, for comparing pixels with literal
// 0xAARRGGBB values.
inline Uint32 ColourWord(CColor colour)
{
    Uint32 word = 0;
    std::memcpy(&word, &colour, sizeof word);
    return word;
}
