#pragma once

#include "engine/OrbitSummary.h"
#include "number/CLogarithmSum.h"

#include <cstddef>
#include <vector>

// Computes an orbit's summary a slice at a time, so that a caller without threads can spread a
// long orbit over many frames, and a thread can look for newer work between slices. Each slice
// does about as much work as the steps of the map it is given, whatever the phase: the orbit, the
// search for the period around its cycle, and the walk around the cycle, or over the plotted
// states without one, for the exponent, where a logarithm counts as the many steps it costs.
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
    enum class EPhase { Orbit, Period, Exponent, Done };

    // The members in the order of their sizes, largest first, so that they pack tightly.
    // The orbit's state after step_ steps, and the cycle search's: Brent's over every
    // kCycleCheckSpacing-th state, then once around from the state that matched, onCycle_,
    // seen on step followedFrom_.
    Extended x_{};
    Extended onCycle_{};
    // The period search: the states `period_` apart that are compared, behind_ and ahead_, and
    // the largest difference so far, against the tolerance.
    Extended tolerance_{};
    Extended behind_{};
    Extended ahead_{};
    Extended spread_{};
    CCycleSearch<Extended> search_;
    CLogarithmSum logarithms_;
    COrbitSummary summary_;
    // The orbit's last step, steps + states - 1.
    long last_ = 0;
    long step_ = 0;
    long followedFrom_ = 0;
    // The divisors of the cycle's length below it, smallest first, the next one to try, the one
    // tried, and the steps ahead_ still has to go to be period_ steps past behind_.
    std::size_t divisor_ = 0;
    long period_ = 0;
    long lead_ = 0;
    // How far around the cycle the period search or the walk for the exponent is, of `walked_`:
    // the cycle's length, or the plotted states without a cycle.
    long around_ = 0;
    long walked_ = 0;
    std::vector<long> divisors_;
    EPhase phase_ = EPhase::Orbit;
    bool following_ = false;
    bool superstable_ = false;

    void StepOrbit(long budget);
    void FindPeriod(long budget);
    // Starts comparing the states the next divisor apart, or, with none left, the exponent.
    void TryNextDivisor();
    void StartExponent();
    void WalkForExponent(long budget);
    void Finish();
};
