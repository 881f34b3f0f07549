/*
 * Lays a finished summary out as text, the facts on "#" lines and then a CSV row for each plotted
 * state; only the step numbers are worked out here.
 */
#include "engine/OrbitCsv.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"

std::string OrbitCsv(const COrbitSummary& summary)
{
    const long steps = summary.view.steps;
    // The first plotted state already lies steps steps in, hence the 1 taken off: 150 states after
    // 10000 steps end at 10149.
    const long last = steps + summary.view.states - 1;
    const COrbitCycle& cycle = summary.cycle;
    std::string text = "# r = " + summary.rText + "\n";
    text += "# the states after " + std::to_string(steps) + " to " + std::to_string(last) +
            " steps of x <- r*x*(1 - x) from x = 0.5\n";
    std::string over;
    if (cycle.Found()) {
        text += "# period = " + std::to_string(cycle.period) + "\n";
        text += "# exact cycle length = " + std::to_string(cycle.length) + "\n";
        // With period and length equal, states a period apart are the same state, so there is no
        // spread to tell.
        if (cycle.period != cycle.length) {
            text += "# states a period apart on the cycle differ by at most " +
                    WriteRoundedDecimal(PartsOf(summary.periodSpread), 2) + "\n";
        }
        over = "the cycle's " + std::to_string(cycle.length) + " states";
    } else {
        text += "# no cycle within " + std::to_string(last) + " steps\n";
        over = "the " + std::to_string(summary.plotted.size()) + " plotted states";
    }
    text += "# Lyapunov exponent over " + over + " = " + LyapunovText(summary.lyapunov) + "\n";
    text += "step,x\n";
    long step = steps;
    for (const Extended& x : summary.plotted) {
        text += std::to_string(step++) + "," + WriteExtendedDecimal(PartsOf(x)) + "\n";
    }
    return text;
}
