#include "view/AxisTicks.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"
#include "view/ViewArithmetic.h"
#include "view/ViewEdits.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The 128-bit integer of g++ and clang, which ISO C++ does not have: tick values in units of
// their step's power of ten. A valid view's range is at least one value of the format wide, so
// its ends are less than 2^64 of their spacing, and 10^36 units are far more than a tick needs.
__extension__ typedef unsigned __int128 Wide;
constexpr std::size_t kMostUnitDigits = 36;

// The most ticks an axis takes, and the multiples of a power of ten a step may be.
constexpr Wide kMostTicks = 10;
constexpr unsigned kStepMultiples[] = {1, 2, 5};
// An offset is written only where it saves this many significant digits.
constexpr std::size_t kLeastDigitsSaved = 4;

// A decimal digits * 10^exponent, exactly: no leading zeros, and no digits for zero.
struct CDecimal {
    std::string digits;
    long exponent = 0;
};

CDecimal ExactOf(const Extended& value)
{
    CDecimal decimal;
    WriteExactDecimal(PartsOf(value), decimal.digits, decimal.exponent);
    return decimal;
}

// -1, 0 or 1 as a is below, equal to or above b, both nonnegative.
int Compare(const CDecimal& a, const CDecimal& b)
{
    if (a.digits.empty() || b.digits.empty()) {
        return (a.digits.empty() ? 0 : 1) - (b.digits.empty() ? 0 : 1);
    }
    // The power of ten just above the leading digit decides first.
    const long aMagnitude = a.exponent + static_cast<long>(a.digits.size());
    const long bMagnitude = b.exponent + static_cast<long>(b.digits.size());
    if (aMagnitude != bMagnitude) {
        return aMagnitude < bMagnitude ? -1 : 1;
    }
    const std::size_t length = std::max(a.digits.size(), b.digits.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char aDigit = i < a.digits.size() ? a.digits[i] : '0';
        const char bDigit = i < b.digits.size() ? b.digits[i] : '0';
        if (aDigit != bDigit) {
            return aDigit < bDigit ? -1 : 1;
        }
    }
    return 0;
}

