#include "window/OrbitPanel.h"

#include "number/ExtendedParts.h"
#include "text/TextPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kLinePoints = 11;
constexpr int kPitchPoints = 14;
constexpr int kMarginPoints = 8;
// The last plotted states the time series shows.
constexpr std::size_t kSeriesStates = 64;
constexpr std::uint32_t kGround = 0xFF000000u | 0x010101u * kPanelGround;
constexpr std::uint32_t kFrameInk = 0xFF505050u;
constexpr std::uint32_t kGuideInk = 0xFF808080u;
constexpr std::uint32_t kCurveInk = 0xFF6FA8DCu;
constexpr std::uint32_t kFaintInk = 0x70FFB060u;
constexpr std::uint32_t kBrightInk = 0xFFFF5020u;
// The cobweb of many plotted states is drawn lighter, so that the lines under it show through.
constexpr std::uint32_t kWebInk = 0xA0FF5020u;
constexpr std::uint32_t kTextInk = 0xFF000000u | 0x010101u * kPanelInk;

int Pixels(int points, double density)
{
    return std::max(1, static_cast<int>(std::lround(points * density)));
}

// A state's value near enough for a pixel: its significand times its power of two.
double Approximately(const Extended& value)
{
    const CExtendedParts parts = PartsOf(value);
    return std::ldexp(static_cast<double>(parts.significand), parts.exponent);
}

// A plot of the unit square in an area of the canvas, x to the right and up.
struct CPlot {
    CArea area;

    double X(double value) const { return area.left + value * (area.width - 1); }
    double Y(double value) const { return area.top + (1 - value) * (area.height - 1); }
};

void DrawFrame(CCanvas& canvas, const CArea& area)
{
    canvas.Fill(area.left - 1, area.top - 1, area.width + 2, 1, kFrameInk);
    canvas.Fill(area.left - 1, area.top + area.height, area.width + 2, 1, kFrameInk);
    canvas.Fill(area.left - 1, area.top - 1, 1, area.height + 2, kFrameInk);
    canvas.Fill(area.left + area.width, area.top - 1, 1, area.height + 2, kFrameInk);
}

// The cobweb of states: from (x, x) up or down to the graph at (x, next), across to the
// diagonal at (next, next), and so on.
void DrawCobweb(CCanvas& canvas, const CPlot& plot, const std::vector<double>& states, std::uint32_t ink)
{
    for (std::size_t i = 0; i + 1 < states.size(); ++i) {
        const double x = states[i];
        const double next = states[i + 1];
        canvas.Line(plot.X(x), plot.Y(x), plot.X(x), plot.Y(next), ink);
        canvas.Line(plot.X(x), plot.Y(next), plot.X(next), plot.Y(next), ink);
    }
}

void DrawCobwebPlot(CCanvas& canvas, const CPlot& plot, const COrbitSummary& summary)
{
    DrawFrame(canvas, plot.area);
    canvas.Line(plot.X(0), plot.Y(0), plot.X(1), plot.Y(1), kGuideInk);
    const double r = Approximately(summary.r);
    const int columns = std::max(plot.area.width, 2);
    for (int i = 0; i + 1 < columns; ++i) {
        const double a = static_cast<double>(i) / (columns - 1);
        const double b = static_cast<double>(i + 1) / (columns - 1);
        canvas.Line(plot.X(a), plot.Y(r * a * (1 - a)), plot.X(b), plot.Y(r * b * (1 - b)), kCurveInk);
    }
    std::vector<double> first;
    first.reserve(summary.firstSteps.size());
    for (const Extended& x : summary.firstSteps) {
        first.push_back(Approximately(x));
    }
    DrawCobweb(canvas, plot, first, kFaintInk);
    // The cycle closes on its first state; without one the plotted states stand for it.
    std::vector<double> bright;
    bright.reserve(summary.plotted.size() + 1);
    const std::vector<Extended>& states = summary.cycleStates.empty() ? summary.plotted : summary.cycleStates;
    for (const Extended& x : states) {
        bright.push_back(Approximately(x));
    }
    if (!summary.cycleStates.empty() && !bright.empty()) {
        bright.push_back(bright.front());
    }
    DrawCobweb(canvas, plot, bright, kWebInk);
    for (const double x : bright) {
        canvas.Fill(static_cast<int>(std::lround(plot.X(x))) - 1, static_cast<int>(std::lround(plot.Y(x))) - 1, 3, 3, kBrightInk);
    }
}

