// Where the window puts the diagram, the axes' margins and the orbit panel: beside the diagram on a
// wide window, below it on a tall one, the margins in points at the drawable's density.
#include "window/WindowLayout.h"

#include <gtest/gtest.h>

namespace {

void ExpectArea(const CArea& area, int left, int top, int width, int height, const char* what)
{
    EXPECT_EQ(area.left, left) << what;
    EXPECT_EQ(area.top, top) << what;
    EXPECT_EQ(area.width, width) << what;
    EXPECT_EQ(area.height, height) << what;
}

}  // namespace

TEST(WindowLayout, TheDiagramTheAxesAndThePanel)
{
    struct CLayoutCase {
        const char* name = nullptr;
        int width = 0;
        int height = 0;
        double density = 1;
        bool axes = false;
        bool panel = false;
        CArea diagram;
        CArea panelArea;
        CArea status;
    };
    const CLayoutCase cases[] = {
        {"alone", 400, 300, 1, false, false, {0, 0, 400, 300}, {}, {}},
        // 64 points left, 10 at the top and right, 44 at the bottom, the status in its lower half.
        {"axes", 400, 300, 1, true, false, {64, 10, 326, 246}, {}, {0, 278, 400, 22}},
        {"axes at twice the density", 800, 600, 2, true, false, {128, 20, 652, 492}, {}, {0, 556, 800, 44}},
        // Two fifths of a wide window at its right, of a tall one at its bottom.
        {"panel beside", 400, 300, 1, false, true, {0, 0, 240, 300}, {240, 0, 160, 300}, {}},
        {"panel below", 300, 400, 1, false, true, {0, 0, 300, 240}, {0, 240, 300, 160}, {}},
        {"square is wide", 300, 300, 1, false, true, {0, 0, 180, 300}, {180, 0, 120, 300}, {}},
        {"both", 400, 300, 1, true, true, {64, 10, 166, 246}, {240, 0, 160, 300}, {0, 278, 240, 22}},
        // However small the window, the diagram keeps a pixel.
        {"tiny", 20, 20, 1, true, false, {64, 10, 1, 1}, {}, {0, -2, 20, 22}},
    };
    for (const CLayoutCase& each : cases) {
        const CWindowLayout layout = LayOutWindow(each.width, each.height, each.density, each.axes, each.panel);
        const CArea& d = each.diagram;
        const CArea& p = each.panelArea;
        const CArea& s = each.status;
        ExpectArea(layout.diagram, d.left, d.top, d.width, d.height, each.name);
        ExpectArea(layout.panel, p.left, p.top, p.width, p.height, each.name);
        ExpectArea(layout.status, s.left, s.top, s.width, s.height, each.name);
    }
}
