// The view text and its decimals: every value of the format written and read back to the same
// bits, decimals read as GNU MPFR rounds them, and bad texts refused with a line that says why.
#include "MpfrView.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/CView.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

ExtendedBits BitsOf(const CExtendedParts& parts)
{
    return {parts.significand, parts.significand == 0 ? 0 : parts.exponent};
}

CExtendedParts Read(const std::string& text)
{
    CExtendedParts parts;
    std::string problem;
    EXPECT_TRUE(ReadExtendedDecimal(text, parts, problem)) << text << ": " << problem;
    return parts;
}

TEST(ExtendedDecimalTest, DecimalsAreReadAsMpfrRoundsThem)
{
    // Halfway cases and their neighbours between two values of the format are where a reader
    // that rounds twice, or stops at too few digits, goes wrong.
    const std::vector<std::string> texts = {
        "2.3", "4", "1", "0.5", "3.5699456", "3.5699457", "3.9", "3.90000000000001",
        "0.1", "1e-5", "2.5e-4000", "1.0842021724855044340074528008699e-19",
        // 1 + 2^-64, exactly halfway between 1 and the next value: ties to even, down to 1.
        "1.0000000000000000000542101086242752217003726400434970855712890625",
        // 1 + 3 * 2^-64, halfway again: up to the even 1 + 2^-62.
        "1.0000000000000000001626303258728256651011179201304912567138671875",
        // Just above the first halfway point: up.
        "1.00000000000000000005421010862427522170037264004349708557128906250001",
        "0.30000000000000000000000000000000000000000000000001", "000123.456000e-2",
        "3.3621031431120935063e-4932"};
    for (const std::string& text : texts) {
        EXPECT_EQ(BitsOf(Read(text)), MpfrReadDecimal(text)) << text;
    }
    // Random decimals of 1 to 30 digits, inside and around the views' ranges; the same ones on
    // every run.
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 3000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 30);
        std::string text = std::to_string(random() % 5) + ".";
        for (int d = 0; d < digits; ++d) {
            text.push_back(static_cast<char>('0' + random() % 10));
        }
        text += "e-" + std::to_string(random() % 30);
        EXPECT_EQ(BitsOf(Read(text)), MpfrReadDecimal(text)) << text;
    }
}

TEST(ExtendedDecimalTest, EveryValueIsWrittenInTheFewestDigitsThatReadBack)
{
    struct Case {
        CExtendedParts value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{}, "0"},
        {{kTop, -63}, "1"},
        {{kTop, -61}, "4"},
        {{kTop, -64}, "0.5"},
        {{0x9333333333333333u, -62}, "2.3"},
        // The value next to 2.3 needs the format's digits, but no more.
        {{0x9333333333333334u, -62}, "2.3000000000000000002"},
        {{0xFFFFFFFFFFFFFFFFu, -64}, "0.99999999999999999995"},
        {{kTop + 1, -63}, "1.0000000000000000001"},
        {{kTop, -16445}, "3.3621031431120935063e-4932"},
        {{kTop, -127}, "5.42101086242752217e-20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WriteExtendedDecimal(c.value), c.text);
        EXPECT_EQ(Read(c.text), c.value) << c.text;
    }
    // Random values of the views' ranges, and the neighbours of each: what is written reads
    // back as the same bits, and never takes more than the 21 digits that tell values apart.
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::mt19937_64 random(7);
    for (int i = 0; i < 3000; ++i) {
        const CExtendedParts value{random() | kTop, -63 - static_cast<int>(random() % 70)};
        const std::string text = WriteExtendedDecimal(value);
        EXPECT_EQ(Read(text), value) << text;
        EXPECT_LE(text.find_first_of("123456789") == std::string::npos ? 0 : text.size(), 30u)
            << text;
    }
}

