#include "picture/PeriodColours.h"

#include <array>

namespace {

// Periods 1, 2, 4, ..., 64, then 128 and every larger power of two: light to dark, so that
// the order of the cascade reads from the colours.
constexpr std::array<CRgb, 8> kPowersOfTwo = {{
    {255, 237, 160},
    {254, 217, 118},
    {254, 178, 76},
    {253, 141, 60},
    {252, 78, 42},
    {227, 26, 28},
    {189, 0, 38},
    {128, 0, 38},
}};

// The other periods: blues, greens and purples that the ramp's yellows and reds do not have.
constexpr std::array<CRgb, 10> kOthers = {{
    {31, 119, 180},
    {44, 160, 44},
    {148, 103, 189},
    {23, 190, 207},
    {188, 189, 34},
    {227, 119, 194},
    {140, 86, 75},
    {174, 199, 232},
    {152, 223, 138},
    {197, 176, 213},
}};

constexpr CRgb kNoCycle = {128, 128, 128};

}  // namespace

CRgb PeriodColour(long period)
{
    if (period <= 0) {
        return kNoCycle;
    }
    // floor(log2 period): the powers of two up to period are that many plus one.
    long exponent = 0;
    while ((period >> (exponent + 1)) != 0) {
        ++exponent;
    }
    if ((period & (period - 1)) == 0) {
        return kPowersOfTwo[static_cast<std::size_t>(
            exponent < static_cast<long>(kPowersOfTwo.size()) ? exponent
                                                              : kPowersOfTwo.size() - 1)];
    }
    // period is the (period - exponent - 1)-th integer from 1 on that is not a power of two.
    return kOthers[static_cast<std::size_t>((period - exponent - 2) %
                                            static_cast<long>(kOthers.size()))];
}
