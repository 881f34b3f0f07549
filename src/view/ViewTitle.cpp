#include "view/ViewTitle.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/ViewEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A plain decimal cut to at most `fraction` digits after the point, without trailing zeros.
std::string Cut(const std::string& text, std::size_t fraction)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        return text;
    }
    std::string cut = text.substr(0, std::min(text.size(), point + 1 + fraction));
    while (cut.back() == '0') {
        cut.pop_back();
    }
    if (cut.back() == '.') {
        cut.pop_back();
    }
    return cut;
}

std::string Factor(double factor)
{
    char text[32];
    static_cast<void>(std::snprintf(text, sizeof text, "%.3g", factor));
    return text;
}

}  // namespace

std::pair<std::string, std::string> RangeEnds(const CRange& range)
{
    const std::string low = WriteExtendedDecimal(PartsOf(range.low));
    const std::string high = WriteExtendedDecimal(PartsOf(range.high));
    if (low.find('e') != std::string::npos || high.find('e') != std::string::npos) {
        return {low, high};
    }
    // Digits down to three significant ones of the span: enough to tell the ends apart and to
    // see how far apart they are.
    const double span = ToDouble(range.high - range.low);
    const int fraction = std::max(0, 2 - static_cast<int>(std::floor(std::log10(span))));
    return {Cut(low, static_cast<std::size_t>(fraction)), Cut(high, static_cast<std::size_t>(fraction))};
}

std::string WindowTitle(const CView& view, bool rendering, bool atLimit, const std::string& message)
{
    const auto [r0, r1] = RangeEnds(view.r);
    const auto [x0, x1] = RangeEnds(view.x);
    const CZoomFactors zoom = ZoomFactorsOf(view);
    // One factor when both ranges are zoomed alike, as by the wheel alone.
    const bool alike = std::fabs(zoom.parameter / zoom.state - 1) < 1e-3;
    std::string title = std::string(kTitlePrefix) + " — r " + r0 + " … " + r1 + " · x " + x0 +
                        " … " + x1 + " · ×" + Factor(zoom.parameter) +
                        (alike ? "" : " r ×" + Factor(zoom.state) + " x") + " · ";
    if (view.style == EStyle::Points) {
        title += "points";
    } else {
        title += "density " + view.palette + " S " + std::to_string(view.samples);
    }
    title += " · N " + std::to_string(view.steps) + " · M " + std::to_string(view.states);
    if (rendering) {
        title += " · rendering…";
    }
    if (atLimit) {
        title += " · at the limit of the 80-bit format";
    }
    if (!message.empty()) {
        title += " · " + message;
    }
    return title;
}

std::string PictureName(const CView& view, int copy)
{
    const auto [r0, r1] = RangeEnds(view.r);
    const auto [x0, x1] = RangeEnds(view.x);
    std::string name = "vantrel-explore-r" + r0 + "-" + r1 + "-x" + x0 + "-" + x1 + "-" +
                       (view.style == EStyle::Points ? "points" : "density");
    return name + (copy > 1 ? "-" + std::to_string(copy) : "") + ".png";
}