// A value with few significant digits, such as the Lyapunov exponent's six, against MPFR's %g of
// the same value, compared as numbers: the two notations differ, their digits may not. Exact
// halves of the value's binary expansion round to even in both.
TEST(ExtendedDecimalTest, RoundedDecimalsAreMpfrsDigits)
{
    std::vector<std::pair<CExtendedParts, int>> cases = {
        {{kTop, -66}, 2},                   // 0.125: a half, to even, 0.12
        {{0xA000000000000000u, -66}, 2},    // 0.15625 to 0.16
        {{0x9FFFFFFFFFFFFFFFu, -60}, 6},    // just below 10: 10
        {{kTop, -16445}, 6},
        {{0xFFFFFFFFFFFFFFFFu, 16320}, 3},
        {{kTop, -127}, 1},
    };
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::mt19937_64 random(6);
    for (int i = 0; i < 2000; ++i) {
        cases.push_back({{random() | kTop, -80 + static_cast<int>(random() % 100)},
                         1 + static_cast<int>(random() % 21)});
    }
    mpfr_t value;
    mpfr_t ours;
    mpfr_t theirs;
    mpfr_init2(value, 64);
    mpfr_inits2(400, ours, theirs, static_cast<mpfr_ptr>(nullptr));
    for (const auto& [parts, digits] : cases) {
        const ExtendedBits bits = BitsOf(parts);
        MpfrSetBits(value, bits);
        char* text = nullptr;
        mpfr_asprintf(&text, "%.*RNg", digits, value);
        const std::string expected = text;
        mpfr_free_str(text);
        const std::string written = WriteRoundedDecimal(parts, digits);
        ASSERT_EQ(mpfr_set_str(ours, written.c_str(), 10, MPFR_RNDN), 0) << written;
        ASSERT_EQ(mpfr_set_str(theirs, expected.c_str(), 10, MPFR_RNDN), 0) << expected;
        EXPECT_TRUE(mpfr_equal_p(ours, theirs)) << written << " is not " << expected;
    }
    mpfr_clears(value, ours, theirs, static_cast<mpfr_ptr>(nullptr));
}

TEST(ViewTextTest, ViewsRoundTripThroughTheirText)
{
    const std::vector<std::string> texts = {
        "",
        "r=2.3:4&x=0:1&style=points&n=10000&m=150&s=4&palette=magma",
        "r=3.5699456:3.5699457&x=0.3:0.6&style=density&n=10000&m=1000",
        // The narrowest ranges the format has: neighbouring values.
        "r=3.9:3.9000000000000000002&x=0.5:0.50000000000000000003",
        "r=0.0001:4&x=0:1e-4000&style=density&s=64&palette=grey",
        "x=0:1e-4900",
        "x=0.99999999999999999995:1&n=100000000&m=10000000&s=1&palette=inferno",
        "palette=viridis&style=density&r=1e-300:1e-299",
        "r=3.8415:3.857&style=period&n=20000",
    };
    for (const std::string& text : texts) {
        CView view;
        std::string error;
        ASSERT_TRUE(ParseViewText(text, 640, 360, view, error)) << text << ": " << error;
        const std::string written = ViewText(view);
        CView back;
        ASSERT_TRUE(ParseViewText(written, 640, 360, back, error)) << written << ": " << error;
        EXPECT_TRUE(back == view) << text << " -> " << written;
        EXPECT_EQ(ViewText(back), written);
    }
    // Missing fields take their defaults, and the density style its own number of states.
    CView view;
    std::string error;
    ASSERT_TRUE(ParseViewText("style=density", 7, 5, view, error)) << error;
    EXPECT_EQ(ViewText(view), "r=2.3:4&x=0:1&style=density&n=10000&m=1000&s=4&palette=magma");
    EXPECT_EQ(view.width, 7);
    ASSERT_TRUE(ParseViewText("style=period", 7, 5, view, error)) << error;
    EXPECT_EQ(ViewText(view), "r=2.3:4&x=0:1&style=period&n=10000&m=150&s=4&palette=magma");
    EXPECT_EQ(view.height, 5);
    ASSERT_TRUE(ParseViewText("", 1280, 720, view, error)) << error;
    EXPECT_TRUE(view == HomeView(1280, 720));
}

