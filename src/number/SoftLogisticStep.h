#pragma once

#include "number/SoftExtended.h"

#include <cstdint>

// The map's step x <- (x * r) * (1 - x) in the software model, for the states and parameters of
// almost every step of an orbit: x in [2^-64, 1) and r in [2^-16000, 4]. Each of its three
// operations rounds as the model's operator* and operator- do, so the step gives their bits, and
// so the x87 unit's; but the operands' ranges leave out the operators' cases for zero, 1 and the
// subnormal values and their exponents' tests. Outside these ranges the operators take the step.

// A state x = significand * 2^(-64 - below), with `below` counted modulo 2^64: in the step's
// range x is normal and `below` lies in [0, 63], so that one comparison of all the states' belows
// tells whether the step takes them all. Zero has the significand 0 and is out of the range.
struct CUnitState {
    std::uint64_t significand;
    std::uint64_t below;
};

inline CUnitState UnitStateOf(const CSoftExtended& x)
{
    if (x.significand == 0) {
        return {0, ~std::uint64_t{0}};
    }
    return {x.significand, static_cast<std::uint64_t>(-64 - static_cast<long long>(x.exponent))};
}

inline CSoftExtended SoftExtendedOf(const CUnitState& x)
{
    if (x.significand == 0) {
        return {};
    }
    return {x.significand, static_cast<int>(-64 - static_cast<long long>(x.below))};
}

// Whether the step takes x: normal and in [2^-64, 1).
inline bool InStepRange(const CUnitState& x)
{
    return (x.significand >> 63) != 0 && x.below < 64;
}

// A parameter r = significand * 2^(-64 - below), counted as a state is.
struct CStepParameter {
    std::uint64_t significand;
    std::uint64_t below;
};

inline CStepParameter StepParameterOf(const CSoftExtended& r)
{
    return {r.significand, static_cast<std::uint64_t>(-64 - static_cast<long long>(r.exponent))};
}

// Whether the step takes r: normal and in [2^-16000, 4]. With a state x in [2^-64, 1 - 2^-64],
// and so 1 - x at least 2^-64, the product x * r and the next state then lie above 2^-16129, far
// above the subnormal values, and below 4.
inline bool InStepRange(const CSoftExtended& r)
{
    constexpr int kLeastExponent = -16000 - 63;
    return (r.significand >> 63) != 0 && r.exponent >= kLeastExponent &&
           (r.exponent < -61 ||
            (r.exponent == -61 && r.significand == soft_extended_detail::kTopBit));
}

// How the step chooses between the cases of a state's complement and of a product's leading bit.
// Branches cost little where an orbit is periodic and they are learnt, and a chaotic orbit guesses
// those of the complement and of the second product wrong about half the time. Natively the
// branches are the faster overall, over the home view, and the chaotic columns take about as
// long either way. Under WebAssembly, where the products from 32-bit halves are most of the work
// and the engine keeps the branches, selections for the complement and the second product make
// the chaotic columns faster and the periodic ones slower (bench/ExploreKernelTiming.cpp; the
// figures are in docs/performance.md). The first product branches in both: its leading bit is set
// for most states when r is near 4, where the orbits are chaotic.
enum class EStepChoices { Branches, Selections };

#if defined(__wasm__)
constexpr EStepChoices kStepChoices = EStepChoices::Selections;
#else
constexpr EStepChoices kStepChoices = EStepChoices::Branches;
#endif

namespace soft_logistic_detail {

// The product of two significands rounded to 64 bits, to nearest with ties to even, with
// `shortfall` 1 when the product lies below 2^127, where its leading bit is bit 126, and 0 when it
// reaches bit 127. The rounding carries out of the 64 bits only from a product just below 2^127,
// which then rounds to 2^127 itself.
template <EStepChoices kChoices>
inline std::uint64_t RoundedProduct(std::uint64_t a, std::uint64_t b, std::uint64_t& shortfall)
{
    using soft_extended_detail::kTopBit;
    using soft_extended_detail::RoundsUp;
    const soft_extended_detail::CWideProduct product =
        soft_extended_detail::SignificandProduct(a, b);
    const bool top = (product.high >> 63) != 0;
    std::uint64_t rounded = 0;
    if constexpr (kChoices == EStepChoices::Branches) {
        // The rounding looks at the bits below the last one kept, with the last one itself in the
        // lowest place, where it breaks a tie: below 2^127 that is the low half turned by one
        // bit. Compilers branch on the leading bit here.
        const std::uint64_t kept = top ? product.high : (product.high << 1) | (product.low >> 63);
        const std::uint64_t sticky =
            top ? product.low | (product.high & 1u) : (product.low << 1) | (product.low >> 63);
        rounded = kept + static_cast<std::uint64_t>(sticky > kTopBit);
    } else {
        // Both roundings, and a selection of one.
        const std::uint64_t upper = product.high + RoundsUp(product.low, product.high & 1u);
        const std::uint64_t lowerKept = (product.high << 1) | (product.low >> 63);
        const std::uint64_t lower = lowerKept + RoundsUp(product.low << 1, product.low >> 63);
        rounded = top ? upper : lower;
    }
    if (__builtin_expect(rounded == 0, 0)) {
        shortfall = 0;
        return kTopBit;
    }
    shortfall = top ? 0 : 1;
    return rounded;
}

}  // namespace soft_logistic_detail

// One step of the map for x and r in the step's range. The next state is normal; whether the step
// takes it in turn is for InStepRange.
template <EStepChoices kChoices = kStepChoices>
inline CUnitState LogisticStep(const CUnitState& x, const CStepParameter& r)
{
    using soft_extended_detail::RoundsUp;
    const std::uint64_t below = x.below;
    // 1 - x is 2^-64 (2^64 - k), with k the integer nearest x * 2^64, ties to even, as 2^64 - k is
    // even exactly when k is. From 1/2 up, x * 2^64 is the significand itself and the complement
    // is exact, with leading zeros; below 1/2, k is at most 2^63 and 2^64 - k has its leading bit
    // set.
    std::uint64_t complement = 0;
    if constexpr (kChoices == EStepChoices::Branches) {
        complement = 0 - x.significand;
        if (below != 0) {
            const std::uint64_t kept = x.significand >> below;
            const std::uint64_t dropped = x.significand << (64 - below);
            complement = 0 - (kept + RoundsUp(dropped, kept & 1u));
        }
    } else {
        // Shifts that serve both ranges: from 1/2 up nothing is dropped and the rounding does
        // nothing.
        const std::uint64_t kept = x.significand >> below;
        const std::uint64_t dropped = (x.significand << (below ^ 63u)) << 1;
        complement = 0 - (kept + RoundsUp(dropped, kept & 1u));
    }
    const int zeros = __builtin_clzll(complement);
    std::uint64_t productShortfall = 0;
    const std::uint64_t product = soft_logistic_detail::RoundedProduct<EStepChoices::Branches>(
        x.significand, r.significand, productShortfall);
    std::uint64_t stateShortfall = 0;
    const std::uint64_t state = soft_logistic_detail::RoundedProduct<kChoices>(
        product, complement << zeros, stateShortfall);
    // The rounded product of a * 2^(-64 - alpha) and c * 2^(-64 - gamma) counts alpha + gamma
    // below, and one more where the significands' product lies below 2^127; the complement counts
    // its leading zeros.
    return {state, below + r.below + static_cast<std::uint64_t>(zeros) + productShortfall +
                       stateShortfall};
}
