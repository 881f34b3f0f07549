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
