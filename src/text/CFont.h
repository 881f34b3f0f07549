#pragma once

#include <stb_truetype.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A line of text as the ink's coverage of each pixel, row by row: 0 where no glyph reaches, 255
// where a pixel lies wholly inside one.
struct CTextLine {
    int width = 0;
    int height = 0;
    // The baseline's row, counted from the top.
    int baseline = 0;
    std::vector<std::uint8_t> coverage;

    std::uint8_t At(int x, int y) const
    {
        return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)];
    }
};

// A TrueType font, read once, that lays out and rasterises lines of text with stb_truetype. The
// rasteriser works in IEEE single precision with no library function but floor, ceil, sqrt and
// fabs, which round exactly, so a line is the same bytes on every platform.
class CFont {
public:
    // The first font in the file at path, or nothing and a one-line error. The file is trusted:
    // stb_truetype checks a font's tables only as far as it needs them.
    static std::unique_ptr<CFont> Load(const std::string& path, std::string& error);
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // The UTF-8 text on one line whose height, from the font's ascender to its descender, is
    // pixelHeight. Each glyph stands at the whole pixel nearest to its pen position, which is kept
    // in the font's units, advance widths and kerning added up exactly; ink above the ascender,
    // below the descender or left of the pen's start is cut off.
    CTextLine Draw(const std::string& text, int pixelHeight) const;

private:
    CFont() = default;

    // The file's bytes, which face_ points into.
    std::vector<unsigned char> bytes_;
    stbtt_fontinfo face_{};
    int ascent_ = 0;
    int descent_ = 0;
};
