#include "number/ExtendedDecimal.h"

#include "number/CBigNatural.h"

#include <algorithm>
#include <cstdint>

namespace {

// A decimal's digits without leading zeros and the power of ten of its last one.
struct CDigits {
    std::string digits;
    long exponent = 0;
};

// Past these a decimal is far outside the format's range (about 3.4e-4932 to 1.2e4932), and
// more significant digits than these are more than any view needs.
constexpr long kLargestDecimalMagnitude = 4934;
constexpr long kSmallestDecimalMagnitude = -4952;
constexpr std::size_t kMostDigits = 400;
// The format's normal range for the exponent of its leading bit.
constexpr int kSmallestLeadingExponent = -16382;
constexpr int kLargestLeadingExponent = 16383;
// Every value of the format has a decimal of at most this many significant digits that reads
// back as itself: 1 + ceil(64 log10 2).
constexpr int kDistinguishingDigits = 21;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Splits "123.45e-6" into its digits and exponent; false for anything that is not such a text.
bool Scan(std::string_view text, CDigits& scanned)
{
    std::size_t at = 0;
    bool anyDigit = false;
    long fractionDigits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (IsDigit(c)) {
            anyDigit = true;
            if (!scanned.digits.empty() || c != '0') {
                scanned.digits.push_back(c);
            }
            if (point) {
                ++fractionDigits;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return false;
    }
    long exponent = 0;
    if (at < text.size()) {
        if (text[at] != 'e' && text[at] != 'E') {
            return false;
        }
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            ++at;
        }
        if (at == text.size()) {
            return false;
        }
        for (; at < text.size(); ++at) {
            if (!IsDigit(text[at])) {
                return false;
            }
            // Beyond this the value is out of range anyway; it keeps the sum from overflowing.
            if (exponent < 1000000) {
                exponent = exponent * 10 + (text[at] - '0');
            }
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    scanned.exponent = exponent - fractionDigits;
    return true;
}

CBigNatural NaturalOf(const std::string& digits)
{
    CBigNatural value;
    for (const char digit : digits) {
        value.MultiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
    }
    return value;
}

CBigNatural PowerOf(std::uint32_t base, long exponent)
{
    CBigNatural power(1);
    for (long i = 0; i < exponent; ++i) {
        power.MultiplyAdd(base, 0);
    }
    return power;
}

// numerator / denominator, both nonzero, rounded to 64 bits to nearest with ties to even: the
// leading bits by long division, then the remainder decides.
CExtendedParts NearestQuotient(CBigNatural numerator, CBigNatural denominator)
{
    int leading = numerator.BitLength() - denominator.BitLength();
    if (leading >= 0) {
        denominator.ShiftLeft(leading);
    } else {
        numerator.ShiftLeft(-leading);
    }
    if (CBigNatural::Compare(numerator, denominator) < 0) {
        numerator.ShiftLeft(1);
        --leading;
    }
    // Now denominator <= numerator < 2 denominator: the quotient's leading bit is 2^leading.
    std::uint64_t significand = 0;
    for (int bit = 0; bit < 64; ++bit) {
        significand <<= 1;
        if (CBigNatural::Compare(numerator, denominator) >= 0) {
            significand |= 1u;
            numerator.Subtract(denominator);
        }
        numerator.ShiftLeft(1);
    }
    // numerator is twice the remainder: against the denominator it says below, at or above half.
    const int half = CBigNatural::Compare(numerator, denominator);
    if (half > 0 || (half == 0 && (significand & 1u) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++leading;
        }
    }
    return {significand, leading - 63};
}

// digits rounded to `count` significant digits, to nearest with ties to even, keeping the value of
// the last digit's position in `exponent` right.
CDigits Rounded(const CDigits& exact, std::size_t count)
{
    CDigits rounded{exact.digits.substr(0, count),
                    exact.exponent + static_cast<long>(exact.digits.size() - count)};
    const std::string_view rest = std::string_view(exact.digits).substr(count);
    bool up = false;
    if (!rest.empty() && rest[0] >= '5') {
        const bool beyondHalf =
            rest[0] > '5' || rest.find_first_not_of('0', 1) != std::string_view::npos;
        up = beyondHalf || (rounded.digits.back() - '0') % 2 != 0;
    }
    if (up) {
        std::size_t at = rounded.digits.size();
        while (at > 0 && rounded.digits[at - 1] == '9') {
            rounded.digits[--at] = '0';
        }
        if (at == 0) {
            rounded.digits.insert(rounded.digits.begin(), '1');
        } else {
            ++rounded.digits[at - 1];
        }
    }
    // Trailing zeros say nothing.
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') {
        rounded.digits.pop_back();
        ++rounded.exponent;
    }
    return rounded;
}

// The value's exact decimal: significand * 2^e is an integer for e >= 0, and
// significand * 5^-e / 10^-e otherwise. The integer, and the power of ten of its last digit.
CBigNatural ExactNatural(const CExtendedParts& value, long& exponent)
{
    CBigNatural exact(value.significand);
    exponent = 0;
    if (value.exponent >= 0) {
        exact.ShiftLeft(value.exponent);
    } else {
        for (int i = 0; i < -value.exponent; ++i) {
            exact.MultiplyAdd(5, 0);
        }
        exponent = value.exponent;
    }
    return exact;
}

CDigits ExactDigits(const CExtendedParts& value)
{
    CDigits exact;
    const CBigNatural natural = ExactNatural(value, exact.exponent);
    exact.digits = natural.Decimal();
    // Trailing zeros say nothing, and plain notation would show them.
    while (exact.digits.size() > 1 && exact.digits.back() == '0') {
        exact.digits.pop_back();
        ++exact.exponent;
    }
    return exact;
}

// Plain notation where it is short, as "0.000125" or "3.5", and otherwise "1.25e-20".
std::string Text(const CDigits& number)
{
    const long length = static_cast<long>(number.digits.size());
    // The power of ten of the leading digit.
    const long leading = number.exponent + length - 1;
    if (leading < -6 || leading > 20) {
        std::string text = number.digits.substr(0, 1);
        if (length > 1) {
            text += "." + number.digits.substr(1);
        }
        return text + "e" + std::to_string(leading);
    }
    if (number.exponent >= 0) {
        return number.digits + std::string(static_cast<std::size_t>(number.exponent), '0');
    }
    if (leading >= 0) {
        const auto whole = static_cast<std::size_t>(leading + 1);
        return number.digits.substr(0, whole) + "." + number.digits.substr(whole);
    }
    return "0." + std::string(static_cast<std::size_t>(-leading - 1), '0') + number.digits;
}

// Values between 0 and the smallest normal one would be subnormal, with fewer significant bits
// than every other value, and the row scale of such an x range would leave the format.
constexpr const char* kBelowNormal =
    "is nonzero and below the 80-bit format's smallest normal value, about 3.36e-4932";

}  // namespace

bool ReadExtendedDecimal(std::string_view text, CExtendedParts& value, std::string& problem)
{
    CDigits scanned;
    if (!Scan(text, scanned)) {
        problem = "is not a decimal number";
        return false;
    }
    if (scanned.digits.empty()) {
        value = {};
        return true;
    }
    if (scanned.digits.size() > kMostDigits) {
        problem = "has more than " + std::to_string(kMostDigits) + " digits";
        return false;
    }
    const long magnitude = scanned.exponent + static_cast<long>(scanned.digits.size());
    if (magnitude > kLargestDecimalMagnitude) {
        problem = "is too large for the 80-bit format";
        return false;
    }
    if (magnitude < kSmallestDecimalMagnitude) {
        problem = kBelowNormal;
        return false;
    }
    CBigNatural numerator = NaturalOf(scanned.digits);
    CBigNatural denominator(1);
    if (scanned.exponent >= 0) {
        numerator = NaturalOf(scanned.digits + std::string(static_cast<std::size_t>(scanned.exponent), '0'));
    } else {
        denominator = PowerOf(10, -scanned.exponent);
    }
    const CExtendedParts nearest = NearestQuotient(numerator, denominator);
    if (nearest.exponent + 63 < kSmallestLeadingExponent) {
        problem = kBelowNormal;
        return false;
    }
    if (nearest.exponent + 63 > kLargestLeadingExponent) {
        problem = "is too large for the 80-bit format";
        return false;
    }
    value = nearest;
    return true;
}

std::string WriteExtendedDecimal(const CExtendedParts& value)
{
    if (value.significand == 0) {
        return "0";
    }
    const CDigits exact = ExactDigits(value);
    const std::size_t most = exact.digits.size();
    for (std::size_t count = 1; count <= most && count <= kDistinguishingDigits; ++count) {
        std::string text = Text(Rounded(exact, count));
        CExtendedParts back;
        std::string problem;
        if (ReadExtendedDecimal(text, back, problem) && back == value) {
            return text;
        }
    }
    return Text(Rounded(exact, most));
}

std::string WriteRoundedDecimal(const CExtendedParts& value, int digits)
{
    if (value.significand == 0) {
        return "0";
    }
    const CDigits exact = ExactDigits(value);
    return Text(Rounded(exact, std::min(exact.digits.size(), static_cast<std::size_t>(std::max(digits, 1)))));
}

void WriteExactDecimal(const CExtendedParts& value, std::string& digits, long& exponent)
{
    if (value.significand == 0) {
        digits.clear();
        exponent = 0;
        return;
    }
    // Rounded to all its digits, which only leaves the trailing zeros off.
    const CDigits whole = ExactDigits(value);
    const CDigits exact = Rounded(whole, whole.digits.size());
    digits = exact.digits;
    exponent = exact.exponent;
}

std::string WriteDecimal(const std::string& digits, long exponent)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return "0";
    }
    const CDigits number{digits.substr(first), exponent};
    return Text(Rounded(number, number.digits.size()));
}

