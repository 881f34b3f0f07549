#pragma once

#include "number/Extended.h"

#include <string>

// How a view's picture is drawn: every state that lands on a pixel makes it white, each pixel's
// hit count is tone-mapped through a palette, or every state that lands on a pixel gives it the
// colour of its column's period.
enum class EStyle { Points, Density, Period };

// An interval [low, high] of the parameter r or of the state x, in the extended format.
struct CRange {
    Extended low{};
    Extended high{};
};

// Everything a picture is computed from, and nothing else: two equal views give the same pixels
// on every platform. The ranges and counts are what the view text holds; the size comes from the
// window, the page or the command line.
struct CView {
    CRange r;
    CRange x;
    int width = 0;
    int height = 0;
    // The steps from x = 0.5 before the first plotted state, and the plotted states after them.
    int steps = 0;
    int states = 0;
    // The values of r per pixel column in the density style; the points and period styles take
    // one.
    int samples = 0;
    EStyle style = EStyle::Points;
    // The density style's palette, one of CPalette's names.
    std::string palette;

    // The number of sample columns, n = width * samples in the density style and width in the
    // others.
    long SampleCount() const;
    int SamplesPerColumn() const { return style == EStyle::Density ? samples : 1; }
};

bool operator==(const CView& a, const CView& b);
bool operator!=(const CView& a, const CView& b);

// The defaults of the view text's fields.
constexpr int kDefaultSteps = 10000;
constexpr int kDefaultPointsStates = 150;
constexpr int kDefaultDensityStates = 1000;
constexpr int kDefaultSamples = 4;
constexpr const char* kDefaultPalette = "magma";

// The whole diagram, r from 2.3 to 4 and x from 0 to 1, in the points style at this size.
CView HomeView(int width, int height);

// The style's name in the view text: points, density or period.
const char* StyleName(EStyle style);

// The plotted states a style takes when the view text does not say.
int DefaultStates(EStyle style);
