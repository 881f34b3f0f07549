#include "text/CFont.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ios>
#include <iterator>

// The one translation unit that compiles stb_truetype's functions.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace {

// Where a glyph's bitmap goes in the line, and which glyph.
struct CPlacedGlyph {
    int glyph = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

}  // namespace

std::unique_ptr<CFont> CFont::Load(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<CFont> font(new CFont);
    // The C++ library throws where the file is a folder or breaks off while it is read.
    try {
        font->bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        file.setstate(std::ios::badbit);
    }
    if (file.bad()) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // stb_truetype reads a table directory of twelve bytes and more before it checks anything.
    const unsigned char* bytes = font->bytes_.data();
    const int offset = font->bytes_.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || stbtt_InitFont(&font->face_, bytes, offset) == 0) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    int gap = 0;
    stbtt_GetFontVMetrics(&font->face_, &font->ascent_, &font->descent_, &gap);
    if (font->ascent_ <= font->descent_) {
        error = path + " has no line height";
        return nullptr;
    }
    return font;
}

CTextLine CFont::Draw(const std::string& text, int pixelHeight) const
{
    CTextLine line;
    if (pixelHeight <= 0) {
        return line;
    }
    // stb_truetype's own scale for a pixel height, that of stbtt_ScaleForPixelHeight.
    const float scale = static_cast<float>(pixelHeight) / static_cast<float>(ascent_ - descent_);
    line.height = pixelHeight;
    line.baseline = static_cast<int>(std::lround(static_cast<float>(ascent_) * scale));

    std::vector<CPlacedGlyph> placed;
    long pen = 0;
    int previous = 0;
    for (const char32_t point : CodePoints(text)) {
        const int glyph = stbtt_FindGlyphIndex(&face_, static_cast<int>(point));
        if (previous != 0) {
            pen += stbtt_GetGlyphKernAdvance(&face_, previous, glyph);
        }
        const int origin = static_cast<int>(std::lround(static_cast<float>(pen) * scale));
        CPlacedGlyph at;
        at.glyph = glyph;
        stbtt_GetGlyphBitmapBox(&face_, glyph, scale, scale, &at.left, &at.top, &at.right,
                                &at.bottom);
        at.left += origin;
        at.right += origin;
        at.top += line.baseline;
        at.bottom += line.baseline;
        if (at.right > at.left && at.bottom > at.top) {
            placed.push_back(at);
        }
        line.width = std::max(line.width, at.right);
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&face_, glyph, &advance, &bearing);
        pen += advance;
        previous = glyph;
    }
    line.width = std::max(line.width, static_cast<int>(std::lround(static_cast<float>(pen) * scale)));
    line.coverage.assign(static_cast<std::size_t>(line.width) * static_cast<std::size_t>(line.height), 0);

    // Each glyph is rasterised alone and laid over the line, the greater coverage winning where
    // two glyphs touch, so that a kerned pair never adds up to more ink than either has.
    std::vector<unsigned char> bitmap;
    for (const CPlacedGlyph& at : placed) {
        const int width = at.right - at.left;
        const int height = at.bottom - at.top;
        bitmap.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        stbtt_MakeGlyphBitmap(&face_, bitmap.data(), width, height, width, scale, scale, at.glyph);
        for (int y = std::max(at.top, 0); y < std::min(at.bottom, line.height); ++y) {
            for (int x = std::max(at.left, 0); x < at.right; ++x) {
                std::uint8_t& pixel =
                    line.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(line.width) +
                                  static_cast<std::size_t>(x)];
                pixel = std::max<std::uint8_t>(
                    pixel, bitmap[static_cast<std::size_t>(y - at.top) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x - at.left)]);
            }
        }
    }
    return line;
}
