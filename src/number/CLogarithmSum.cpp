#include "number/CLogarithmSum.h"

#include "number/ExtendedLogarithm.h"

namespace {

using wide_value_detail::Wide;

constexpr int kFractionBits = 80;

// The magnitude in units of 2^-kFractionBits, to the nearest unit, halves up. A logarithm below
// 2^14 has its significand's leading bit below 2^-113, so the significand is shifted down.
Wide FixedOf(const CWideValue& magnitude)
{
    const int shift = -magnitude.exponent - kFractionBits;
    if (magnitude.significand == 0 || shift > 128) {
        return 0;
    }
    return ((magnitude.significand >> (shift - 1)) + 1) >> 1;
}

}  // namespace

void CLogarithmSum::Add(std::uint64_t significand, int exponent)
{
    const CWideLogarithm logarithm = WideLogarithm(significand, exponent);
    const auto fixed = static_cast<Fixed>(FixedOf(logarithm.magnitude));
    total_ += logarithm.negative ? -fixed : fixed;
    ++count_;
}

CSignedExtended CLogarithmSum::Mean() const
{
    if (count_ == 0 || total_ == 0) {
        return {};
    }
    const bool negative = total_ < 0;
    const Wide magnitude = negative ? static_cast<Wide>(-total_) : static_cast<Wide>(total_);
    CWideValue mean = WideQuotient(WideOf(magnitude), static_cast<std::uint64_t>(count_));
    mean.exponent -= kFractionBits;
    return RoundedToExtended(negative, mean);
}
