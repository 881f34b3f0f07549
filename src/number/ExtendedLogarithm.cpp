#include "number/ExtendedLogarithm.h"

#include <array>

namespace {

using wide_value_detail::Wide;

// More terms than the series takes for its largest s, 1/3 in ln 2 = 2 atanh(1/3).
constexpr int kMostTerms = 66;

// 1 / (2n + 1) for n = 0 to kMostTerms, the series' coefficients.
std::array<CWideValue, kMostTerms + 1> WorkedOutCoefficients()
{
    std::array<CWideValue, kMostTerms + 1> table;
    std::uint64_t divisor = 1;
    for (CWideValue& coefficient : table) {
        coefficient = WideQuotient(WideOf(1), divisor);
        divisor += 2;
    }
    return table;
}

// The coefficients, worked out once.
const CWideValue& Coefficient(int n)
{
    static const std::array<CWideValue, kMostTerms + 1> coefficients = WorkedOutCoefficients();
    return coefficients[static_cast<std::size_t>(n)];
}

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
// sqrt(2) * 2^63, truncated: significands from here up are taken as a value below 1, so that
// the reduced argument f lies within [1/sqrt(2), sqrt(2)).
constexpr std::uint64_t kSqrtTwoSignificand = 0xB504F333F9DE6484u;

// 2 atanh(s) = ln((1 + s) / (1 - s)) for s = numerator / denominator in [0, 1/3], by its series
// 2 s (1 + s^2/3 + s^4/5 + ...), summed from the smallest term up in Horner's form with as many
// terms as make the first one omitted smaller than 2^-130 of the sum.
CWideValue DoubleAtanh(Wide numerator, Wide denominator)
{
    const CWideValue s = WideRatio(numerator, denominator);
    const CWideValue square = WideProduct(s, s);
    // s^2 lies below 2^-fall, and each term is at most that fraction of the one before it.
    const int fall = -(square.exponent + 128);
    const int terms = 1 + (130 + fall - 1) / fall;
    CWideValue sum = Coefficient(terms);
    for (int n = terms - 1; n >= 0; --n) {
        sum = WideSum(Coefficient(n), WideProduct(square, sum));
    }
    CWideValue result = WideProduct(s, sum);
    ++result.exponent;
    return result;
}

// ln 2 = 2 atanh(1/3), worked out once.
const CWideValue& LnTwo()
{
    static const CWideValue lnTwo = DoubleAtanh(1, 3);
    return lnTwo;
}

}  // namespace

CWideLogarithm WideLogarithm(std::uint64_t significand, int exponent)
{
    const int leading = __builtin_clzll(significand);
    significand <<= leading;
    exponent -= leading;
    // x = f * 2^k with f = significand / 2^63 in [1, sqrt(2)) or significand / 2^64 in
    // [1/sqrt(2), 1). Then ln f = 2 atanh(s) with s = |f - 1| / (f + 1), which is at most
    // 0.172, exactly the quotient of two integers: ln x = k ln 2 + ln f.
    const bool belowOne = significand >= kSqrtTwoSignificand;
    const int k = exponent + (belowOne ? 64 : 63);
    const Wide unit = belowOne ? Wide{1} << 64 : Wide{1} << 63;
    const Wide distance = belowOne ? unit - significand : significand - unit;
    const CWideValue lnF = distance == 0 ? CWideValue{} : DoubleAtanh(distance, unit + significand);
    if (k == 0) {
        return {belowOne && distance != 0, lnF};
    }
    const bool kNegative = k < 0;
    const CWideValue kLnTwo =
        WideProduct(LnTwo(), WideOf(static_cast<std::uint64_t>(kNegative ? -k : k)));
    // ln f is below ln 2 / 2 in size and k ln 2 at least ln 2: the sum's sign is k's, and a
    // difference loses at most two leading bits.
    if (distance == 0 || kNegative == belowOne) {
        return {kNegative, WideSum(kLnTwo, lnF)};
    }
    return {kNegative, WideDifference(kLnTwo, lnF)};
}

CSignedExtended RoundedToExtended(bool negative, const CWideValue& magnitude)
{
    if (magnitude.significand == 0) {
        return {};
    }
    const auto high = static_cast<std::uint64_t>(magnitude.significand >> 64);
    const auto low = static_cast<std::uint64_t>(magnitude.significand);
    const bool up = low > kTopBit || (low == kTopBit && (high & 1u) != 0);
    const std::uint64_t rounded = high + (up ? 1u : 0u);
    if (rounded == 0) {
        // All 64 bits were ones and the carry ran out of them: the next power of two.
        return {negative, kTopBit, magnitude.exponent + 65};
    }
    return {negative, rounded, magnitude.exponent + 64};
}

CSignedExtended NaturalLogarithm(std::uint64_t significand, int exponent)
{
    const CWideLogarithm logarithm = WideLogarithm(significand, exponent);
    return RoundedToExtended(logarithm.negative, logarithm.magnitude);
}
