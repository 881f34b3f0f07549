#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Well-formed sequences of each length at their bounds, and each way a sequence can be ill-formed:
// each bad byte is one U+FFFD and the text after it is read as before.
TEST(Utf8, ReadsEachWellFormedSequenceAndMarksEachBadByte)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<char32_t> points;
    } cases[] = {
        {"ascii", "a ~", {'a', ' ', '~'}},
        {"two bytes", "\xC2\x80\xDF\xBF", {0x80, 0x7FF}},
        {"three bytes", "\xE0\xA0\x80\xE2\x86\x90\xEF\xBF\xBD", {0x800, 0x2190, 0xFFFD}},
        {"four bytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0x10000, 0x10FFFF}},
        {"stray continuation", "a\x80" "b", {'a', 0xFFFD, 'b'}},
        {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"overlong three", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"cut off at the end", "a\xE2\x86", {'a', 0xFFFD, 0xFFFD}},
        {"cut off by a letter", "\xE2" "a", {0xFFFD, 'a'}},
        {"no such lead", "\xF8\x88\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(CodePoints(test.text), test.points) << test.name;
    }
}

}  // namespace
