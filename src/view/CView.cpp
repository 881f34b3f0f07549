/*
 * Compares views field by field, ranges through the parts of their extended values, and builds the
 * starting view by reading its bounds from decimal text. The sample count and the default number
 * of states both depend on the style.
 */
#include "view/CView.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"

namespace {

bool SameValue(const Extended& a, const Extended& b)
{
    return PartsOf(a) == PartsOf(b);
}

Extended DecimalValue(const char* text)
{
    CExtendedParts parts;
    std::string problem;
    // The result is not tested, so text must be a decimal the reader accepts; the callers here
    // pass literals.
    ReadExtendedDecimal(text, parts, problem);
    return ExtendedOf(parts);
}

}  // namespace

long CView::SampleCount() const
{
    // Density at width 1280 with 4 samples gives 5120; the other styles give 1280.
    return static_cast<long>(width) * SamplesPerColumn();
}

bool operator==(const CView& a, const CView& b)
{
    return SameValue(a.r.low, b.r.low) && SameValue(a.r.high, b.r.high) &&
           SameValue(a.x.low, b.x.low) && SameValue(a.x.high, b.x.high) && a.width == b.width &&
           a.height == b.height && a.steps == b.steps && a.states == b.states &&
           a.samples == b.samples && a.style == b.style && a.palette == b.palette;
}

bool operator!=(const CView& a, const CView& b)
{
    return !(a == b);
}

const char* StyleName(EStyle style)
{
    switch (style) {
    case EStyle::Density:
        return "density";
    case EStyle::Period:
        return "period";
    case EStyle::Points:
        break;
    }
    return "points";
}

int DefaultStates(EStyle style)
{
    // Period shares the 150 states of Points.
    return style == EStyle::Density ? kDefaultDensityStates : kDefaultPointsStates;
}

CView HomeView(int width, int height)
{
    CView view;
    // The r range read from its decimals, as a view text would give it.
    view.r = {DecimalValue("2.3"), DecimalValue("4")};
    view.x = {DecimalValue("0"), DecimalValue("1")};
    view.width = width;
    view.height = height;
    view.steps = kDefaultSteps;
    view.states = kDefaultPointsStates;
    // Points takes one sample per column whatever this holds; it counts once the style becomes
    // Density.
    view.samples = kDefaultSamples;
    view.style = EStyle::Points;
    view.palette = kDefaultPalette;
    return view;
}
