#pragma once

#include "engine/OrbitSummary.h"
#include "number/CLogarithmSum.h"

// Computes an orbit's summary a slice at a time, so that a caller without threads can spread a
// long orbit over many frames, and a thread can look for newer work between slices. Each slice
// does about as many steps of the map as it is given, whatever the phase: the orbit, the search
// for the period around its cycle, and the walk around the cycle for its states and exponent.
class COrbitSummariser {
public:
    // Starts on the orbit of r under the view's steps and states, for the view's column, or -1
    // for an r of no column.
    COrbitSummariser(const CView& view, int column, const Extended& r);

    // Does up to about `steps` steps of the map, at least one; true once the summary is done.
    bool Advance(long steps);
    bool Done() const { return phase_ == EPhase::Done; }
    // The summary, complete once Done.
    const COrbitSummary& Summary() const { return summary_; }

private:
    enum class EPhase { Orbit, Period, Around, Done };

    COrbitSummary summary_;
    EPhase phase_ = EPhase::Orbit;
    // The orbit's last step, steps + states - 1, and the step of the state x_.
    long last_ = 0;
    long step_ = 0;
    Extended x_{};
    // The cycle search: Brent's over every kCycleCheckSpacing-th state, then once around from the
    // state that matched, onCycle_, seen on step followedFrom_.
    CCycleSearch<Extended> search_;
    bool following_ = false;
    Extended onCycle_{};
    long followedFrom_ = 0;
    // The period search: the divisor tried, the states `period_` apart that are compared, how
    // far around the cycle they are, and the largest difference so far.
    Extended tolerance_{};
    long period_ = 0;
    // The steps ahead_ still has to go to be period_ steps past behind_.
    long lead_ = 0;
    Extended behind_{};
    Extended ahead_{};
    long around_ = 0;
    Extended spread_{};
    // The walk around the cycle for its states and exponent.
    CLogarithmSum logarithms_;
    bool superstable_ = false;

    void StepOrbit(long budget);
    void FindPeriod(long budget);
    // Starts comparing states `period` apart, the next divisor of the length from period on.
    void TryPeriodFrom(long period);
    void WalkAround(long budget);
    void Finish();
};
