#pragma once

#include <cstdint>
#include <random>

// A 64-bit significand with its leading bit set, drawn so that roundings meet their hard cases
// often: long runs of ones or zeros, which make ties, carries and exact results; the 24 bits of a
// float, which make ties in products; and a half, or just off a half, at a random position.
inline std::uint64_t HardSignificand(std::mt19937_64& random)
{
    constexpr std::uint64_t kLeading = std::uint64_t{1} << 63;
    const std::uint64_t bits = random();
    switch (random() % 4) {
    case 0:
        return bits | kLeading;
    case 1: {
        // All ones or all zeros below the leading bit, with up to three bits flipped.
        std::uint64_t runs = (bits & 1u) != 0 ? ~std::uint64_t{0} : kLeading;
        for (std::uint64_t flips = random() % 4; flips > 0; --flips) {
            runs ^= std::uint64_t{1} << (random() % 63);
        }
        return runs | kLeading;
    }
    case 2:
        return (bits | kLeading) & 0xFFFFFF0000000000u;
    default: {
        const unsigned position = 1 + static_cast<unsigned>(random() % 62);
        const std::uint64_t half = std::uint64_t{1} << (position - 1);
        const std::uint64_t low = random() % 3 == 0 ? half : half + (random() % 3) - 1;
        return ((bits | kLeading) & ~((half << 1) - 1)) | low;
    }
    }
}
