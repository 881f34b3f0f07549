#pragma once

// Where the window puts the diagram, its axes and the orbit panel, in the drawable's pixels. The
// axes take a margin left of and below the diagram, for the x and r labels and the status line
// under them; the panel stands beside the diagram on a window wider than it is high and below it
// otherwise. With neither, the diagram is the whole window. The margins are in points, density
// (the drawable's pixels to a point) times as many pixels.

struct CArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool Holds(int x, int y) const
    {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

struct CWindowLayout {
    // The diagram: the view's render, exactly its size.
    CArea diagram;
    // The panel, empty when it is not shown.
    CArea panel;
    // The strip under the r labels where the status line stands, empty without the axes.
    CArea status;
};

constexpr int kAxisLeftPoints = 64;
constexpr int kAxisBottomPoints = 44;
constexpr int kAxisEdgePoints = 10;
// The panel takes this part of the window's width or height, in fifths.
constexpr int kPanelFifths = 2;

CWindowLayout LayOutWindow(int width, int height, double density, bool axes, bool panel);
