#pragma once

#include "number/ExtendedParts.h"

#include <string>
#include <string_view>

// Decimals in the extended format, in integer arithmetic alone, so that a text means the same
// value on every platform: the x87 unit, the software model and a long double of another format
// all read and write the same digits.

// Reads a plain decimal such as "2.3", "0.000125" or "1.5e-20" as the nearest value of the
// format, ties to even. Returns false, with what is wrong in `problem` (for example "is not a
// decimal number"), for anything else: a sign, spaces, a missing digit, a value outside the
// format's normal range.
bool ReadExtendedDecimal(std::string_view text, CExtendedParts& value, std::string& problem);

// The shortest decimal that reads back as exactly this value: "2.3" for the value nearest 2.3,
// and no digit more than the 21 that tell every two values of the format apart.
std::string WriteExtendedDecimal(const CExtendedParts& value);

// The value's exact decimal, which every value of the format has: digits, without leading or
// trailing zeros, times 10^exponent. Zero has no digits.
void WriteExactDecimal(const CExtendedParts& value, std::string& digits, long& exponent);

// The decimal digits * 10^exponent in the notation of WriteExtendedDecimal, plain where it is
// short and as "1.2e-17" otherwise; trailing zeros are left off, and no digits is "0".
std::string WriteDecimal(const std::string& digits, long exponent);

// The value rounded to `digits` significant digits (at least 1), to nearest with ties to even,
// in the same notation: "0.105361" for six digits of ln(10/9). Trailing zeros are left off.
std::string WriteRoundedDecimal(const CExtendedParts& value, int digits);

// The value's exact decimal rounded to `fraction` digits after the point, ties to even, without
// trailing zeros: "3.634" for the value nearest 3.6338456 at three digits, "2.3" for the one
// nearest 2.3 at two. Written as WriteExtendedDecimal writes its digits, plain where that is short.
std::string WriteExtendedFixed(const CExtendedParts& value, int fraction);

// The power of ten of the leading digit of high - low, exactly, for 0 <= low < high: -1 for
// 0.128, 0 for 1.7.
long LeadingPowerOfTen(const CExtendedParts& low, const CExtendedParts& high);
