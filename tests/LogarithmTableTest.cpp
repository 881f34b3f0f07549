// The format's natural logarithm on this platform gives the bits of GNU MPFR's correctly rounded
// logarithm for the table's arguments, with MPFR or without it.
#include "LogarithmTable.h"
#include "number/ExtendedLogarithm.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtendedLogarithmTest, GivesTheTablesBitsOnThisPlatform)
{
    for (const CLogarithmEntry& entry : kLogarithmTable) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << entry.significand << " * 2^" << std::dec << entry.exponent);
        const CSignedExtended logarithm = NaturalLogarithm(entry.significand, entry.exponent);
        EXPECT_TRUE(logarithm == (CSignedExtended{entry.negative, entry.logarithmSignificand,
                                                  entry.logarithmExponent}))
            << (logarithm.negative ? "-" : "") << std::hex << logarithm.significand << " * 2^"
            << std::dec << logarithm.exponent;
    }
}

}  // namespace
