#include "view/ViewTitle.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/ViewEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The digits after the point of a plain decimal.
long FractionDigits(const std::string& text)
{
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<long>(text.size() - point - 1);
}

// One end rounded to `fraction` digits after the point, or its shortest decimal when that has no
// more: no digit beyond those that tell the format's values apart.
std::string End(const Extended& value, long fraction)
{
    const CExtendedParts parts = PartsOf(value);
    std::string shortest = WriteExtendedDecimal(parts);
    if (FractionDigits(shortest) <= fraction) {
        return shortest;
    }
    return WriteExtendedFixed(parts, static_cast<int>(fraction));
}

std::string Factor(double factor)
{
    char text[32];
    static_cast<void>(std::snprintf(text, sizeof text, "%.3g", factor));
    return text;
}

// How long a render goes before it says how far it has come: shorter ones say only that they
// render, as their estimate would change faster than it could be read.
constexpr double kRenderingMoment = 1.0;

}  // namespace

std::pair<std::string, std::string> RangeEnds(const CRange& range)
{
    const CExtendedParts lowParts = PartsOf(range.low);
    const CExtendedParts highParts = PartsOf(range.high);
    const std::string low = WriteExtendedDecimal(lowParts);
    const std::string high = WriteExtendedDecimal(highParts);
    if (low.find('e') != std::string::npos || high.find('e') != std::string::npos ||
        !(range.low < range.high)) {
        return {low, high};
    }
    // Digits down to the third significant one of the span: enough to tell the ends apart, as
    // they differ by at least 100 units of the last digit, and to see how far apart they are.
    const long fraction = std::max(0L, 2 - LeadingPowerOfTen(lowParts, highParts));
    return {End(range.low, fraction), End(range.high, fraction)};
}

std::string PeriodReadout(long period)
{
    return period > 0 ? "period " + std::to_string(period) : "no cycle";
}

std::string LimitWords(const CViewLimit& limit)
{
    if (!limit.Reached()) {
        return "";
    }
    const char* axes = limit.columns && limit.rows ? "r and x" : limit.columns ? "r" : "x";
    return std::string("at the limit of the 80-bit format in ") + axes;
}

std::string NoteWords(EPictureNote note)
{
    switch (note) {
    case EPictureNote::Empty:
        return "no plotted state lands in the view: . raises M";
    case EPictureNote::Unsettled:
        return "the orbits have not settled in the view: ] raises N";
    case EPictureNote::None:
        break;
    }
    return "";
}

std::string WindowTitle(const CView& view, const std::string& rendering, const CViewLimit& atLimit,
                        const std::string& message, EPictureNote note, const std::string& column)
{
    const auto [r0, r1] = RangeEnds(view.r);
    const auto [x0, x1] = RangeEnds(view.x);
    const CZoomFactors zoom = ZoomFactorsOf(view);
    // One factor when both ranges are zoomed alike, as by the wheel alone.
    const bool alike = std::fabs(zoom.parameter / zoom.state - 1) < 1e-3;
    std::string title = std::string(kTitlePrefix) + " — r " + r0 + " … " + r1 + " · x " + x0 +
                        " … " + x1 + " · ×" + Factor(zoom.parameter) +
                        (alike ? "" : " r ×" + Factor(zoom.state) + " x") + " · ";
    if (view.style == EStyle::Density) {
        title += "density " + view.palette + " S " + std::to_string(view.samples);
    } else {
        title += StyleName(view.style);
    }
    title += " · N " + std::to_string(view.steps) + " · M " + std::to_string(view.states);
    if (!column.empty()) {
        title += " · " + column;
    }
    if (!rendering.empty()) {
        title += " · " + rendering;
    }
    if (atLimit.Reached()) {
        title += " · " + LimitWords(atLimit);
    }
    if (rendering.empty() && note != EPictureNote::None) {
        title += " · " + NoteWords(note);
    }
    if (!message.empty()) {
        title += " · " + message;
    }
    return title;
}

std::string RenderingText(long done, long total, std::chrono::steady_clock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    if (done <= 0 || total <= 0 || done >= total || seconds < kRenderingMoment) {
        return kRendering;
    }
    // The columns left take as long as those done took, on average: the order in which they are
    // handed out spreads them over the whole view, so the easy and the hard ones mix.
    const long left = std::lround(seconds * static_cast<double>(total - done) /
                                  static_cast<double>(done));
    std::string time;
    if (left < 60) {
        time = std::to_string(std::max(left, 1L)) + " s";
    } else if (left < 600) {
        time = std::to_string(left / 60) + " min " + std::to_string(left % 60) + " s";
    } else if (left < 3600) {
        time = std::to_string((left + 30) / 60) + " min";
    } else {
        const long minutes = (left + 30) / 60;
        time = std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
    }
    return "rendering " + std::to_string(done * 100 / total) + " % · about " + time + " left";
}

std::string PictureName(const CView& view, int copy)
{
    const auto [r0, r1] = RangeEnds(view.r);
    const auto [x0, x1] = RangeEnds(view.x);
    std::string name = "vantrel-explore-r" + r0 + "-" + r1 + "-x" + x0 + "-" + x1 + "-" +
                       StyleName(view.style);
    return name + (copy > 1 ? "-" + std::to_string(copy) : "") + ".png";
}
