// The program's arithmetic against GNU MPFR's evaluation of the same roundings, which shares no
// code with it: single orbits to the last bit, and the whole picture pixel for pixel, also from
// other states of the x87 unit. These need MPFR built for the target; the diagram tests without
// them run wherever the program does.
#include "BufferedScreen.h"
#include "ExtendedBitsOf.h"
#include "MpfrColumn.h"
#include "X87ControlWord.h"
#include "number/Extended.h"
#include "vantrel/CColor.h"
#include "vantrel/ColumnStep.h"
#include "vantrel/Logistic.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using Picture = std::vector<std::set<int>>;

std::set<int> RowSet(const std::array<int, 150>& rows)
{
    return std::set<int>(rows.begin(), rows.end());
}

// In the chaotic band every rounding of the orbit shows in its end state, so equality with MPFR
// to the last of the 64 bits shows that each step is rounded once, in extended precision.
TEST(MpfrComparisonTest, ChaoticOrbitsMatchToTheLastBit)
{
    CMpfrColumn mpfr;
    for (const int column : {960, 1100, 1278}) {
        const float r = ColumnParameter(column);
        for (const int n : {1, 100, 10149}) {
            EXPECT_EQ(BitsOf(Logistic(r, n)), mpfr.State(r, n)) << "column " << column << ", " << n
                                                        << " steps";
        }
    }
}

// The whole diagram as the program draws it: every column stepped into a 1280 x 720 buffer of
// the test's own, opaque black to begin with, that stands in for the window's.
std::vector<Uint32> ProgramPicture()
{
    const BufferedScreen buffer(kWidth, kHeight, CColor(0, 0, 0, 255));
    for (int column = 0; column < kWidth; ++column) {
        ColumnStep(column);
    }

    const std::vector<CColor>& pixels = buffer.Pixels();
    std::vector<Uint32> words(pixels.size());
    std::memcpy(words.data(), pixels.data(), pixels.size() * sizeof(Uint32));
    return words;
}

std::vector<Uint32> PictureOf(const Picture& rows)
{
    std::vector<Uint32> words(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
    for (int column = 0; column < kWidth; ++column) {
        for (const int row : rows[static_cast<size_t>(column)]) {
            words[static_cast<size_t>(column) + static_cast<size_t>(row) * kWidth] = 0xFFFFFFFFu;
        }
    }
    return words;
}

// The same orbits in double precision, read off one orbit per column like the program's.
std::set<int> DoubleColumnRows(int column)
{
    const double r = ColumnParameter(column);
    double x = 0.5;
    std::set<int> rows;
    for (int step = 1; step <= 10149; ++step) {
        x = (x * r) * (1.0 - x);
        if (step >= 10000) {
            rows.insert(static_cast<int>((1.0 - static_cast<float>(x)) * 719.0));
        }
    }
    return rows;
}

// The whole picture as MPFR evaluates the same arithmetic, once for every test that needs it.
const Picture& MpfrPicture()
{
    static const Picture picture = [] {
        CMpfrColumn mpfr;
        Picture rows(kWidth);
        for (int column = 0; column < kWidth; ++column) {
            rows[static_cast<size_t>(column)] = RowSet(mpfr.Rows(column));
        }
        return rows;
    }();
    return picture;
}

// The number of pixels in which the program's picture differs from MPFR's, the first few of them
// reported as failures.
int PixelsDifferingFromMpfr()
{
    const std::vector<Uint32> want = PictureOf(MpfrPicture());
    const std::vector<Uint32> got = ProgramPicture();
    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        if (got[i] != want[i]) {
            if (++differing <= 10) {
                ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << ") is " << std::hex
                              << got[i] << ", not " << want[i];
            }
        }
    }
    return differing;
}

// The whole picture, pixel for pixel, against MPFR's evaluation of the same arithmetic. In the
// chaotic columns each point depends on every rounding of its orbit, so this holds only if the
// compiled program keeps the state in extended precision and rounds r, the state and the row
// exactly where it should.
TEST(MpfrComparisonTest, PictureMatchesPixelForPixel)
{
    CMpfrColumn mpfr;
    for (int column = 0; column < kWidth; ++column) {
        ASSERT_EQ(ColumnParameter(column), mpfr.Parameter(column)) << "column " << column;
    }
    EXPECT_EQ(PixelsDifferingFromMpfr(), 0);

    // The comparison can tell: the same picture in double precision differs from it, in the
    // chaotic columns and nowhere else.
    std::set<int> doubleDiffers;
    for (int column = 0; column < kWidth; ++column) {
        if (DoubleColumnRows(column) != MpfrPicture()[static_cast<size_t>(column)]) {
            doubleDiffers.insert(column);
        }
    }
    ASSERT_FALSE(doubleDiffers.empty());
    EXPECT_GE(*doubleDiffers.begin(), 955);
    EXPECT_LE(*doubleDiffers.rbegin(), 1278);
}

#if defined(__i386__) || defined(__x86_64__)
// The orbit on the x87 unit in whatever state it is, whichever arithmetic the program uses.
long double X87State(float r, int n)
{
    const long double rate = r;
    long double x = 0.5L;
    for (int step = 0; step < n; ++step) {
        x = (rate * x) * (1.0L - x);
    }
    return x;
}

// The x87 control word as something other than the program may leave it: a Windows process's
// start, a thread's, a library's. The column step sets the precision and rounding it needs before
// every column, so the picture stays exact whatever the word was; the masks are left alone.
TEST(MpfrComparisonTest, PictureIsExactWhateverPrecisionAndRoundingTheUnitWasLeftIn)
{
    struct Case {
        const char* name;
        unsigned short control;
    };
    const Case cases[] = {
        {"53-bit significand, as a Windows process starts", 0x027F},
        {"24-bit significand", 0x007F},
        {"rounding toward zero", 0x0F7F},
        {"53-bit significand, rounding up", 0x0A7F},
    };
    const unsigned short saved = X87ControlWord();
    const float chaotic = ColumnParameter(1100);
    for (const Case& c : cases) {
        SetX87ControlWord(c.control);
        // Without the column step's own setting the unit really computes otherwise: an orbit in
        // the chaotic band ends elsewhere.
        const long double narrow = X87State(chaotic, 10149);
        SetX87ControlWord(saved);
        EXPECT_NE(narrow, X87State(chaotic, 10149)) << c.name;

        SetX87ControlWord(c.control);
        const int differing = PixelsDifferingFromMpfr();
        // The masks are kept; only the precision and rounding fields are the column step's. The
        // software model leaves the unit as it found it.
        const unsigned short after = X87ControlWord();
        SetX87ControlWord(saved);
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_EQ(after, VANTREL_EXTENDED_IS_X87 ? 0x037F : c.control) << c.name;
    }
}
#endif

}  // namespace
