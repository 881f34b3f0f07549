#include "view/ViewEdits.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"
#include "view/PaletteNames.h"
#include "view/ViewArithmetic.h"
#include "view/ViewLimit.h"
#include "view/ViewText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

Extended Decimal(const char* text)
{
    CExtendedParts parts;
    std::string problem;
    ReadExtendedDecimal(text, parts, problem);
    return ExtendedOf(parts);
}

// 2^(i / 16) for i = 0..15, to 25 digits: more than the format's 21 that tell its values apart,
// so each reads as the value nearest the true power.
constexpr std::array<const char*, 16> kSixteenthPowers = {
    "1",
    "1.0442737824274138403219665",
    "1.0905077326652576592070107",
    "1.1387886347566916537038303",
    "1.1892071150027210667175000",
    "1.2418578120734840485936775",
    "1.2968395546510096659337541",
    "1.3542555469368927282980147",
    "1.4142135623730950488016887",
    "1.4768261459394993113869075",
    "1.5422108254079408236122919",
    "1.6104903319492543081795207",
    "1.6817928305074290860622510",
    "1.7562521603732994831121606",
    "1.8340080864093424634870832",
    "1.9152065613971472938726113",
};

Extended Span(const CRange& range)
{
    return range.high - range.low;
}

// A range of span dl + dh with p at dl above its low end, inside [least, most]: shifted back
// inside when it would leave, the whole interval when it is wider. Every difference is taken as
// larger minus smaller, as the software model has no sign.
CRange Placed(const Extended& p, const Extended& dl, const Extended& dh, const Extended& least,
              const Extended& most)
{
    const Extended span = dl + dh;
    if (!(span < most - least)) {
        return {least, most};
    }
    if (p < least + dl) {
        return {least, least + span};
    }
    if (most - p < dh) {
        return {most - span, most};
    }
    return {p - dl, p + dh};
}

// The range moved by delta, up or down, and shifted back inside [least, most] when it would leave.
CRange Moved(const CRange& range, const Extended& delta, bool up, const Extended& least,
             const Extended& most)
{
    const Extended span = Span(range);
    if (up) {
        if (most - range.high < delta) {
            return {most - span, most};
        }
        return {range.low + delta, range.high + delta};
    }
    if (range.low - least < delta) {
        return {least, least + span};
    }
    return {range.low - delta, range.high - delta};
}

// The edit from `from` to `to`, stopped where the format stops telling pixels apart: a range
// that narrows into the limit, or a view that moves into it, keeps `from`.
CViewEdit Checked(const CView& from, const CView& to, bool parameterNarrows, bool stateNarrows)
{
    const CViewLimit collapsed{!(to.r.low < to.r.high), !(to.x.low < to.x.high)};
    if (collapsed.Reached()) {
        return {from, collapsed};
    }
    const CViewLimit before = LimitOf(from);
    const CViewLimit after = LimitOf(to);
    const CViewLimit stopped{after.columns && (parameterNarrows || !before.columns),
                             after.rows && (stateNarrows || !before.rows)};
    if (stopped.Reached()) {
        return {from, stopped};
    }
    return {to, {}};
}

}  // namespace

Extended LeastParameter()
{
    // 2^-64: far below any parameter worth a look, and a value of the format on every platform.
    return ExtendedOf({std::uint64_t{1} << 63, -127});
}

Extended ParameterOfColumn(const CView& view, int column)
{
    UseExtendedPrecision();
    return SampleParameter(view.r.low, view.r.high,
                           static_cast<long>(column) * view.SamplesPerColumn(), view.SampleCount());
}

Extended RowState(const CView& view, int row)
{
    UseExtendedPrecision();
    if (row <= 0 || view.height <= 1) {
        return view.x.high;
    }
    const CRowMap<Extended> map(view.x.low, view.x.high, view.height);
    const Extended below = Extended(row) / map.scale;
    // Rounding may take the last row a little past the low end; it shows the low end.
    if (Span(view.x) < below) {
        return view.x.low;
    }
    return view.x.high - below;
}

Extended ZoomFactor(int sixteenths)
{
    // floor division, so that the remainder indexes the table.
    const int octaves = sixteenths >= 0 ? sixteenths / 16 : -((15 - sixteenths) / 16);
    const int rest = sixteenths - 16 * octaves;
    CExtendedParts parts = PartsOf(Decimal(kSixteenthPowers[static_cast<std::size_t>(rest)]));
    parts.exponent += octaves;
    return ExtendedOf(parts);
}

CViewEdit ZoomAbout(const CView& view, int column, int row, int sixteenths, EZoomAxes axes)
{
    UseExtendedPrecision();
    // A factor of one is no zoom: the rounding of p - (p - low) must not move the view.
    if (sixteenths == 0) {
        return {view, {}};
    }
    const Extended factor = ZoomFactor(sixteenths);
    CView next = view;
    const bool zoomsParameter = axes != EZoomAxes::StateOnly;
    const bool zoomsState = axes != EZoomAxes::ParameterOnly;
    if (zoomsParameter) {
        const Extended p = ParameterOfColumn(view, column);
        next.r = Placed(p, (p - view.r.low) / factor, (view.r.high - p) / factor, LeastParameter(),
                        Extended(4));
    }
    if (zoomsState) {
        const Extended p = RowState(view, row);
        next.x = Placed(p, (p - view.x.low) / factor, (view.x.high - p) / factor, Extended(0),
                        Extended(1));
    }
    const bool narrows = sixteenths > 0;
    return Checked(view, next, narrows && zoomsParameter, narrows && zoomsState);
}

