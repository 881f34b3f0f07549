/*
 * Sets the precision before any arithmetic on the states, and turns the resulting exponent into
 * text.
 */
#include "engine/LyapunovExponent.h"

#include "number/ExtendedDecimal.h"
#include "number/FloatingPointControl.h"

CLyapunovExponent LyapunovExponent(const Extended& r, const std::vector<Extended>& states)
{
    UseExtendedPrecision();
    return LyapunovExponentOf(r, states);
}

std::string LyapunovText(const CLyapunovExponent& exponent)
{
    if (exponent.superstable) {
        return "superstable";
    }
    const std::string digits =
        WriteRoundedDecimal({exponent.value.significand, exponent.value.exponent}, 6);
    // The digits are written without a sign, so a minus goes in front, but not for zero.
    return exponent.value.negative && exponent.value.significand != 0 ? "-" + digits : digits;
}