TEST(ViewTextTest, BadTextsAreRefusedWithALineThatSaysWhy)
{
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string longNumber(100000, '7');
    const std::string eighty7s(80, '7');
    const std::vector<Case> cases = {
        {"r=3:2", "r: the low end 3 is not below the high end 2"},
        {"r=3:3", "r: the low end 3 is not below the high end 3"},
        {"r=0:2", "r: 0 is outside (0, 4]"},
        // Within half a unit of the last place above 4, a decimal is read as 4 itself.
        {"r=3:4.0000000000000000003", "r: 4.0000000000000000003 is outside (0, 4]"},
        {"r=3", "r: \"3\" is not a range LOW:HIGH"},
        {"r=3:x", "r: \"x\" is not a decimal number"},
        {"r=-1:2", "r: \"-1\" is not a decimal number"},
        {"r=3.5:3.5.1", "r: \"3.5.1\" is not a decimal number"},
        {"r=1e-5000:2", "r: \"1e-5000\" is nonzero and below the 80-bit format's smallest normal value, about 3.36e-4932"},
        {"x=0:1.5", "x: 1.5 is outside [0, 1]"},
        {"x=0.5:0.5", "x: the low end 0.5 is not below the high end 0.5"},
        {"x= 0:1", "x: \" 0\" is not a decimal number"},
        {"x=1e-4920:2e-4920", "x: the range 1e-4920:2e-4920 is narrower than 1e-4900"},
        {"style=lines", "style: \"lines\" is not points, density or period"},
        {"n=0", "n: 0 is outside 1 to 100000000"},
        {"n=100000001", "n: 100000001 is outside 1 to 100000000"},
        {"n=-5", "n: \"-5\" is not a whole number"},
        {"n=1e3", "n: \"1e3\" is not a whole number"},
        {"m=", "m: \"\" is not a whole number"},
        {"m=99999999999", "m: 99999999999 is outside 1 to 10000000"},
        {"n=" + longNumber, "n: " + eighty7s + "… is outside 1 to 100000000"},
        {"n=0000000000000000000042&m=0", "m: 0 is outside 1 to 10000000"},
        // Subnormal values are refused, and 0 stays a value.
        {"x=1e-4940:1", "x: \"1e-4940\" is nonzero and below the 80-bit format's smallest normal value, about 3.36e-4932"},
        {"x=0:1e-4940", "x: \"1e-4940\" is nonzero and below the 80-bit format's smallest normal value, about 3.36e-4932"},
        // Input is shown with its control characters and stray bytes escaped, and cut.
        {"r=3\n:4", "r: \"3\\n\" is not a decimal number"},
        {"r=\x1b]0;owned\a3:4", "r: \"\\x1b]0;owned\\x073\" is not a decimal number"},
        {"style=\xff\xfe\x7f\xc2\x9b\xe2\x82", "style: \"\\xff\\xfe\\x7f\\u009b\\xe2\\x82\" is not points, density or period"},
        {"palette=gr\xc3\xa9y", "palette: \"gr\xc3\xa9y\" is not one of grey, viridis, magma, inferno"},
        {"r=3:4" + longNumber, "r: \"4" + eighty7s.substr(1) + "…\" has more than 400 digits"},
        {std::string("r=3\0:4", 6), "\"r=3\\x00:4\" holds a NUL byte, which no view text has"},
        {"s=65", "s: 65 is outside 1 to 64"},
        {"palette=jet", "palette: \"jet\" is not one of grey, viridis, magma, inferno"},
        {"zoom=2", "unknown field \"zoom\" (the fields are r, x, style, n, m, s and palette)"},
        {"r=2.3:4&r=3:4", "the field \"r\" is given twice"},
        {"r=2.3:4&", "\"\" is not a field NAME=VALUE"},
        {"style", "\"style\" is not a field NAME=VALUE"},
        {"=points", "\"=points\" is not a field NAME=VALUE"},
    };
    const CView before = HomeView(64, 48);
    for (const Case& c : cases) {
        CView view = before;
        std::string error;
        EXPECT_FALSE(ParseViewText(c.text, 64, 48, view, error)) << c.text;
        EXPECT_LE(error.size(), 200u) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(view == before) << c.text << " changed the view";
    }
}

}  // namespace
