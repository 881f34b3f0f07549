/*
 * Builds an orbit's summary as a resumable state machine, each call to Advance working in one
 * phase. The orbit is stepped first while a cycle is sought; a found cycle leads through the
 * period search to a walk around it, and without one the exponent comes from the plotted states at
 * once. Every position lives in members, so a slice can stop after any step, and x_ is reused for
 * the walk once the orbit has ended.
 */
#include "engine/COrbitSummariser.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"

#include <algorithm>

COrbitSummariser::COrbitSummariser(const CView& view, int column, const Extended& r)
{
    UseExtendedPrecision();
    summary_.view = view;
    summary_.column = column;
    summary_.r = r;
    summary_.rText = WriteExtendedDecimal(PartsOf(summary_.r));
    // The last plotted step: 1000 steps and 150 states end at 1149, so steps 1000 to 1149 are
    // plotted.
    last_ = static_cast<long>(view.steps) + view.states - 1;
    tolerance_ = PeriodTolerance<Extended>();
    x_ = Extended(0.5f);
    search_.Restart(x_);
    summary_.firstSteps.push_back(x_);
    // StepOrbit plots only after stepping, so with no transient the start state is added here.
    if (view.steps == 0) {
        summary_.plotted.push_back(x_);
    }
    summary_.plotted.reserve(static_cast<std::size_t>(std::max(view.states, 0)));
}

bool COrbitSummariser::Advance(long steps)
{
    // Other code may have changed the floating-point state between two slices.
    UseExtendedPrecision();
    const long budget = std::max(steps, 1L);
    switch (phase_) {
    case EPhase::Orbit:
        StepOrbit(budget);
        break;
    case EPhase::Period:
        FindPeriod(budget);
        break;
    case EPhase::Around:
        WalkAround(budget);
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
            // Matches are sought only every kCycleCheckSpacing steps, so they may lie several
            // cycles apart; the first return to onCycle_ gives the exact length.
            if (x_ == onCycle_) {
                cycle.length = step_ - followedFrom_;
                cycle.foundAt = step_;
                // Every state from the matched one on repeats after the length: the rest of
                // the transient is skipped whole cycles at a time.
                if (step_ < steps) {
                    // With 1000 steps, length 7 and the return on step 103, 897 / 7 * 7 = 896
                    // moves step_ to 999 while x_ stays valid.
                    step_ += (steps - step_) / cycle.length * cycle.length;
                    // The plotting test above ran before the skip, so a landing exactly on the
                    // first plotted step adds its state here.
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
    if (cycle.Found()) {
        phase_ = EPhase::Period;
        TryPeriodFrom(1);
    } else {
        summary_.lyapunov = LyapunovExponentOf(r, summary_.plotted);
        Finish();
    }
}

// Takes the next divisor of the length from period on and restarts the comparison at onCycle_; for
// length 12 the candidates are 1, 2, 3, 4 and 6.
void COrbitSummariser::TryPeriodFrom(long period)
{
    const long length = summary_.cycle.length;
    while (period < length && length % period != 0) {
        ++period;
    }
    if (period >= length) {
        // No shorter period: the exact cycle's length is the period.
        summary_.cycle.period = length;
        phase_ = EPhase::Around;
        around_ = 0;
        x_ = onCycle_;
        return;
    }
    period_ = period;
    lead_ = period;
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
        // ahead_ first gets its lead of period_ steps; these count against the budget too.
        if (lead_ > 0) {
            ahead_ = MapStep(ahead_, r);
            --lead_;
            continue;
        }
        // The larger less the smaller, as the software model subtracts only so.
        const Extended difference = ahead_ < behind_ ? behind_ - ahead_ : ahead_ - behind_;
        if (!(difference <= tolerance_)) {
            TryPeriodFrom(period_ + 1);
            continue;
        }
        if (spread_ < difference) {
            spread_ = difference;
        }
        behind_ = MapStep(behind_, r);
        ahead_ = MapStep(ahead_, r);
        // A candidate holds only if all pairs around the cycle agree within the tolerance; as
        // divisors rise, the first to pass is the smallest.
        if (++around_ == length) {
            summary_.cycle.period = period_;
            summary_.periodSpread = spread_;
            phase_ = EPhase::Around;
            around_ = 0;
            x_ = onCycle_;
        }
    }
}

void COrbitSummariser::WalkAround(long budget)
{
    const Extended& r = summary_.r;
    const long length = summary_.cycle.length;
    for (long done = 0; done < budget && around_ < length; ++done, ++around_) {
        if (around_ < kOrbitCycleStates) {
            summary_.cycleStates.push_back(x_);
        } else if (superstable_) {
            // The exponent is settled; only the states were still wanted.
            around_ = length;
            // Leaving by break skips the loop's increment, so around_ stays at length and the
            // summary finishes below.
            break;
        }
        if (!superstable_ && !AddSlopeLogarithm(logarithms_, r, x_)) {
            superstable_ = true;
        }
        x_ = MapStep(x_, r);
    }
    if (around_ < length) {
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
    // The lines are made from the whole summary, so every other field must be set before this.
    summary_.lines = OrbitSummaryLines(summary_);
    phase_ = EPhase::Done;
}
