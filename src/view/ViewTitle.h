#pragma once

#include "view/CView.h"

#include <string>
#include <utility>

// The window's title: where the user is, from the view alone and the window's state.

// The two ends of a range, each cut after the digit of the span's third significant one, "2.3"
// and "4", or "3.5699456" and "3.56997"; ends written with an exponent are written whole.
std::pair<std::string, std::string> RangeEnds(const CRange& range);

// "Vantrel Explorer — r 2.3 … 4 · x 0 … 1 · ×1 · points · N 10000 · M 150", then "rendering…"
// while columns are missing, the note that a zoom stopped at the limit of the format, and a
// passing message such as the path of a saved picture.
std::string WindowTitle(const CView& view, bool rendering, bool atLimit,
                        const std::string& message);

// A name for a saved picture that says its view, vantrel-explore-r2.3-4-x0-1-points.png, and
// with -2, -3 and so on before .png for the second copy and those after it.
std::string PictureName(const CView& view, int copy = 1);

// The beginning of every title the window has.
constexpr const char* kTitlePrefix = "Vantrel Explorer";
