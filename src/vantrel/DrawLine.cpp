#include "vantrel/DrawLine.h"

#include "vantrel/CScreen.h"

void DrawLine(int x0, int y0, int x1, int y1, CColor colour)
{
    // Lines are drawn straight into the buffer, one store per pixel, without SetPixel: a long line
    // is thousands of pixels, and screen's two fields are read once instead of at every one.
    const int width = screen.width;
    CColor* const pixels = screen.pixels;

    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int ax = dx < 0 ? -dx : dx;
    const int ay = dy < 0 ? -dy : dy;
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);

    // Along a row or a column no decision is needed: the walk steps through the buffer by a fixed
    // stride. It counts its pixels, one more than the line's extent, instead of running until it
    // passes the second endpoint, and so a zero-length line, which lands here with no direction to
    // step in, sets its one pixel. A walk until x reaches x1 + sx would set nothing there; setting
    // the pixel keeps the rule of every other line, that both endpoints are set.
    if (ay == 0) {
        int index = x0 + y0 * width;
        for (int k = 0; k <= ax; ++k, index += sx) {
            pixels[index] = colour;
        }
        return;
    }
    if (ax == 0) {
        const int stride = sy * width;
        int index = x0 + y0 * width;
        for (int k = 0; k <= ay; ++k, index += stride) {
            pixels[index] = colour;
        }
        return;
    }

    // The decision value says, scaled by twice the major extent to stay whole, how far the exact
    // line has gone past the midpoint to the next minor position: it starts half a minor step short
    // of that midpoint and gains the minor extent at every major step. Zero or more means the
    // midpoint is reached; taking zero as a step rounds exact halves towards the second endpoint.
    int x = x0;
    int y = y0;
    if (ax < ay) {
        int decision = -ay;
        for (int k = 0; k <= ay; ++k) {
            decision += 2 * ax;
            pixels[x + y * width] = colour;
            if (decision >= 0) {
                x += sx;
                decision -= 2 * ay;
            }
            y += sy;
        }
        return;
    }

    // Flat lines, the exact diagonal among them: x is the major axis.
    int decision = -ax;
    for (int k = 0; k <= ax; ++k) {
        decision += 2 * ay;
        pixels[x + y * width] = colour;
        if (decision >= 0) {
            y += sy;
            decision -= 2 * ax;
        }
        x += sx;
    }
}
