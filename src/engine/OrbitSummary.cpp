/*
 * Builds the summary of one orbit and words it as lines for a panel. A column is first turned into
 * its parameter r, and both ways in then share one loop that drives a COrbitSummariser to its end.
 * The lines are made from the finished summary alone, so wording them steps no orbit.
 */
#include "engine/OrbitSummary.h"

#include "engine/COrbitSummariser.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/ViewEdits.h"

#include <limits>

COrbitSummary SummariseOrbit(const CView& view, int column)
{
    return SummariseOrbitOf(view, column, ParameterOfColumn(view, column));
}

COrbitSummary SummariseOrbitOf(const CView& view, int column, const Extended& r)
{
    COrbitSummariser summariser(view, column, r);
    // Advance gets the largest long as its argument, yet its result still decides: the summary is
    // read only once it returns true.
    while (!summariser.Advance(std::numeric_limits<long>::max())) {
    }
    return summariser.Summary();
}

namespace {

// One line of what λ's sign says of the orbits near this one.
std::string LyapunovMeaning(const CLyapunovExponent& lyapunov)
{
    // Zero is told by the significand before the sign is looked at, so a zero marked negative is
    // not worded as attracting.
    if (lyapunov.value.significand == 0) {
        return "\u03bb = 0: nearby orbits neither draw together nor apart, as at a bifurcation";
    }
    if (lyapunov.value.negative) {
        return "\u03bb < 0: nearby orbits draw together onto an attracting cycle";
    }
    return "\u03bb > 0: these states depend on every rounding, so the picture shows where orbits "
           "spend their time, not one true orbit";
}

}  // namespace

std::vector<std::string> OrbitSummaryLines(const COrbitSummary& summary)
{
    std::vector<std::string> lines;
    lines.push_back("r " + summary.rText);
    const COrbitCycle& cycle = summary.cycle;
    if (!cycle.Found()) {
        lines.push_back("no cycle within " +
                        std::to_string(static_cast<long>(summary.view.steps) +
                                       summary.view.states - 1) +
                        " steps");
    } else if (cycle.period == cycle.length) {
        lines.push_back("period " + std::to_string(cycle.period));
    } else {
        // Here the period is a proper divisor of the length: with period 5 and length 10, each
        // state nearly equals the one 5 steps on, and the spread tells how nearly.
        lines.push_back("period " + std::to_string(cycle.period) + " \u2014 an exact cycle of " +
                        std::to_string(cycle.length) +
                        " states in the 80-bit format, neighbours " +
                        WriteRoundedDecimal(PartsOf(summary.periodSpread), 2) + " apart");
    }
    const CLyapunovExponent& lyapunov = summary.lyapunov;
    // This case goes first because the value holds no mean when a slope is 0, so its sign must not
    // reach LyapunovMeaning.
    if (lyapunov.superstable) {
        lines.push_back("superstable");
        lines.push_back("a state is exactly 0.5, where the slope is 0: nearby orbits are drawn "
                        "onto the cycle as fast as they can be");
    } else {
        lines.push_back("\u03bb = " + LyapunovText(lyapunov));
        lines.push_back(LyapunovMeaning(lyapunov));
    }
    // The cycle's states come last, each the shortest decimal that reads back as it, so that a
    // panel too short for them all still shows the period and λ above them.
    if (!summary.cycleStates.empty()) {
        // The heading goes by the cycle's length, not the list's size, so it relies on cycleStates
        // being cut at kOrbitCycleStates for longer cycles.
        lines.push_back(cycle.length <= kOrbitCycleStates
                            ? std::string("its states:")
                            : "its first " + std::to_string(kOrbitCycleStates) + " states:");
        for (const Extended& x : summary.cycleStates) {
            lines.push_back(WriteExtendedDecimal(PartsOf(x)));
        }
    }
    return lines;
}
