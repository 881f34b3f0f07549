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
    while (!summariser.Advance(std::numeric_limits<long>::max())) {
    }
    return summariser.Summary();
}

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
        lines.push_back("period " + std::to_string(cycle.period) + " \u2014 an exact cycle of " +
                        std::to_string(cycle.length) +
                        " states in the 80-bit format, neighbours " +
                        WriteRoundedDecimal(PartsOf(summary.periodSpread), 2) + " apart");
    }
    const CLyapunovExponent& lyapunov = summary.lyapunov;
    if (lyapunov.superstable) {
        lines.push_back("superstable");
        lines.push_back("a state is exactly 0.5, where the slope is 0: nearby orbits are drawn "
                        "onto the cycle as fast as they can be");
        return lines;
    }
    lines.push_back("\u03bb = " + LyapunovText(lyapunov));
    if (lyapunov.value.significand == 0) {
        lines.push_back("\u03bb = 0: nearby orbits neither draw together nor apart, as at a "
                        "bifurcation");
    } else if (lyapunov.value.negative) {
        lines.push_back("\u03bb < 0: nearby orbits draw together onto an attracting cycle");
    } else {
        lines.push_back("\u03bb > 0: these states depend on every rounding, so the picture shows "
                        "where orbits spend their time, not one true orbit");
    }
    return lines;
}