std::string WriteExtendedFixed(const CExtendedParts& value, int fraction)
{
    if (value.significand == 0) {
        return "0";
    }
    CDigits exact = ExactDigits(value);
    // The significant digits down to the one at 10^-fraction; leading zeros make at least one,
    // so that a value below it rounds to 0 or to one unit there.
    const long kept = static_cast<long>(exact.digits.size()) + exact.exponent + fraction;
    if (kept >= static_cast<long>(exact.digits.size())) {
        return Text(exact);
    }
    if (kept < 1) {
        exact.digits.insert(0, static_cast<std::size_t>(1 - kept), '0');
    }
    CDigits rounded = Rounded(exact, static_cast<std::size_t>(kept < 1 ? 1 : kept));
    const std::size_t first = rounded.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return "0";
    }
    rounded.digits.erase(0, first);
    return Text(rounded);
}

long LeadingPowerOfTen(const CExtendedParts& low, const CExtendedParts& high)
{
    long lowExponent = 0;
    long highExponent = 0;
    CBigNatural a = ExactNatural(low, lowExponent);
    CBigNatural b = ExactNatural(high, highExponent);
    if (low.significand == 0) {
        a = CBigNatural();
        lowExponent = highExponent;
    }
    // Both on the grid of the finer last digit, then the difference exactly.
    for (; lowExponent > highExponent; --lowExponent) {
        a.MultiplyAdd(10, 0);
    }
    for (; highExponent > lowExponent; --highExponent) {
        b.MultiplyAdd(10, 0);
    }
    b.Subtract(a);
    return static_cast<long>(b.Decimal().size()) - 1 + lowExponent;
}
