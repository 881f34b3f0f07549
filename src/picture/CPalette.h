#pragma once

#include "picture/CRgb.h"

#include <string_view>
#include <vector>

// A named palette of 256 colours from level 0, its darkest, to level 255: grey runs from black
// to white, viridis, magma and inferno are matplotlib's perceptual colormaps. The palettes exist
// once, as constants; callers hold pointers to them and never make their own.
class CPalette {
public:
    // The palette of that name, or null if there is none.
    static const CPalette* Find(std::string_view name);
    // Every palette's name in the order a view's names come in (view/PaletteNames.h).
    static const std::vector<std::string_view>& Names();

    std::string_view Name() const;
    // The colour of a level in 0..255; a level outside is taken as the nearest end.
    CRgb Colour(int level) const;

    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

private:
    constexpr CPalette(std::string_view name, const CRgb* colours) : name_(name), colours_(colours)
    {
    }

    static const CPalette* All(int& count);

    std::string_view name_;
    const CRgb* colours_;
};
