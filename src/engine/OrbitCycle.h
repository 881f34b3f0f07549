#pragma once

// The exact cycle that an orbit of the map reaches in the x87 extended format, and the period it
// shows. The format holds finitely many values, so every orbit x(0) = 1/2, x(i + 1) = (x(i) * r)
// * (1 - x(i)) ends in a cycle: once a state repeats bit for bit, every later state is known.
//
// The search, of constant memory, is Brent's method over the states after every
// kCycleCheckSpacing-th step, y(j) = x(j * kCycleCheckSpacing): it keeps y(2^k - 1) and compares
// it with y(2^k) to y(2^(k + 1) - 1) before keeping y(2^(k + 1) - 1). A state after steps a
// multiple of the spacing apart is compared only, so an orbit stepped many steps at a time pays
// for the search almost nothing. When y(j) equals the kept state, x(j * spacing) lies on the
// cycle, and the orbit is followed step by step until it comes back to that state: the steps it
// takes are the exact cycle length L, the smallest L > 0 with x(i + L) = x(i) on the cycle. The
// cycle is found at that step, if it is within the orbit's steps; otherwise the orbit has "no
// cycle" within them.
//
// The period p is the smallest divisor of L such that the states p steps apart on the cycle
// differ by at most 2^-40, the difference rounded in the format; near a period doubling the
// format's cycle is often twice the map's, with states that differ only in their last bits.
// 2^-40 lies far above those differences (at most about 1e-17) and far below the differences of
// states of the map's own cycles.

#include <cstdint>

// Steps between two states that the search looks at.
constexpr long kCycleCheckSpacing = 512;

// The states p steps apart on a cycle differ by at most this for p to be its period: 2^-40.
constexpr int kPeriodToleranceExponent = -40;

// An orbit's cycle as the search finds it; length 0 for "no cycle" within the steps searched.
struct COrbitCycle {
    long length = 0;
    long period = 0;
    // The step on which the cycle was found: the orbit's state there came back to the state it
    // had length steps before.
    long foundAt = 0;

    bool Found() const { return length > 0; }
};

inline bool operator==(const COrbitCycle& a, const COrbitCycle& b)
{
    return a.length == b.length && a.period == b.period && a.foundAt == b.foundAt;
}

// One step of the map, rounded as the diagram rounds it.
template <typename Number>
inline Number MapStep(const Number& x, const Number& r)
{
    const Number one(1.0f);
    return (x * r) * (one - x);
}

// Brent's search over the states the orbit passes every kCycleCheckSpacing steps.
template <typename Number>
class CCycleSearch {
public:
    // Starts again from the orbit's first state.
    void Restart(const Number& first)
    {
        kept_ = first;
        reach_ = 1;
        distance_ = 0;
    }

    // Looks at the next state a multiple of the spacing of steps on; true when it equals the one
    // kept, which then lies on the orbit's cycle.
    bool Repeats(const Number& x)
    {
        if (x == kept_) {
            return true;
        }
        if (++distance_ == reach_) {
            kept_ = x;
            reach_ *= 2;
            distance_ = 0;
        }
        return false;
    }

private:
    Number kept_{};
    long reach_ = 1;
    long distance_ = 0;
};

// 2^-40 in the number type, made by exact halvings.
template <typename Number>
Number PeriodTolerance()
{
    Number tolerance(1.0f);
    const Number half(0.5f);
    for (int i = 0; i > kPeriodToleranceExponent; --i) {
        tolerance = tolerance * half;
    }
    return tolerance;
}

// The period of the cycle of length L through the state onCycle: the smallest divisor p of L
// such that every state of the cycle and the state p steps after it are within the tolerance.
template <typename Number>
long CyclePeriod(const Number& onCycle, const Number& r, long length)
{
    const Number tolerance = PeriodTolerance<Number>();
    for (long period = 1; period < length; ++period) {
        if (length % period != 0) {
            continue;
        }
        Number ahead = onCycle;
        for (long step = 0; step < period; ++step) {
            ahead = MapStep(ahead, r);
        }
        Number behind = onCycle;
        bool within = true;
        for (long step = 0; step < length && within; ++step) {
            // The larger less the smaller, as the software model subtracts only so.
            within = (ahead < behind ? behind - ahead : ahead - behind) <= tolerance;
            behind = MapStep(behind, r);
            ahead = MapStep(ahead, r);
        }
        if (within) {
            return period;
        }
    }
    return length;
}

// The cycle of the orbit of r from 1/2 within its first `steps` steps, and its period. For long
// double the x87 unit must round to 64 bits (UseExtendedPrecision).
template <typename Number>
COrbitCycle OrbitCycle(const Number& r, long steps)
{
    CCycleSearch<Number> search;
    Number x(0.5f);
    search.Restart(x);
    for (long step = 1; step <= steps; ++step) {
        x = MapStep(x, r);
        if (step % kCycleCheckSpacing != 0 || !search.Repeats(x)) {
            continue;
        }
        const Number onCycle = x;
        for (long around = step + 1; around <= steps; ++around) {
            x = MapStep(x, r);
            if (x == onCycle) {
                const long length = around - step;
                return {length, CyclePeriod(onCycle, r, length), around};
            }
        }
        break;
    }
    return {};
}
