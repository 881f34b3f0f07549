/*
 * Builds the text of a window title from a view. RangeEnds writes both ends of a range as
 * decimals, finds how many digits it takes to tell them apart and cuts both there. WindowTitle
 * joins those ends with the zoom, the style and the step and state counts, then appends what holds
 * only at the moment: rendering, the limit and a message.
 */
#include "ViewTitle.h"

#include "ExtendedDecimal.h"
#include "ExtendedParts.h"
#include "ViewEdits.h"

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
    // The point stops this loop, so zeros of the whole part survive: 10.00 becomes "10." here and
    // "10" below.
    while (cut.back() == '0') {
        cut.pop_back();
    }
    if (cut.back() == '.') {
        cut.pop_back();
    }
    return cut;
}

std::string FractionOf(const std::string& text)
{
    const std::size_t point = text.find('.');
    return point == std::string::npos ? std::string() : text.substr(point + 1);
}

std::string WholeOf(const std::string& text)
{
    return text.substr(0, text.find('.'));
}

std::string Factor(double factor)
{
    char text[32];
    // Three significant digits, with an exponent for large factors: 1234 reads 1.23e+03.
    std::snprintf(text, sizeof text, "%.3g", factor);
    return text;
}

}  // namespace

std::pair<std::string, std::string> RangeEnds(const CRange& range)
{
    const std::string low = WriteExtendedDecimal(PartsOf(range.low));
    const std::string high = WriteExtendedDecimal(PartsOf(range.high));
    // Digit positions cannot be compared across an exponent, and a cut could drop it, so both ends
    // then stay whole.
    if (low.find('e') != std::string::npos || high.find('e') != std::string::npos) {
        return {low, high};
    }
    std::size_t fraction = 1;
    if (WholeOf(low) == WholeOf(high)) {
        const std::string a = FractionOf(low);
        const std::string b = FractionOf(high);
        std::size_t first = 0;
        // A digit past the end of the shorter text counts as 0. For 3.5699 and 3.5712 the first
        // difference is at index 1, so up to three digits stay: 3.569 and 3.571.
        while (first < std::max(a.size(), b.size()) &&
               (first < a.size() ? a[first] : '0') == (first < b.size() ? b[first] : '0')) {
            ++first;
        }
        fraction = first + 2;
    }
    return {Cut(low, fraction), Cut(high, fraction)};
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
