#pragma once

#include "engine/LyapunovExponent.h"
#include "engine/OrbitCycle.h"
#include "number/Extended.h"
#include "view/CView.h"

#include <string>
#include <vector>

// The first steps of an orbit that a summary keeps, and the most states of its cycle.
constexpr int kOrbitFirstSteps = 64;
constexpr int kOrbitCycleStates = 16;

// What the explorer tells of the orbit of one pixel column of a view, in the view's own
// arithmetic: the column's sample parameter r, the orbit from x = 0.5 that the renderer follows
// for it, the exact cycle that orbit reaches in the format within its steps, and the Lyapunov
// exponent. The panels of the window and the page draw and write it; OrbitCsv writes it as text.
struct COrbitSummary {
    // The view and column it was computed for; column -1 for an r the caller chose.
    CView view;
    int column = -1;
    // The column's sample parameter, as the renderer computes it (ParameterOfColumn), and the
    // shortest decimal that reads back as it exactly.
    Extended r{};
    std::string rText;
    // x(0) = 0.5, x(1), ..., x(k) for k = min(steps, kOrbitFirstSteps): the start of the orbit.
    std::vector<Extended> firstSteps;
    // The plotted states x(steps) ... x(steps + states - 1): the states the picture lights.
    std::vector<Extended> plotted;
    // The exact cycle within the orbit's steps + states - 1 steps, as OrbitCycle finds it.
    COrbitCycle cycle;
    // Up to kOrbitCycleStates of the cycle's states in the orbit's order, from the state on which
    // the cycle was found; empty without a cycle.
    std::vector<Extended> cycleStates;
    // The largest difference of two states of the cycle that are a period apart, rounded in the
    // format; 0 where the period is the cycle's length, or without a cycle.
    Extended periodSpread{};
    // Over all of the cycle's states when there is a cycle, else over the plotted states.
    CLyapunovExponent lyapunov;
    // The numbers as the panel shows them, one line each: r, the period and the exact cycle or
    // that there is none, λ, what λ means, and the cycle's states under a heading.
    std::vector<std::string> lines;
};

// The summary of the view's column, 0 <= column < width, computed on the calling thread; a long
// orbit takes as long as its steps do, so an event loop leaves this to COrbitWorker.
COrbitSummary SummariseOrbit(const CView& view, int column);
// The same for any r in (0, 4] under the view's steps and states, with the column given, or -1
// for an r of no column.
COrbitSummary SummariseOrbitOf(const CView& view, int column, const Extended& r);

// The panel's lines of a summary whose numbers are filled in.
std::vector<std::string> OrbitSummaryLines(const COrbitSummary& summary);
