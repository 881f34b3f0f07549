/*
 * Carves the panel off the window first, then takes the axes' margins from what is left, so the
 * margins keep their size whether or not the panel shows.
 */
#include "window/WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int Pixels(int points, double density)
{
    return static_cast<int>(std::lround(points * density));
}

}  // namespace

CWindowLayout LayOutWindow(int width, int height, double density, bool axes, bool panel)
{
    CWindowLayout layout;
    CArea rest = {0, 0, width, height};
    if (panel) {
        // A square window counts as wide. At 1280x720 the panel gets 1280 * 2 / 5 = 512 columns,
        // and rest keeps 768.
        if (width >= height) {
            const int wide = width * kPanelFifths / 5;
            layout.panel = {width - wide, 0, wide, height};
            rest.width -= wide;
        } else {
            const int high = height * kPanelFifths / 5;
            layout.panel = {0, height - high, width, high};
            rest.height -= high;
        }
    }
    CArea diagram = rest;
    if (axes) {
        const int left = Pixels(kAxisLeftPoints, density);
        const int bottom = Pixels(kAxisBottomPoints, density);
        const int edge = Pixels(kAxisEdgePoints, density);
        // At density 1, a rest of 768x720 gives a diagram of 694x666 at (64, 10).
        diagram = {rest.left + left, rest.top + edge, rest.width - left - edge,
                   rest.height - bottom - edge};
        // The lower half of the bottom margin, 22 of 44 pixels at density 1; the upper half stays
        // for the r labels.
        const int statusHigh = bottom / 2;
        layout.status = {rest.left, rest.top + rest.height - statusHigh, rest.width, statusHigh};
    }
    // However small the window, the diagram keeps a pixel.
    diagram.width = std::max(diagram.width, 1);
    diagram.height = std::max(diagram.height, 1);
    layout.diagram = diagram;
    return layout;
}
