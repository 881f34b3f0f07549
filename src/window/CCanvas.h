#pragma once

#include "text/CFont.h"

#include <cstdint>
#include <vector>

// A picture the window lays over what it shows, of 0xAARRGGBB words row by row: transparent where
// nothing is drawn, so that the diagram under it keeps its pixels, and the axes, the status line,
// the panel and the line at the pinned r where they are drawn. Drawing is clipped to the canvas.
class CCanvas {
public:
    CCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

    void Fill(int left, int top, int width, int height, std::uint32_t colour);
    // Takes the rectangle out: a canvas of its size with its pixels, transparent where it lies
    // outside this one, which is left transparent there.
    CCanvas Cut(int left, int top, int width, int height);
    // A line one pixel wide from (x0, y0) to (x1, y1), both ends included, each pixel the nearest
    // to the line's points, the colour laid over what is there with its alpha.
    void Line(double x0, double y0, double x1, double y1, std::uint32_t colour);
    // A line of text drawn with its ink in colour's RGB, its coverage as alpha, its top-left at
    // (left, top).
    void Text(const CTextLine& line, int left, int top, std::uint32_t colour);

private:
    std::vector<std::uint32_t> pixels_;
    int width_;
    int height_;

    void Blend(int x, int y, std::uint32_t colour, unsigned alpha);
};
