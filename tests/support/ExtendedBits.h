#pragma once

#include <cstdint>
#include <ostream>

// A value of the x87 extended format as integers, whichever arithmetic computed it:
// significand * 2^exponent, with bit 63 of the significand set, or both 0 for zero.
struct ExtendedBits {
    std::uint64_t significand = 0;
    long exponent = 0;
};

inline bool operator==(const ExtendedBits& a, const ExtendedBits& b)
{
    return a.significand == b.significand && a.exponent == b.exponent;
}

inline bool operator!=(const ExtendedBits& a, const ExtendedBits& b)
{
    return !(a == b);
}

inline std::ostream& operator<<(std::ostream& out, const ExtendedBits& bits)
{
    const std::ios_base::fmtflags flags = out.flags();
    out << "0x" << std::hex << bits.significand << std::dec << " * 2^" << bits.exponent;
    out.flags(flags);
    return out;
}