CViewEdit PanByPixels(const CView& view, int right, int down)
{
    UseExtendedPrecision();
    CView next = view;
    if (right != 0 && view.width > 1) {
        // The parameter's step over |right| columns, as the engine spaces them.
        const Extended delta = ParameterOfColumn(view, std::abs(right)) - view.r.low;
        // Dragged to the right, the picture shows lower parameters at the left.
        next.r = Moved(view.r, delta, right < 0, LeastParameter(), Extended(4));
    }
    if (down != 0 && view.height > 1) {
        const CRowMap<Extended> map(view.x.low, view.x.high, view.height);
        const Extended delta = Extended(std::abs(down)) / map.scale;
        // Dragged down, the picture shows higher states at the top.
        next.x = Moved(view.x, delta, down > 0, Extended(0), Extended(1));
    }
    return Checked(view, next, false, false);
}

CViewEdit ZoomToBox(const CView& view, int column0, int row0, int column1, int row1)
{
    const int left = std::clamp(std::min(column0, column1), 0, view.width - 1);
    const int right = std::clamp(std::max(column0, column1), 0, view.width - 1);
    const int top = std::clamp(std::min(row0, row1), 0, view.height - 1);
    const int bottom = std::clamp(std::max(row0, row1), 0, view.height - 1);
    if (right - left < 1 || bottom - top < 1) {
        return {view, {}};
    }
    CView next = view;
    next.r = {ParameterOfColumn(view, left), ParameterOfColumn(view, right)};
    next.x = {RowState(view, bottom), RowState(view, top)};
    return Checked(view, next, true, true);
}

CViewEdit Resized(const CView& view, int width, int height)
{
    CView next = view;
    next.width = width;
    next.height = height;
    return {next, LimitOf(next)};
}

CView Home(const CView& view)
{
    const CView home = HomeView(view.width, view.height);
    CView next = view;
    next.r = home.r;
    next.x = home.x;
    return next;
}

CView OtherStyle(const CView& view)
{
    CView next = view;
    next.style = view.style == EStyle::Points    ? EStyle::Density
                 : view.style == EStyle::Density ? EStyle::Period
                                                 : EStyle::Points;
    if (view.states == DefaultStates(view.style)) {
        next.states = DefaultStates(next.style);
    }
    return next;
}

CView NextPalette(const CView& view)
{
    const auto& names = PaletteNames();
    const auto found = std::find(names.begin(), names.end(), view.palette);
    CView next = view;
    next.palette =
        std::string(found == names.end() || found + 1 == names.end() ? names.front() : *(found + 1));
    return next;
}

CView StepsScaled(const CView& view, bool doubled)
{
    CView next = view;
    next.steps = doubled ? static_cast<int>(std::min(view.steps * 2L, long{kMostSteps}))
                         : std::max(view.steps / 2, 1);
    return next;
}

CView StatesScaled(const CView& view, bool doubled)
{
    CView next = view;
    next.states = doubled ? static_cast<int>(std::min(view.states * 2L, long{kMostStates}))
                          : std::max(view.states / 2, 1);
    return next;
}

CZoomFactors ZoomFactorsOf(const CView& view)
{
    UseExtendedPrecision();
    const CView home = HomeView(view.width, view.height);
    return {ToDouble(Span(home.r)) / ToDouble(Span(view.r)),
            ToDouble(Span(home.x)) / ToDouble(Span(view.x))};
}

double ToDouble(const Extended& value)
{
    const CExtendedParts parts = PartsOf(value);
    return std::ldexp(static_cast<double>(parts.significand), parts.exponent);
}

namespace {

// b - a in the format, with its sign, as a double.
double SignedDifference(const Extended& a, const Extended& b)
{
    return a < b ? ToDouble(b - a) : -ToDouble(a - b);
}

// The parameter's step from one pixel column to the next, and the state's from row to row.
double ColumnSpacing(const CView& view)
{
    const long count = view.SampleCount();
    return ToDouble(view.r.high - view.r.low) * view.SamplesPerColumn() /
           static_cast<double>(count > 1 ? count - 1 : 1);
}

double RowSpacing(const CView& view)
{
    return ToDouble(view.x.high - view.x.low) / (view.height > 1 ? view.height - 1 : 1);
}

}  // namespace

CPreviewArea PreviewArea(const CView& shown, const CView& next)
{
    const double columnSpacing = ColumnSpacing(next);
    const double rowSpacing = RowSpacing(next);
    return {SignedDifference(next.r.low, shown.r.low) / columnSpacing,
            SignedDifference(shown.x.high, next.x.high) / rowSpacing,
            shown.width * ColumnSpacing(shown) / columnSpacing,
            shown.height * RowSpacing(shown) / rowSpacing};
}
