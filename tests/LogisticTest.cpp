#include "X87ControlWord.h"
#include "number/Extended.h"
#include "vantrel/Logistic.h"

#include <gtest/gtest.h>

namespace {

// The column step sets the x87 precision itself before every column, but Logistic and the tests'
// literal evaluations do not: they rely on the test process starting with the x87 unit at 0x037F,
// all exceptions masked, the 64-bit significand and rounding to nearest.
#if defined(__i386__) || defined(__x86_64__)
TEST(LogisticTest, ProcessStartsWithTheFullExtendedSignificand)
{
    EXPECT_EQ(X87ControlWord(), 0x037F);
}
#endif

TEST(LogisticTest, NoStepsLeaveTheStartState)
{
    const Extended half(0.5f);
    for (const float r : {2.3f, 3.5f, 4.0f}) {
        EXPECT_EQ(Logistic(r, 0), half) << r;
        EXPECT_EQ(Logistic(r, -3), half) << r;
    }
}

// At r = 4 the orbit runs 0.5 -> 1 -> 0, and 0.5 is the fixed point of r = 2.
TEST(LogisticTest, ExactOrbits)
{
    EXPECT_EQ(Logistic(4.0f, 1), Extended(1.0f));
    EXPECT_EQ(Logistic(4.0f, 2), Extended(0.0f));
    EXPECT_EQ(Logistic(4.0f, 10149), Extended(0.0f));
    for (const int n : {1, 2, 7, 10000, 10149}) {
        EXPECT_EQ(Logistic(2.0f, n), Extended(0.5f)) << n;
    }
}

}  // namespace
