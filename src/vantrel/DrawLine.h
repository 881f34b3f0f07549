#pragma once

#include "vantrel/CColor.h"

// Sets the pixels of the straight line from (x0, y0) to (x1, y1), both ends included, to colour in
// screen's buffer, by Bresenham's algorithm in integer arithmetic. Pixels are set in order from the
// first endpoint to the second; where the line passes exactly halfway between two pixels, it takes
// the one nearer the second endpoint. Nothing is clipped: the buffer must exist and both endpoints
// must lie on the screen.
void DrawLine(int x0, int y0, int x1, int y1, CColor colour);
