#include "engine/COrbitSummariser.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"

#include <algorithm>

namespace {

// What a logarithm costs, as steps of the map: a slice spends its budget on them so.
constexpr long kLogarithmSteps = 64;

}  // namespace

COrbitSummariser::COrbitSummariser(const CView& view, int column, const Extended& r)
{
    UseExtendedPrecision();
    summary_.view = view;
    summary_.column = column;
    summary_.r = r;
    summary_.rText = WriteExtendedDecimal(PartsOf(summary_.r));
    last_ = static_cast<long>(view.steps) + view.states - 1;
    tolerance_ = PeriodTolerance<Extended>();
    x_ = Extended(0.5f);
    search_.Restart(x_);
    summary_.firstSteps.push_back(x_);
    if (view.steps == 0) {
        summary_.plotted.push_back(x_);
    }
    summary_.plotted.reserve(static_cast<std::size_t>(std::max(view.states, 0)));
}

bool COrbitSummariser::Advance(long steps)
{
    UseExtendedPrecision();
    const long budget = std::max(steps, 1L);
    switch (phase_) {
    case EPhase::Orbit:
        StepOrbit(budget);
        break;
    case EPhase::Period:
        FindPeriod(budget);
        break;
    case EPhase::Exponent:
        WalkForExponent(budget);
        break;
    case EPhase::Done:
        break;
    }
    return Done();
}

void COrbitSummariser::StepOrbit(long budget)
{
    const Extended& r = summary_.r;
    const long steps = summary_.view.steps;
    const long first = std::min(steps, static_cast<long>(kOrbitFirstSteps));
    COrbitCycle& cycle = summary_.cycle;
    for (long done = 0; done < budget && step_ < last_; ++done) {
        x_ = MapStep(x_, r);
        ++step_;
        if (step_ <= first) {
            summary_.firstSteps.push_back(x_);
        }
        if (step_ >= steps) {
            summary_.plotted.push_back(x_);
        }
        if (cycle.Found()) {
            continue;
        }
        // The search as OrbitCycle makes it, so that the cycle is the one the engine finds.
        if (following_) {
            if (x_ == onCycle_) {
                cycle.length = step_ - followedFrom_;
                cycle.foundAt = step_;
                // Every state from the matched one on repeats after the length: the rest of
                // the transient is skipped whole cycles at a time.
                if (step_ < steps) {
                    step_ += (steps - step_) / cycle.length * cycle.length;
                    if (step_ == steps) {
                        summary_.plotted.push_back(x_);
                    }
                }
            }
        } else if (step_ % kCycleCheckSpacing == 0 && search_.Repeats(x_)) {
            following_ = true;
            onCycle_ = x_;
            followedFrom_ = step_;
        }
    }
    if (step_ < last_) {
        return;
    }
    if (!cycle.Found()) {
        StartExponent();
        return;
    }
    phase_ = EPhase::Period;
    // The divisors below the length, in pairs d and length / d up to its square root.
    const long length = cycle.length;
    std::vector<long> large;
    for (long d = 1; d <= length / d; ++d) {
        if (length % d == 0) {
            divisors_.push_back(d);
            if (d != length / d) {
                large.push_back(length / d);
            }
        }
    }
    divisors_.insert(divisors_.end(), large.rbegin(), large.rend());
    // The length itself is no shorter period.
    divisors_.pop_back();
    divisor_ = 0;
    TryNextDivisor();
}

void COrbitSummariser::TryNextDivisor()
{
    if (divisor_ == divisors_.size()) {
        // No shorter period: the exact cycle's length is the period.
        summary_.cycle.period = summary_.cycle.length;
        StartExponent();
        return;
    }
    period_ = divisors_[divisor_++];
    lead_ = period_;
    behind_ = onCycle_;
    ahead_ = onCycle_;
    around_ = 0;
    spread_ = Extended(0.0f);
}

void COrbitSummariser::FindPeriod(long budget)
{
    const Extended& r = summary_.r;
    const long length = summary_.cycle.length;
    for (long done = 0; done < budget && phase_ == EPhase::Period; ++done) {
        if (lead_ > 0) {
            ahead_ = MapStep(ahead_, r);
            --lead_;
            continue;
        }
        // The larger less the smaller, as the software model subtracts only so.
        const Extended difference = ahead_ < behind_ ? behind_ - ahead_ : ahead_ - behind_;
        if (!(difference <= tolerance_)) {
            TryNextDivisor();
            continue;
        }
        if (spread_ < difference) {
            spread_ = difference;
        }
        behind_ = MapStep(behind_, r);
        ahead_ = MapStep(ahead_, r);
        if (++around_ == length) {
            summary_.cycle.period = period_;
            summary_.periodSpread = spread_;
            StartExponent();
        }
    }
}

void COrbitSummariser::StartExponent()
{
    phase_ = EPhase::Exponent;
    around_ = 0;
    x_ = onCycle_;
    walked_ = summary_.cycle.Found() ? summary_.cycle.length
                                     : static_cast<long>(summary_.plotted.size());
}

void COrbitSummariser::WalkForExponent(long budget)
{
    const Extended& r = summary_.r;
    const bool around = summary_.cycle.Found();
    for (long done = 0; done < budget && around_ < walked_; ++around_) {
        const Extended x = around ? x_ : summary_.plotted[static_cast<std::size_t>(around_)];
        if (around && around_ < kOrbitCycleStates) {
            summary_.cycleStates.push_back(x);
        } else if (superstable_) {
            // The exponent is settled; only the cycle's states were still wanted.
            around_ = walked_;
            break;
        }
        if (!superstable_) {
            superstable_ = !AddSlopeLogarithm(logarithms_, r, x);
            done += kLogarithmSteps;
        }
        if (around) {
            x_ = MapStep(x_, r);
            ++done;
        }
    }
    if (around_ < walked_) {
        return;
    }
    if (superstable_) {
        summary_.lyapunov = {true, {}};
    } else {
        summary_.lyapunov = {false, logarithms_.Mean()};
    }
    Finish();
}

void COrbitSummariser::Finish()
{
    summary_.lines = OrbitSummaryLines(summary_);
    phase_ = EPhase::Done;
}