std::string DigitsOf(Wide value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// The significant digits of value * 10^k, trailing zeros left off: 1 for zero.
std::size_t SignificantDigits(Wide value)
{
    const std::string digits = DigitsOf(value);
    return std::max<std::size_t>(digits.find_last_not_of('0') + 1, 1);
}

// The units of 10^k in the value, rounded down or up; false where they are too many for the tick
// arithmetic.
bool Units(const CDecimal& value, long k, bool up, Wide& units)
{
    units = 0;
    if (value.digits.empty()) {
        return true;
    }
    const long shift = value.exponent - k;
    const long kept = static_cast<long>(value.digits.size()) + shift;
    if (kept > static_cast<long>(kMostUnitDigits)) {
        return false;
    }
    bool dropped = false;
    std::string whole;
    if (shift >= 0) {
        whole = value.digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        // The digits have no trailing zeros, so any digit dropped leaves a remainder.
        whole = kept > 0 ? value.digits.substr(0, static_cast<std::size_t>(kept)) : std::string();
        dropped = true;
    }
    for (const char digit : whole) {
        units = units * 10 + static_cast<unsigned>(digit - '0');
    }
    if (up && dropped) {
        ++units;
    }
    return true;
}

// The ticks' decimals: (first + i) * multiple * 10^exponent for i below count.
struct CTickRun {
    Wide first = 0;
    Wide count = 0;
    Wide multiple = 1;
    long exponent = 0;
};

// The steps of 1, 2 or 5 times a power of ten that put at most kMostTicks multiples in
// [low, high], from the smallest up; the step before the smallest put more, so it puts at least
// about four. The steps are tried from a hundredth of the span's leading power of ten up, which
// puts a hundred or more, to ten times it, which puts at most one.
std::vector<CTickRun> TickRuns(const CDecimal& low, const CDecimal& high, const CDecimal& span)
{
    std::vector<CTickRun> runs;
    const long leading = span.exponent + static_cast<long>(span.digits.size()) - 1;
    for (long k = leading - 2; k <= leading + 1; ++k) {
        for (const unsigned multiple : kStepMultiples) {
            Wide lowUnits = 0;
            Wide highUnits = 0;
            if (!Units(low, k, true, lowUnits) || !Units(high, k, false, highUnits)) {
                continue;
            }
            const Wide first = (lowUnits + multiple - 1) / multiple;
            const Wide last = highUnits / multiple;
            const Wide count = last >= first ? last - first + 1 : 0;
            if (count <= kMostTicks) {
                runs.push_back({first, count, multiple, k});
            }
        }
    }
    return runs;
}

// value * 10^exponent without leading or trailing zeros, as the exact comparisons take it.
CDecimal DecimalOf(Wide value, long exponent)
{
    CDecimal decimal{DigitsOf(value), exponent};
    while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    if (decimal.digits == "0") {
        decimal.digits.clear();
    }
    return decimal;
}

// The ticks of [low, high], each at the pixel that pixelOf gives its decimal: those of the
// smallest step whose ticks all stand on pixels of their own, as two labels on one pixel could
// not both be right.
template <typename PixelOf>
CAxisTicks TicksOf(const Extended& low, const Extended& high, PixelOf pixelOf)
{
    UseExtendedPrecision();
    CTickRun run;
    std::vector<Wide> values;
    std::vector<int> pixels;
    for (const CTickRun& candidate : TickRuns(ExactOf(low), ExactOf(high), ExactOf(high - low))) {
        run = candidate;
        values.clear();
        pixels.clear();
        for (Wide i = 0; i < run.count; ++i) {
            const Wide value = (run.first + i) * run.multiple;
            int pixel = 0;
            if (pixelOf(DecimalOf(value, run.exponent), pixel)) {
                values.push_back(value);
                pixels.push_back(pixel);
            }
        }
        std::vector<int> sorted = pixels;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) {
            break;
        }
    }
    CAxisTicks axis;
    if (values.empty()) {
        return axis;
    }
    // The offset: the ticks' longest common prefix, the lowest tick cut to the smallest power of
    // ten at which all ticks agree, so that every label is what lies above it.
    Wide block = 1;
    while (values.front() / block != values.back() / block) {
        block *= 10;
    }
    const Wide offset = values.front() / block * block;
    std::size_t wholeDigits = 0;
    std::size_t restDigits = 0;
    for (const Wide value : values) {
        wholeDigits = std::max(wholeDigits, SignificantDigits(value));
        restDigits = std::max(restDigits, SignificantDigits(value - offset));
    }
    const bool useOffset = offset != 0 && wholeDigits >= restDigits + kLeastDigitsSaved;
    if (useOffset) {
        axis.offset = WriteDecimal(DigitsOf(offset), run.exponent) + " +";
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        axis.ticks.push_back({pixels[i], WriteDecimal(DigitsOf(useOffset ? values[i] - offset
                                                                         : values[i]),
                                                      run.exponent)});
    }
    return axis;
}

}  // namespace

CAxisTicks ParameterTicks(const CView& view)
{
    return TicksOf(view.r.low, view.r.high, [&view](const CDecimal& decimal, int& pixel) {
        // The last column whose parameter is at most the decimal: the parameters rise with the
        // column, and the first one is r0, at most every tick.
        int below = 0;
        int above = view.width;
        while (above - below > 1) {
            const int middle = below + (above - below) / 2;
            if (Compare(ExactOf(ParameterOfColumn(view, middle)), decimal) <= 0) {
                below = middle;
            } else {
                above = middle;
            }
        }
        pixel = below;
        return true;
    });
}

CAxisTicks StateTicks(const CView& view)
{
    return TicksOf(view.x.low, view.x.high, [&view](const CDecimal& decimal, int& pixel) {
        CExtendedParts parts;
        std::string problem;
        // FIXME: a tick below the format's smallest normal value, about 3.4e-4932, is left out,
        // as decimals are read as normal values only; only a view whose x range ends below
        // 1e-4931 has one.
        if (!ReadExtendedDecimal(WriteDecimal(decimal.digits, decimal.exponent), parts, problem)) {
            return false;
        }
        UseExtendedPrecision();
        const CRowMap<Extended> rows(view.x.low, view.x.high, view.height);
        pixel = static_cast<int>((rows.high - ExtendedOf(parts)) * rows.scale);
        return true;
    });
}
