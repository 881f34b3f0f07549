/*
 * Holds the overlay's pixels in memory and draws rectangles, lines and text into them. Lines and
 * text go pixel by pixel through Blend, which drops what lies outside and mixes with what is
 * there, while Fill overwrites, alpha included. Cut moves a rectangle into a canvas of its own,
 * which can then be drawn on and shown apart.
 */
#include "window/CCanvas.h"

#include <algorithm>
#include <cmath>

// Each size is clamped before the product, so two negative ones cannot make a positive count;
// pixels_ is initialised first and cannot read width_ or height_ yet.
CCanvas::CCanvas(int width, int height)
    : pixels_(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)), 0),
      width_(std::max(width, 0)), height_(std::max(height, 0))
{
}

void CCanvas::Fill(int left, int top, int width, int height, std::uint32_t colour)
{
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, width_);
    const int y1 = std::min(top + height, height_);
    for (int y = y0; y < y1; ++y) {
        std::fill(pixels_.begin() + static_cast<long>(y) * width_ + x0,
                  pixels_.begin() + static_cast<long>(y) * width_ + x1, colour);
    }
}

CCanvas CCanvas::Cut(int left, int top, int width, int height)
{
    CCanvas part(width, height);
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + part.width_, width_);
    for (int y = std::max(top, 0); y < std::min(top + part.height_, height_) && x0 < x1; ++y) {
        const auto from = pixels_.begin() + static_cast<long>(y) * width_;
        // With left = -3, x0 is 0 and the row lands from column 3 of the part.
        std::copy(from + x0, from + x1,
                  part.pixels_.begin() + static_cast<long>(y - top) * part.width_ + (x0 - left));
        std::fill(from + x0, from + x1, 0u);
    }
    return part;
}

void CCanvas::Blend(int x, int y, std::uint32_t colour, unsigned alpha)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha == 0) {
        return;
    }
    std::uint32_t& pixel = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                   static_cast<std::size_t>(x)];
    // Over a transparent pixel the colour is taken with its alpha, so that the window blends it
    // over the diagram once; over an opaque one the two are mixed here.
    const unsigned below = pixel >> 24;
    if (below == 0) {
        pixel = (colour & 0xFFFFFFu) | (alpha << 24);
        return;
    }
    std::uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned a = (colour >> shift) & 0xFFu;
        const unsigned b = (pixel >> shift) & 0xFFu;
        // Adding 127 rounds to nearest: 200 over 100 at alpha 128 gives 38427 / 255 = 150.
        mixed |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    // An opaque pixel stays at 255; 128 over 128 gives 128 + 63 = 191.
    const unsigned outAlpha = alpha + below * (255 - alpha) / 255;
    pixel = mixed | (std::min(outAlpha, 255u) << 24);
}

void CCanvas::Line(double x0, double y0, double x1, double y1, std::uint32_t colour)
{
    const double span = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    // One step per pixel of the longer axis leaves no gaps: (0, 0) to (4, 2) takes 4 steps.
    const int steps = std::min(static_cast<int>(std::ceil(span)), 1 << 16);
    for (int i = 0; i <= steps; ++i) {
        // A line of no length has 0 steps and draws its single pixel without dividing by zero.
        const double t = steps > 0 ? static_cast<double>(i) / steps : 0.0;
        Blend(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
              static_cast<int>(std::lround(y0 + (y1 - y0) * t)), colour, colour >> 24);
    }
}

void CCanvas::Text(const CTextLine& line, int left, int top, std::uint32_t colour)
{
    for (int y = 0; y < line.height; ++y) {
        for (int x = 0; x < line.width; ++x) {
            // Coverage alone is the alpha here, so colour's top byte has no effect.
            Blend(left + x, top + y, colour, line.At(x, y));
        }
    }
}
