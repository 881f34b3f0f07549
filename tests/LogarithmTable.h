#pragma once

#include <cstdint>

// Arguments of the format's natural logarithm and its correctly rounded value, as GNU MPFR
// gives them (ExtendedLogarithmTest checks every entry against MPFR where MPFR is built): so that
// a platform without MPFR, the web page's, holds its logarithm to the same bits. The arguments
// are those where a logarithm goes wrong first, as significand * 2^exponent; none of them has a
// logarithm near a midpoint between two values of the format.
struct CLogarithmEntry {
    std::uint64_t significand;
    int exponent;
    bool negative;
    std::uint64_t logarithmSignificand;
    int logarithmExponent;
};

inline const CLogarithmEntry kLogarithmTable[] = {
    // 1
    {0x8000000000000000u, -63, false, 0x0000000000000000u, 0},
    // 1 + 2^-63
    {0x8000000000000001u, -63, false, 0xFFFFFFFFFFFFFFFFu, -127},
    // 1 + 3 * 2^-63
    {0x8000000000000003u, -63, false, 0xBFFFFFFFFFFFFFFEu, -125},
    // 1 - 2^-64
    {0xFFFFFFFFFFFFFFFFu, -64, true, 0x8000000000000000u, -127},
    // 1 + 2^-43
    {0x8000000000100000u, -63, false, 0xFFFFFFFFFFF00000u, -107},
    // 1 - 2^-34, nearly
    {0xFFFFFFFFBFFFFFFFu, -64, true, 0x8000000210000001u, -97},
    // sqrt(2)
    {0xB504F333F9DE6484u, -63, false, 0xB17217F7D1CF79ABu, -65},
    // sqrt(1/2)
    {0xB504F333F9DE6484u, -64, true, 0xB17217F7D1CF79ADu, -65},
    // 1/2
    {0x8000000000000000u, -64, true, 0xB17217F7D1CF79ACu, -64},
    // 2
    {0x8000000000000000u, -62, false, 0xB17217F7D1CF79ACu, -64},
    // 4
    {0x8000000000000000u, -61, false, 0xB17217F7D1CF79ACu, -63},
    // 2^-100
    {0x8000000000000000u, -163, true, 0x8AA122B99BEA170Eu, -57},
    // 2^1000
    {0x8000000000000000u, 937, false, 0xAD496B6802E49CD2u, -54},
    // the smallest normal value
    {0x8000000000000000u, -16445, true, 0xB16C8C671210EB30u, -50},
    // the smallest subnormal value
    {0x0000000000000001u, -16445, true, 0xB21B38B6AA03736Cu, -50},
    // a subnormal value
    {0x0000000300000001u, -16445, true, 0xB1BE1AB00F6DF597u, -50},
    // the largest value
    {0xFFFFFFFFFFFFFFFFu, 16320, false, 0xB17217F7D1CF79ACu, -50},
    // 2.3
    {0x9333333333333333u, -62, false, 0xD53988438BDB50C7u, -64},
    // 3.9
    {0xF999999999999999u, -62, false, 0xAE347ACD2B8C0C76u, -63},
    // e, nearly
    {0xADF85458A2BB4A9Au, -62, false, 0xFFFFFFFFFFFFFFFFu, -64},
    // 10
    {0xA000000000000000u, -60, false, 0x935D8DDDAAA8AC17u, -62},
    // 0.81
    {0xCF5C28F5C28F5C29u, -64, true, 0xD7C74108520AEB73u, -66},
    // 1/2 + 2^-64
    {0x8000000000000001u, -64, true, 0xB17217F7D1CF79AAu, -64},
    // 1.5
    {0xC000000000000000u, -63, false, 0xCF991F65FCC25F96u, -65},
};
