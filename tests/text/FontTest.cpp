// Lines of DejaVu Sans as the font class draws them, against an independent layout: FreeType reads
// the font's metrics, advance widths and kerning in the font's units, the glyphs are rasterised
// by stb_truetype's allocating per-code-point call, and the test places and lays them over each
// other by stb_truetype's documented rules. The ink of each glyph drawn alone stays inside the box
// of its outline as FreeType reads it.
#include "text/CFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

namespace {

// What FreeType reads from the font file, in its units.
class CFreeTypeFace {
public:
    explicit CFreeTypeFace(const char* path)
    {
        if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, path, 0, &face_) != 0) {
            ADD_FAILURE() << "FreeType cannot read " << path;
            face_ = nullptr;
        }
    }
    ~CFreeTypeFace()
    {
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        FT_Done_FreeType(library_);
    }
    CFreeTypeFace(const CFreeTypeFace&) = delete;
    CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

    bool Ok() const { return face_ != nullptr; }
    // The horizontal header's ascender and descender, which a line's height spans.
    int Ascender() const { return Header()->Ascender; }
    int Descender() const { return Header()->Descender; }
    unsigned Glyph(char32_t point) const { return FT_Get_Char_Index(face_, point); }
    long Advance(unsigned glyph) const
    {
        FT_Fixed advance = 0;
        FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance);
        return advance;
    }
    long Kerning(unsigned left, unsigned right) const
    {
        FT_Vector kerning{};
        FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &kerning);
        return kerning.x;
    }
    // The box of the glyph's outline points, y upwards.
    FT_BBox Box(unsigned glyph) const
    {
        FT_BBox box{};
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) == 0) {
            FT_Outline_Get_CBox(&face_->glyph->outline, &box);
        }
        return box;
    }

private:
    const TT_HoriHeader* Header() const
    {
        return static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The pixels that stb_truetype gives a glyph's box at a scale, as its manual states them: from
// the floor of the scaled left and top to the ceiling of the scaled right and bottom, y downwards.
struct CPixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

CPixelBox PixelBox(const FT_BBox& box, float scale)
{
    return {static_cast<int>(std::floor(static_cast<float>(box.xMin) * scale)),
            static_cast<int>(std::floor(static_cast<float>(-box.yMax) * scale)),
            static_cast<int>(std::ceil(static_cast<float>(box.xMax) * scale)),
            static_cast<int>(std::ceil(static_cast<float>(-box.yMin) * scale))};
}

struct CLineCase {
    const char* name;
    std::string utf8;
    std::vector<char32_t> points;
    int pixelHeight;
};

void PrintTo(const CLineCase& line, std::ostream* out)
{
    *out << line.name;
}

// Kerned pairs (AV, To, WA), glyphs that reach left of their pen (j), past the descender and the
// ascender, the arrows and middle dots of the window's key table, at the window's two densities
// and larger.
// NOLINTNEXTLINE(cert-err58-cpp)
const CLineCase kLines[] = {
    {"Name", "Vantrel", {'V', 'a', 'n', 't', 'r', 'e', 'l'}, 15},
    {"KernedPairs", "AVAWAT To", {'A', 'V', 'A', 'W', 'A', 'T', ' ', 'T', 'o'}, 30},
    {"LeftOfThePen", "jj (q|p)", {'j', 'j', ' ', '(', 'q', '|', 'p', ')'}, 15},
    {"Arrows", "Alt+\xE2\x86\x90 back \xC2\xB7 Alt+\xE2\x86\x92",
     {'A', 'l', 't', '+', 0x2190, ' ', 'b', 'a', 'c', 'k', ' ', 0xB7, ' ', 'A', 'l', 't', '+', 0x2192},
     30},
    {"Accents", "\xC3\x89t\xC3\xA9 \xC3\x85", {0xC9, 't', 0xE9, ' ', 0xC5}, 47},
};

class FontLine : public ::testing::TestWithParam<CLineCase> {};

TEST_P(FontLine, IsTheFontsGlyphsAtFreeTypesPenPositions)
{
    const CLineCase& line = GetParam();
    std::string error;
    const std::unique_ptr<CFont> font = CFont::Load(VANTREL_TEST_FONT, error);
    ASSERT_NE(font, nullptr) << error;
    CFreeTypeFace face(VANTREL_TEST_FONT);
    ASSERT_TRUE(face.Ok());

    // The same font file, read by stb_truetype for its rasteriser alone.
    std::ifstream file(VANTREL_TEST_FONT, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    ASSERT_NE(stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)), 0);

    const float scale =
        static_cast<float>(line.pixelHeight) / static_cast<float>(face.Ascender() - face.Descender());
    const int baseline = static_cast<int>(std::lround(static_cast<float>(face.Ascender()) * scale));
    struct CGlyphAt {
        char32_t point;
        int origin;
        CPixelBox box;
    };
    std::vector<CGlyphAt> glyphs;
    long pen = 0;
    unsigned previous = 0;
    int width = 0;
    for (const char32_t point : line.points) {
        const unsigned glyph = face.Glyph(point);
        ASSERT_NE(glyph, 0u) << "DejaVu Sans has no glyph for U+" << std::hex << point;
        pen += previous != 0 ? face.Kerning(previous, glyph) : 0;
        const int origin = static_cast<int>(std::lround(static_cast<float>(pen) * scale));
        glyphs.push_back({point, origin, PixelBox(face.Box(glyph), scale)});
        width = std::max(width, origin + glyphs.back().box.right);
        pen += face.Advance(glyph);
        previous = glyph;
    }
    width = std::max(width, static_cast<int>(std::lround(static_cast<float>(pen) * scale)));

    std::vector<unsigned> expected(static_cast<std::size_t>(width) * line.pixelHeight, 0);
    for (const CGlyphAt& at : glyphs) {
        int glyphWidth = 0;
        int glyphHeight = 0;
        int left = 0;
        int top = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmap(&info, scale, scale, static_cast<int>(at.point),
                                                         &glyphWidth, &glyphHeight, &left, &top);
        // The box stb_truetype drew in is the one FreeType's outline gives.
        if (glyphWidth > 0 && glyphHeight > 0) {
            EXPECT_EQ(left, at.box.left) << std::hex << at.point;
            EXPECT_EQ(top, at.box.top) << std::hex << at.point;
            EXPECT_EQ(left + glyphWidth, at.box.right) << std::hex << at.point;
            EXPECT_EQ(top + glyphHeight, at.box.bottom) << std::hex << at.point;
        }
        for (int y = 0; y < glyphHeight; ++y) {
            for (int x = 0; x < glyphWidth; ++x) {
                const int lineX = at.origin + left + x;
                const int lineY = baseline + top + y;
                if (lineX >= 0 && lineX < width && lineY >= 0 && lineY < line.pixelHeight) {
                    unsigned& pixel = expected[static_cast<std::size_t>(lineY) * width + lineX];
                    pixel = std::max<unsigned>(pixel, bitmap[y * glyphWidth + x]);
                }
            }
        }
        stbtt_FreeBitmap(bitmap, nullptr);
    }

    const CTextLine drawn = font->Draw(line.utf8, line.pixelHeight);
    ASSERT_EQ(drawn.width, width);
    ASSERT_EQ(drawn.height, line.pixelHeight);
    EXPECT_EQ(drawn.baseline, baseline);
    long differ = 0;
    long inked = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            const unsigned want = expected[static_cast<std::size_t>(y) * width + x];
            differ += drawn.At(x, y) != want ? 1 : 0;
            inked += want != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0) << "of " << drawn.width << " x " << drawn.height;
    EXPECT_GT(inked, drawn.width);
}

