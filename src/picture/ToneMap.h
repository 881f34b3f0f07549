#pragma once

#include <cstdint>

// The density picture's tone map: how many times a pixel was hit becomes a palette level, on a
// logarithmic scale so that a single hit is still seen beside counts in the millions. Only
// integer arithmetic takes part, so every platform's build draws the same levels; the last bits
// of log, pow and exp differ between C libraries.
//
// The exact formula, which anyone can work out with a pocket calculator:
//
//   L(v)   = 65536 * n + floor(65536 * log2(1 + k / 256)), for an integer v >= 1, where
//            n = floor(log2 v), the index of v's leading one bit, and
//            k = floor(v * 2^(8 - n)) - 256, the eight bits after it (v cut to nine
//            significant bits, so L(v) = floor(65536 * log2 v) exactly for v < 512);
//   level  = 0, if count = 0;
//          = floor((255 * L(count + 1) + floor(L(largest + 1) / 2)) / L(largest + 1)), otherwise:
//            255 * L(count + 1) / L(largest + 1) rounded to the nearest integer.
//
// A count above largest is taken as largest. L grows with v, so the level never falls as the
// count grows; count = largest gives 255 exactly; and as L(2) = 65536 and L(2^32) = 32 * 65536,
// a single hit is at least level 8 however large the largest count is.
//
// For example, with largest = 4,000,000: n = 21 and k = floor(4,000,001 / 2^13) - 256 = 232, so
// L(4,000,001) = 65536 * 21 + floor(65536 * log2(1.90625)) = 1376256 + 60996 = 1437252. A count
// of 1 gives floor((255 * 65536 + 718626) / 1437252) = 12; a count of 1,000 has n = 9, k = 244
// and L(1001) = 589824 + 63293 = 653117, level floor((255 * 653117 + 718626) / 1437252) = 116.

// L(value) above: 65536 times the base-2 logarithm of value, from its leading bit and the eight
// bits after it. A value of 0 is taken as 1.
std::uint32_t FixedLog2(std::uint64_t value);

// The palette level, 0..255, of a pixel hit count times when the most hit pixel of the picture
// was hit largest times; 0 only for a count of 0.
int ToneLevel(std::uint32_t count, std::uint32_t largest);
