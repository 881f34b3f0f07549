#pragma once

#include "number/CLogarithmSum.h"
#include "number/Extended.h"
#include "number/ExtendedParts.h"
#include "number/SignedExtended.h"

#include <string>
#include <vector>

// The Lyapunov exponent of an orbit of the map x <- r x (1 - x): the mean of ln|r (1 - 2x)|, the
// logarithm of the map's slope, over the orbit's states, the plotted ones or those of its exact
// cycle. Each slope is formed in the format, 2x and then its distance from 1 and the product
// with r, each rounded, and its logarithm is the format's own (number/ExtendedLogarithm.h), summed
// exactly: the same bits on every platform.
struct CLyapunovExponent {
    // A state is exactly 1/2, where the slope is 0: the exponent is minus infinity, and the orbit
    // superstable.
    bool superstable = false;
    // The mean, when no slope is 0.
    CSignedExtended value;
};

// The exponent over states, which must not be empty, in the arithmetic of either number type of
// the format: the x87 unit's long double or the software model give the same bits.
template <typename Number>
CLyapunovExponent LyapunovExponentOf(const Number& r, const std::vector<Number>& states)
{
    const Number one(1.0f);
    CLogarithmSum sum;
    for (const Number& x : states) {
        const Number twice = x + x;
        // |1 - 2x|, larger minus smaller, as the software model has no sign.
        const Number distance = twice < one ? one - twice : twice - one;
        const CExtendedParts slope = PartsOf(r * distance);
        if (slope.significand == 0) {
            return {true, {}};
        }
        sum.Add(slope.significand, slope.exponent);
    }
    return {false, sum.Mean()};
}

// The exponent in the number type, with the x87 unit's precision set for it.
CLyapunovExponent LyapunovExponent(const Extended& r, const std::vector<Extended>& states);

// "superstable", or the exponent to six significant digits, such as "-0.105361" or "0.494623".
std::string LyapunovText(const CLyapunovExponent& exponent);