void DrawSeriesPlot(CCanvas& canvas, const CPlot& plot, const COrbitSummary& summary)
{
    DrawFrame(canvas, plot.area);
    const std::size_t firstCount = summary.firstSteps.size();
    const std::size_t lastCount = std::min(summary.plotted.size(), kSeriesStates);
    // One slot for each state shown and two for the gap between the first steps and the last.
    const double slots = static_cast<double>(firstCount + lastCount + 2);
    const auto draw = [&](const std::vector<Extended>& states, std::size_t from, std::size_t slot,
                          std::uint32_t ink) {
        double lastX = 0;
        double lastY = 0;
        for (std::size_t i = from; i < states.size(); ++i, ++slot) {
            const double x = plot.X((static_cast<double>(slot) + 0.5) / slots);
            const double y = plot.Y(Approximately(states[i]));
            if (i > from) {
                canvas.Line(lastX, lastY, x, y, ink & 0x60FFFFFFu);
            }
            canvas.Fill(static_cast<int>(std::lround(x)) - 1, static_cast<int>(std::lround(y)) - 1, 3, 3, ink);
            lastX = x;
            lastY = y;
        }
    };
    draw(summary.firstSteps, 0, 0, kFaintInk | 0xFF000000u);
    draw(summary.plotted, summary.plotted.size() - lastCount, firstCount + 2, kBrightInk);
}

// The line broken at spaces into lines no wider than width where it can be; a word wider than
// that stands on a line of its own, cut at the panel's edge.
std::vector<CTextLine> Wrapped(const CFont& font, const std::string& line, int textHeight, int width)
{
    std::vector<CTextLine> lines;
    std::string current;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        const std::string word = line.substr(start, end - start);
        std::string longer = current;
        if (!longer.empty()) {
            longer += ' ';
        }
        longer += word;
        if (!current.empty() && font.Draw(longer, textHeight).width > width) {
            lines.push_back(font.Draw(current, textHeight));
            current = word;
        } else {
            current = longer;
        }
        start = end + 1;
    }
    if (!current.empty()) {
        lines.push_back(font.Draw(current, textHeight));
    }
    return lines;
}

// The panel's ground and its lines, each broken to the panel's width, on at most three fifths of
// its height; the row under the last line.
int DrawLines(CCanvas& canvas, const CFont& font, const CArea& panel, double density,
              const std::vector<std::string>& lines)
{
    canvas.Fill(panel.left, panel.top, panel.width, panel.height, kGround);
    const int margin = Pixels(kMarginPoints, density);
    const int pitch = Pixels(kPitchPoints, density);
    const int textHeight = Pixels(kLinePoints, density);
    int y = panel.top + margin;
    const int textBottom = panel.top + panel.height * 3 / 5;
    for (const std::string& line : lines) {
        for (const CTextLine& drawn : Wrapped(font, line, textHeight, panel.width - 2 * margin)) {
            if (y + pitch > textBottom) {
                break;
            }
            canvas.Text(drawn, panel.left + margin, y, kTextInk);
            y += pitch;
        }
    }
    return y;
}

}  // namespace

void DrawOrbitPanelComputing(CCanvas& canvas, const CFont& font, const CArea& panel, double density,
                             const std::string& r)
{
    DrawLines(canvas, font, panel, density, {"r " + r, kOrbitComputing});
}

void DrawOrbitPanel(CCanvas& canvas, const CFont& font, const CArea& panel, double density,
                    const COrbitSummary& summary)
{
    const int margin = Pixels(kMarginPoints, density);
    const int y = DrawLines(canvas, font, panel, density, summary.lines);
    // The plots share what is left, side by side where it is wider than high.
    const CArea rest = {panel.left + margin, y + margin, panel.width - 2 * margin,
                        panel.top + panel.height - y - 2 * margin};
    if (rest.width < 8 || rest.height < 8) {
        return;
    }
    CArea cobweb = rest;
    CArea series = rest;
    if (rest.width >= rest.height) {
        cobweb.width = std::min(rest.height, (rest.width - margin) / 2);
        series.left = cobweb.left + cobweb.width + margin;
        series.width = rest.width - cobweb.width - margin;
    } else {
        cobweb.height = std::min(rest.width, (rest.height - margin) * 2 / 3);
        series.top = cobweb.top + cobweb.height + margin;
        series.height = rest.height - cobweb.height - margin;
    }
    DrawCobwebPlot(canvas, {cobweb}, summary);
    if (series.width >= 8 && series.height >= 8) {
        DrawSeriesPlot(canvas, {series}, summary);
    }
}
