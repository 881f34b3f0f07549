#pragma once

#include "view/CView.h"
#include "view/ViewLimit.h"

// The edits the window and the page make to a view, as pure functions from one view to the next.
// Pixels are those of the engine's picture: pixel column c shows the parameter of sample column
// c * S (S the samples per column), so column 0 is r's low end; row y shows x1 - y / scale, with
// scale = (height - 1) / (x1 - x0), so row 0 is x's high end. Every range stays inside r in
// [kLeastParameter, 4] and x in [0, 1]: an edit that would leave them shifts the range back inside
// and keeps its span, or shows the whole interval when the span is wider.

// What an edit gives: the next view, and whether the edit was stopped because the extended format
// cannot tell the next view's pixels apart, in r (columns) or in x (rows). A stopped edit gives
// the view it started from.
struct CViewEdit {
    CView view;
    CViewLimit atLimit;
};

// Which ranges a zoom scales.
enum class EZoomAxes { Both, ParameterOnly, StateOnly };

// The lowest parameter a view shows: r = 0 itself is outside the view text's range.
Extended LeastParameter();

// The parameter of a pixel column and the state of a pixel row, as the engine maps them.
Extended ParameterOfColumn(const CView& view, int column);
Extended RowState(const CView& view, int row);

// The zoom factor of `sixteenths` sixteenths of an octave, 2^(sixteenths / 16), exactly the
// nearest value of the format on every platform. A negative count zooms out.
Extended ZoomFactor(int sixteenths);

// Zooms by ZoomFactor(sixteenths) about pixel (column, row), whose value stays where it is: each
// end moves toward it, low' = p - (p - low) / f and high' = p + (high - p) / f.
CViewEdit ZoomAbout(const CView& view, int column, int row, int sixteenths, EZoomAxes axes);

// Moves the picture by (right, down) pixels, as a drag does: the value under a pixel is then
// under the pixel that far to the right and down.
CViewEdit PanByPixels(const CView& view, int right, int down);

// The rectangle from pixel (column0, row0) to pixel (column1, row1), corners included in either
// order, as the whole view; a box narrower than two pixels either way changes nothing.
CViewEdit ZoomToBox(const CView& view, int column0, int row0, int column1, int row1);

// The same ranges at another size, as a resized window shows them; atLimit says where the format
// can no longer tell the new size's pixels apart, but the size is taken either way.
CViewEdit Resized(const CView& view, int width, int height);

// The whole diagram again, r from 2.3 to 4 and x from 0 to 1, with the view's style and counts.
CView Home(const CView& view);

// Points to density to period and back to points; the plotted states follow the style's default
// when they were at the style's before.
CView OtherStyle(const CView& view);
// The next of CPalette's names after the view's, round to the first.
CView NextPalette(const CView& view);
// The transient steps halved or doubled, and the plotted states too, within 1 and the view
// text's largest counts.
CView StepsScaled(const CView& view, bool doubled);
CView StatesScaled(const CView& view, bool doubled);

// How far the view is zoomed in from the home view, along r and along x.
struct CZoomFactors {
    double parameter = 1;
    double state = 1;
};
CZoomFactors ZoomFactorsOf(const CView& view);

// A value of the format as the nearest double, on every platform.
double ToDouble(const Extended& value);

// The steps of the window's and the page's gestures: one notch of a wheel zooms by 2^(8/16), the
// square root of two, and a key by two; the arrows move the picture by an eighth of it.
constexpr int kSixteenthsPerNotch = 8;
constexpr int kSixteenthsPerKey = 16;
constexpr int kArrowFraction = 8;

// Where a picture of `shown` lies in the pixels of `next`, so that the old picture can stand in,
// moved and scaled, while the new one is computed: its left and top edges and its size, in
// doubles, which the preview needs no more exactly.
struct CPreviewArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
CPreviewArea PreviewArea(const CView& shown, const CView& next);
