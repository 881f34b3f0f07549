#include "engine/OrbitStates.h"

#include "engine/ColumnKernel.h"
#include "number/FloatingPointControl.h"

std::vector<Extended> PlottedStates(const Extended& r, int steps, int states)
{
    UseExtendedPrecision();
    // One chain of the kernel's, which rounds each step exactly as any of its chains does.
    const Extended parameter[1] = {r};
    Extended x[1] = {Extended(0.5f)};
    StepChains<Extended, 1>(x, parameter, steps);
    std::vector<Extended> plotted;
    plotted.reserve(static_cast<std::size_t>(states > 0 ? states : 0));
    for (int state = 0; state < states; ++state) {
        if (state > 0) {
            StepChains<Extended, 1>(x, parameter, 1);
        }
        plotted.push_back(x[0]);
    }
    return plotted;
}
