#include "engine/OrbitReport.h"

#include "engine/LyapunovExponent.h"
#include "engine/OrbitStates.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"

#include <vector>

std::string OrbitReport(const Extended& r, const CView& view)
{
    const std::vector<Extended> states = PlottedStates(r, view.steps, view.states);
    // FIXME: the period, the exact cycle's length and λ over the cycle's states are not told
    // yet; λ is over the plotted states, which for an orbit that has reached its cycle are the
    // cycle's states repeated.
    std::string text = "# r = " + WriteExtendedDecimal(PartsOf(r)) + "\n";
    text += "# the states after " + std::to_string(view.steps) + " to " +
            std::to_string(static_cast<long>(view.steps) + view.states - 1) +
            " steps of x <- r*x*(1 - x) from x = 0.5\n";
    text += "# Lyapunov exponent = " + LyapunovText(LyapunovExponent(r, states)) + "\n";
    text += "step,x\n";
    long step = view.steps;
    for (const Extended& x : states) {
        text += std::to_string(step++) + "," + WriteExtendedDecimal(PartsOf(x)) + "\n";
    }
    return text;
}
