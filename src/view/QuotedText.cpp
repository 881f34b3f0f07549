/*
 * Makes text fit to show on one line: newlines, tabs, other control characters and bytes that are
 * not UTF-8 become backslash escapes, and other characters pass through. PrintableText walks the
 * text, CharacterLength telling it how far each step goes, and QuotedText adds the quotes.
 */
#include "view/QuotedText.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 character at text[at], 0 when the bytes there are none: a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a value beyond U+10FFFF.
std::size_t CharacterLength(std::string_view text, std::size_t at, std::uint32_t& code)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    // The smallest code that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    std::uint32_t least = 0;
    if ((lead & 0xE0u) == 0xC0u) {
        length = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0u) == 0xE0u) {
        length = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8u) == 0xF0u) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    // Tested before the continuation bytes are read, which would otherwise run past the end.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        code = code << 6 | (byte(at + i) & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

std::string Escape(const char* format, unsigned value)
{
    char text[8];
    static_cast<void>(std::snprintf(text, sizeof text, format, value));
    return text;
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t most)
{
    std::string shown;
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Reached only while text remains, so exactly most characters get no ellipsis.
        if (characters == most) {
            return shown + "…";
        }
        std::uint32_t code = 0;
        const std::size_t length = CharacterLength(text, at, code);
        if (length == 0) {
            shown += Escape("\\x%02x", static_cast<unsigned char>(text[at]));
            // A bad byte is stepped over here, as length is 0 and adds nothing below; it still
            // counts as one character.
            at += 1;
        } else if (code == '\n') {
            shown += "\\n";
        } else if (code == '\r') {
            shown += "\\r";
        } else if (code == '\t') {
            shown += "\\t";
        } else if (code < 0x20 || code == 0x7F) {
            shown += Escape("\\x%02x", code);
        } else if (code >= 0x80 && code < 0xA0) {
            // The C1 controls, which some terminals obey as they obey ESC sequences.
            shown += Escape("\\u%04x", code);
        } else {
            shown.append(text.substr(at, length));
        }
        at += length;
        ++characters;
    }
    return shown;
}

std::string QuotedText(std::string_view text)
{
    return "\"" + PrintableText(text) + "\"";
}
