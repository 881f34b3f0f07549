#include "ColumnStep.h"
#include "Logistic.h"
#include "MpfrColumn.h"

#include <gtest/gtest.h>

namespace {

// The program sets no floating-point state of its own: it relies on the process starting with the
// x87 unit at 0x037F, all exceptions masked, the 64-bit significand and rounding to nearest. A
// platform that starts otherwise (a 53-bit significand, say) would draw another picture.
TEST(LogisticTest, ProcessStartsWithTheFullExtendedSignificand)
{
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    EXPECT_EQ(control, 0x037F);
}

TEST(LogisticTest, NoStepsLeaveTheStartState)
{
    for (const float r : {2.3f, 3.5f, 4.0f}) {
        EXPECT_EQ(Logistic(r, 0), 0.5L) << r;
        EXPECT_EQ(Logistic(r, -3), 0.5L) << r;
    }
}

// At r = 4 the orbit runs 0.5 -> 1 -> 0, and 0.5 is the fixed point of r = 2.
TEST(LogisticTest, ExactOrbits)
{
    EXPECT_EQ(Logistic(4.0f, 1), 1.0L);
    EXPECT_EQ(Logistic(4.0f, 2), 0.0L);
    EXPECT_EQ(Logistic(4.0f, 10149), 0.0L);
    for (const int n : {1, 2, 7, 10000, 10149}) {
        EXPECT_EQ(Logistic(2.0f, n), 0.5L) << n;
    }
}

// In the chaotic band every rounding of the orbit shows in its end state, so equality with MPFR
// to the last of the 64 bits shows that each step is rounded once, in extended precision.
TEST(LogisticTest, ChaoticOrbitsMatchMpfrToTheLastBit)
{
    CMpfrColumn mpfr;
    for (const int column : {960, 1100, 1278}) {
        const float r = ColumnParameter(column);
        for (const int n : {1, 100, 10149}) {
            EXPECT_EQ(Logistic(r, n), mpfr.State(r, n)) << "column " << column << ", " << n
                                                        << " steps";
        }
    }
}

}  // namespace
