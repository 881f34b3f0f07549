#pragma once

#include "view/CView.h"
#include "view/PictureNote.h"
#include "view/ViewLimit.h"

#include <chrono>
#include <string>
#include <utility>

// The window's title: where the user is, from the view alone and the window's state.

// The two ends of a range, each rounded to the digit of the span's third significant one, "2.3"
// and "4", or "3.5699456" and "3.56997", and never with more digits than the shortest decimal
// that reads back as the end; ends written with an exponent are written whole.
std::pair<std::string, std::string> RangeEnds(const CRange& range);

// "Vantrel Explorer — r 2.3 … 4 · x 0 … 1 · ×1 · points · N 10000 · M 150", then what is known
// of the column under the pointer (such as "period 8"), the state of the render while columns
// are missing (RenderingText's, empty once the picture is finished), the note that a zoom stopped
// at the limit of the format in r or x, once the picture is finished what its counts say of it
// with the key that helps, and a passing message such as the path of a saved picture.
std::string WindowTitle(const CView& view, const std::string& rendering, const CViewLimit& atLimit,
                        const std::string& message, EPictureNote note = EPictureNote::None,
                        const std::string& column = "");

// The words of a limit reached, "at the limit of the 80-bit format in r", and of a picture's
// note with the key that raises N or M, the same in the window and on the page; empty for none.
std::string LimitWords(const CViewLimit& limit);
std::string NoteWords(EPictureNote note);

// What a column's period says under the pointer: "period 8", or "no cycle" for 0, when its orbit
// did not repeat within its steps.
std::string PeriodReadout(long period);

// What a render in progress says before it has taken a moment.
constexpr const char* kRendering = "rendering…";

// The state of a render in progress, the same in the window's title, the page's readout and on
// the terminal: kRendering at first, then, once the render has taken a moment, the part of its
// columns done and an estimate of the time left, "rendering 42 % · about 1 min 20 s left".
std::string RenderingText(long done, long total, std::chrono::steady_clock::duration elapsed);

// A name for a saved picture that says its view, vantrel-explore-r2.3-4-x0-1-points.png, and
// with -2, -3 and so on before .png for the second copy and those after it.
std::string PictureName(const CView& view, int copy = 1);

// The beginning of every title the window has.
constexpr const char* kTitlePrefix = "Vantrel Explorer";