INSTANTIATE_TEST_SUITE_P(DejaVuSans, FontLine, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<CLineCase>& info) {
                             return std::string(info.param.name);
                         });

// Each printable ASCII glyph alone: ink only inside the pixels of its outline's box, and reaching
// within a pixel of each of the box's sides, where the box is a pixel or more across.
TEST(FontGlyph, InkFillsTheBoxOfItsOutlineAndNoMore)
{
    std::string error;
    const std::unique_ptr<CFont> font = CFont::Load(VANTREL_TEST_FONT, error);
    ASSERT_NE(font, nullptr) << error;
    CFreeTypeFace face(VANTREL_TEST_FONT);
    ASSERT_TRUE(face.Ok());
    constexpr int kHeight = 40;
    const float scale = static_cast<float>(kHeight) / static_cast<float>(face.Ascender() - face.Descender());
    const int baseline = static_cast<int>(std::lround(static_cast<float>(face.Ascender()) * scale));
    for (char c = '!'; c <= '~'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        const CPixelBox box = PixelBox(face.Box(face.Glyph(static_cast<unsigned char>(c))), scale);
        const CTextLine line = font->Draw(std::string(1, c), kHeight);
        int left = line.width;
        int right = -1;
        int top = line.height;
        int bottom = -line.height;
        for (int y = 0; y < line.height; ++y) {
            for (int x = 0; x < line.width; ++x) {
                if (line.At(x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y - baseline);
                    bottom = std::max(bottom, y - baseline);
                }
            }
        }
        ASSERT_GE(right, 0) << "no ink";
        const int boxLeft = std::max(box.left, 0);
        EXPECT_GE(left, boxLeft);
        EXPECT_LE(left, boxLeft + 1);
        EXPECT_LT(right, box.right);
        EXPECT_GE(right, box.right - 2);
        EXPECT_GE(top, box.top);
        EXPECT_LE(top, box.top + 1);
        EXPECT_LT(bottom, box.bottom);
        EXPECT_GE(bottom, box.bottom - 2);
    }
}

// A file that is missing or no font gives nothing and one line that names it; an empty text and
// a height of nothing draw an empty line.
TEST(FontLoad, RefusesWhatIsNoFontWithOneLine)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vantrel-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string text = (folder / "text.ttf").string();
    const std::string empty = (folder / "empty.ttf").string();
    std::ofstream(text) << "not a font, but long enough to hold a table directory\n";
    std::ofstream emptyFile(empty);
    emptyFile.close();
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {(folder / "missing.ttf").string(), "cannot open " + (folder / "missing.ttf").string() +
                                                 ": No such file or directory"},
        {text, text + " is not a TrueType font"},
        {empty, empty + " is not a TrueType font"},
        {folder.string(), "cannot read " + folder.string() + ": Is a directory"},
    };
    for (const auto& bad : cases) {
        std::string error;
        EXPECT_EQ(CFont::Load(bad.path, error), nullptr) << bad.path;
        EXPECT_EQ(error, bad.error);
    }
    std::filesystem::remove_all(folder);

    std::string error;
    const std::unique_ptr<CFont> font = CFont::Load(VANTREL_TEST_FONT, error);
    ASSERT_NE(font, nullptr) << error;
    const CTextLine blank = font->Draw("", 15);
    EXPECT_EQ(blank.width, 0);
    EXPECT_TRUE(blank.coverage.empty());
    EXPECT_EQ(font->Draw("text", 0).width, 0);
}

}  // namespace
