#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A natural number of any size, for the exact conversions between decimals and the extended
// format: a decimal such as 2.3 is the quotient of two integers, and the nearest value of the
// format is found by dividing them exactly. Only the few operations those conversions need.
class CBigNatural {
public:
    CBigNatural() = default;
    explicit CBigNatural(std::uint64_t value);

    bool IsZero() const { return limbs_.empty(); }
    // The number of bits up to the highest one; 0 for zero.
    int BitLength() const;

    // this = this * factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
    void ShiftLeft(int bits);
    // this = this - other, for other <= this.
    void Subtract(const CBigNatural& other);
    // this = this / divisor; returns the remainder. divisor must not be zero.
    std::uint32_t Divide(std::uint32_t divisor);

    // Its decimal digits, without leading zeros; "0" for zero.
    std::string Decimal() const;

    // -1, 0 or 1 as a is less than, equal to or greater than b.
    static int Compare(const CBigNatural& a, const CBigNatural& b);

private:
    // 32-bit limbs, the lowest first, with no zero limb at the top.
    std::vector<std::uint32_t> limbs_;

    void Trim();
};
