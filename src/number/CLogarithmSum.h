#pragma once

#include "number/SignedExtended.h"

#include <cstdint>

// The sum of many natural logarithms of values of the extended format, and their mean. Each
// logarithm is added as a fixed-point number in units of 2^-80, so the sum is exact and the same
// in any order, and only the mean is rounded to the format, once. Meant for logarithms below 2^14
// in size, every logarithm of the format's values, and at most 2^31 of them.
class CLogarithmSum {
public:
    // Adds ln x for x = significand * 2^exponent > 0, in the form NaturalLogarithm takes.
    void Add(std::uint64_t significand, int exponent);

    long long Count() const { return count_; }

    // The mean of the logarithms added, to the nearest value of the format; zero when none was.
    CSignedExtended Mean() const;

private:
    // The 128-bit integer of g++ and clang, which ISO C++ does not have.
    __extension__ typedef __int128 Fixed;

    Fixed total_ = 0;
    long long count_ = 0;
};
