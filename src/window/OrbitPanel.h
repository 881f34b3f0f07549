#pragma once

#include "engine/OrbitSummary.h"
#include "text/CFont.h"
#include "window/CCanvas.h"
#include "window/WindowLayout.h"

#include <string>

// The orbit panel of the window: on its ground, the summary's lines of numbers at the top, and
// under them, or beside them on a panel wider than it is high, two plots of the unit square:
// - the cobweb, the graph of r·x·(1 − x) and the diagonal, with the orbit's first steps from
//   x = 0.5 faint and its plotted states, or its cycle where it has one, bright;
// - the time series: the first steps, then past a gap the last plotted states, each a dot joined
//   to the next.
// The plots place values at pixels in double precision: they show where the states lie, and the
// digits are the lines' and the CSV's, which are exact.
void DrawOrbitPanel(CCanvas& canvas, const CFont& font, const CArea& panel, double density,
                    const COrbitSummary& summary);

// What the panel and the title say while an orbit takes long.
constexpr const char* kOrbitComputing = "computing the orbit…";
// The panel while the orbit of the column of parameter r, as the status line writes it, is being
// computed: its ground, r and kOrbitComputing.
void DrawOrbitPanelComputing(CCanvas& canvas, const CFont& font, const CArea& panel, double density,
                             const std::string& r);
