/*
 * Computes in base 2^32, lowest limb first, passing carries, borrows and remainders between limbs
 * in 64-bit integers. Zero is the empty vector. BitLength and Compare rely on a nonzero top limb,
 * so the operations that can clear it end in Trim.
 */
#include "number/CBigNatural.h"

#include <algorithm>

CBigNatural::CBigNatural(std::uint64_t value)
{
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

int CBigNatural::BitLength() const
{
    if (limbs_.empty()) {
        return 0;
    }
    int top = 0;
    for (std::uint32_t limb = limbs_.back(); limb != 0; limb >>= 1) {
        ++top;
    }
    return static_cast<int>(limbs_.size() - 1) * 32 + top;
}

void CBigNatural::MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
{
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is still below 2^64.
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    Trim();
}

void CBigNatural::ShiftLeft(int bits)
{
    if (limbs_.empty() || bits <= 0) {
        return;
    }
    const int whole = bits / 32;
    const int part = bits % 32;
    // A part of 0 must skip this loop, since shifting a 32-bit limb right by 32 is undefined. For
    // 40 bits, whole is 1 and part is 8.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(whole), 0u);
}

void CBigNatural::Subtract(const CBigNatural& other)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t difference = std::int64_t{limbs_[i]} - borrow;
        if (i < other.limbs_.size()) {
            difference -= other.limbs_[i];
        }
        borrow = difference < 0 ? 1 : 0;
        // A negative difference takes 2^32 from the next limb: 0 - 1 stores 4294967295 and borrows
        // 1.
        limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
}

std::uint32_t CBigNatural::Divide(std::uint32_t divisor)
{
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        // The remainder is below the divisor, so each quotient fits in one limb.
        const std::uint64_t current = (remainder << 32) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
}

std::string CBigNatural::Decimal() const
{
    if (limbs_.empty()) {
        return "0";
    }
    // Nine digits at a time, the lowest group first.
    CBigNatural rest = *this;
    std::string digits;
    while (!rest.IsZero()) {
        std::uint32_t group = rest.Divide(1000000000u);
        for (int i = 0; i < 9; ++i) {
            digits.push_back(static_cast<char>('0' + group % 10));
            group /= 10;
        }
    }
    // Each group gives nine digits, so the highest is padded with zeros: 1234567890 gives groups
    // 234567890 and 1, and the eight zeros beyond the 1 go here.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

int CBigNatural::Compare(const CBigNatural& a, const CBigNatural& b)
{
    // More limbs means a larger number only because no top limb is zero.
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) {
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
    }
    return 0;
}

void CBigNatural::Trim()
{
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}
