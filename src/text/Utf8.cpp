/*
 * Decodes in one forward pass: the lead byte sets the length and the smallest value allowed, and
 * the continuation bytes add six bits each.
 */
#include "text/Utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::vector<char32_t> CodePoints(const std::string& text)
{
    std::vector<char32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t point = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
            least = 0x10000;
        }
        // The length is checked first, so the loop never reads past the end; a length of 0 marks a
        // byte that cannot lead.
        bool formed = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; formed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            formed = (next & 0xC0) == 0x80;
            // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            point = point << 6 | (next & 0x3F);
        }
        formed = formed && point >= least && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
        if (formed) {
            points.push_back(point);
            i += static_cast<std::size_t>(length);
        } else {
            points.push_back(kReplacement);
            // Only one byte is skipped, so E2 82 41 gives two replacements and then the intact
            // 0x41.
            ++i;
        }
    }
    return points;
}
