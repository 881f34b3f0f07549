#pragma once

#include "view/CView.h"

#include <map>
#include <string>
#include <string_view>

// A view as one short text of &-separated fields, the same in the window's clipboard, a PNG's
// text chunk, the page's link and the command line:
//   r=R0:R1&x=X0:X1&style=points|density&n=STEPS&m=STATES&s=SAMPLES&palette=NAME
// A missing field takes its default; the size is not part of the text.

// The fields of a text by name, before they are checked.
using CViewFields = std::map<std::string, std::string, std::less<>>;

// Splits a text into its fields. An empty text has none. Returns false, with a one-line message,
// for a piece that is not name=value, an unknown name or a field given twice.
bool SplitViewText(std::string_view text, CViewFields& fields, std::string& error);

// The view of these fields at this size, every missing field at its default. Returns false, with
// a one-line message that names the field and what is wrong, for a malformed or out-of-range
// value; view is then unchanged.
bool ViewFromFields(const CViewFields& fields, int width, int height, CView& view,
                    std::string& error);

// Both steps at once.
bool ParseViewText(std::string_view text, int width, int height, CView& view, std::string& error);

// Every field of the view, each number with the fewest digits that read back as the same value,
// so that ParseViewText gives back the same view on every platform.
std::string ViewText(const CView& view);

// The largest counts a view accepts: beyond them a picture would take hours, not seconds.
constexpr int kMostSteps = 100000000;
constexpr int kMostStates = 10000000;
constexpr int kMostSamples = 64;
