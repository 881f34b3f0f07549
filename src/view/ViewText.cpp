/*
 * Turns a view into one line of text and back. Reading goes in two stages: the text is first cut
 * into named strings, then these are checked and laid over the home view of the given size, so a
 * missing field costs nothing but its default. Both stages build their result in a local and hand
 * it over only at the end; the first thing found wrong ends the reading with its message in error.
 * Range ends are compared as significand and exponent, not as floating-point numbers, except for
 * the width of x, which is a subtraction in the format. Writing puts down every field, so the text
 * does not lean on the defaults.
 */
#include "view/ViewText.h"

#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"
#include "view/PaletteNames.h"
#include "view/QuotedText.h"

#include <algorithm>
#include <array>

namespace {

// The narrowest x range: its row scale stays far inside the format's range at any height.
constexpr const char* kNarrowestX = "1e-4900";

// A name added here passes SplitViewText, but has no effect until ViewFromFields reads it, and is
// lost on the way back until ViewText writes it. The message for an unknown field spells the names
// out separately.
constexpr std::array<std::string_view, 7> kFieldNames = {"r", "x", "style", "n", "m", "s",
                                                         "palette"};

bool IsField(std::string_view name)
{
    for (const std::string_view known : kFieldNames) {
        if (known == name) {
            return true;
        }
    }
    return false;
}

// -1, 0 or 1 as a is below, equal to or above b; both nonnegative.
int Compare(const CExtendedParts& a, const CExtendedParts& b)
{
    if (a == b) {
        return 0;
    }
    // Zero is settled before the exponents are compared, as its exponent says nothing about its
    // size.
    if (a.significand == 0 || b.significand == 0) {
        return a.significand == 0 ? -1 : 1;
    }
    // Exponent before significand orders two values rightly only while nonzero significands are
    // normalized, with the top bit set.
    if (a.exponent != b.exponent) {
        return a.exponent < b.exponent ? -1 : 1;
    }
    return a.significand < b.significand ? -1 : 1;
}

// "A:B" as two values of the format with low < high, both in [least, most] (least excluded when
// leastExcluded), described as `interval` in messages.
bool ReadRange(std::string_view name, std::string_view text, const char* least, bool leastExcluded,
               const char* most, const char* interval, CRange& range, std::string& error)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        error = std::string(name) + ": " + QuotedText(text) + " is not a range LOW:HIGH";
        return false;
    }
    // The cut is at the first colon, so any later colon stays in the high end and has to get past
    // the number reader there.
    const std::array<std::string_view, 2> ends = {text.substr(0, colon), text.substr(colon + 1)};
    std::array<CExtendedParts, 2> values{};
    CExtendedParts lowest;
    CExtendedParts highest;
    std::string problem;
    ReadExtendedDecimal(least, lowest, problem);
    ReadExtendedDecimal(most, highest, problem);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (!ReadExtendedDecimal(ends[i], values[i], problem)) {
            error = std::string(name) + ": " + QuotedText(ends[i]) + " " + problem;
            return false;
        }
        const int againstLeast = Compare(values[i], lowest);
        // With leastExcluded, r=0:4 is refused at its low end, while x=0:1 passes with both ends
        // on the bounds.
        if (againstLeast < 0 || (leastExcluded && againstLeast == 0) ||
            Compare(values[i], highest) > 0) {
            error = std::string(name) + ": " + PrintableText(ends[i]) + " is outside " + interval;
            return false;
        }
    }
    // The values are compared after rounding to the format, so two different decimals that read as
    // the same value are refused as an empty range.
    if (Compare(values[0], values[1]) >= 0) {
        error = std::string(name) + ": the low end " + PrintableText(ends[0]) +
                " is not below the high end " + PrintableText(ends[1]);
        return false;
    }
    range = {ExtendedOf(values[0]), ExtendedOf(values[1])};
    return true;
}

// A whole number in [1, most]: any number of digits, so that a count too large for any type is
// told it is outside the range rather than that it is no number.
bool ReadCount(std::string_view name, std::string_view text, int most, int& count,
               std::string& error)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        error = std::string(name) + ": " + QuotedText(text) + " is not a whole number";
        return false;
    }
    long value = 0;
    for (const char c : text) {
        // The value sticks at most + 1 once it gets there, so it cannot overflow however many
        // digits follow. With most = 64, "999" goes 9, 65, 65 and is refused, while "007" reads as
        // 7.
        value = std::min(value * 10 + (c - '0'), static_cast<long>(most) + 1);
    }
    if (value < 1 || value > most) {
        error = std::string(name) + ": " + PrintableText(text) + " is outside 1 to " +
                std::to_string(most);
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

std::string PaletteList()
{
    std::string list;
    for (const std::string_view name : PaletteNames()) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

// Null means the field was not given; a field given with nothing after its = is found as an empty
// string and goes on to its check. The pointer is into the map and lasts as long as the entry.
const std::string* Find(const CViewFields& fields, std::string_view name)
{
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : &found->second;
}

}  // namespace

bool SplitViewText(std::string_view text, CViewFields& fields, std::string& error)
{
    // A NUL would end the text early wherever it is passed on as a C string: the view it named
    // would not be the one given.
    if (text.find('\0') != std::string_view::npos) {
        error = QuotedText(text) + " holds a NUL byte, which no view text has";
        return false;
    }
    CViewFields split;
    std::size_t start = 0;
    // The bound is <= so that a trailing & is noticed: in "r=3:4&" the first piece ends at 5,
    // start becomes 6, the text's size, and the empty piece there is refused. Without the &, start
    // passes the size and the loop ends.
    while (start <= text.size() && !text.empty()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            error = QuotedText(piece) + " is not a field NAME=VALUE";
            return false;
        }
        const std::string_view name = piece.substr(0, equals);
        if (!IsField(name)) {
            error = "unknown field " + QuotedText(name) + " (the fields are r, x, style, n, m, s and "
                    "palette)";
            return false;
        }
        // The value runs from the first = to the end of the piece, further = signs included.
        // emplace leaves an existing entry alone and reports false, which is how a repeated field
        // shows.
        if (!split.emplace(std::string(name), std::string(piece.substr(equals + 1))).second) {
            error = "the field " + QuotedText(name) + " is given twice";
            return false;
        }
        start = end + 1;
    }
    fields = std::move(split);
    return true;
}

bool ViewFromFields(const CViewFields& fields, int width, int height, CView& view,
                    std::string& error)
{
    CView read = HomeView(width, height);
    if (const std::string* r = Find(fields, "r")) {
        if (!ReadRange("r", *r, "0", true, "4", "(0, 4]", read.r, error)) {
            return false;
        }
    }
    if (const std::string* x = Find(fields, "x")) {
        if (!ReadRange("x", *x, "0", false, "1", "[0, 1]", read.x, error)) {
            return false;
        }
        // The row scale, (height - 1) / (x1 - x0), must stay inside the format's range.
        CExtendedParts narrowest;
        std::string problem;
        ReadExtendedDecimal(kNarrowestX, narrowest, problem);
        // Must come before the subtraction below, so that the width is rounded in the extended
        // format.
        UseExtendedPrecision();
        if (Compare(PartsOf(read.x.high - read.x.low), narrowest) < 0) {
            error = "x: the range " + PrintableText(*x) + " is narrower than " + kNarrowestX;
            return false;
        }
    }
    if (const std::string* style = Find(fields, "style")) {
        if (*style == "points") {
            read.style = EStyle::Points;
        } else if (*style == "density") {
            read.style = EStyle::Density;
        } else if (*style == "period") {
            read.style = EStyle::Period;
        } else {
            error = "style: " + QuotedText(*style) + " is not points, density or period";
            return false;
        }
    }
    // Has to stand between style and m: the default count depends on the style just read, and a
    // given m then replaces it.
    read.states = DefaultStates(read.style);
    if (const std::string* n = Find(fields, "n")) {
        if (!ReadCount("n", *n, kMostSteps, read.steps, error)) {
            return false;
        }
    }
    if (const std::string* m = Find(fields, "m")) {
        if (!ReadCount("m", *m, kMostStates, read.states, error)) {
            return false;
        }
    }
    if (const std::string* s = Find(fields, "s")) {
        if (!ReadCount("s", *s, kMostSamples, read.samples, error)) {
            return false;
        }
    }
    if (const std::string* palette = Find(fields, "palette")) {
        if (!IsPaletteName(*palette)) {
            error = "palette: " + QuotedText(*palette) + " is not one of " + PaletteList();
            return false;
        }
        read.palette = *palette;
    }
    view = std::move(read);
    return true;
}

// The second stage runs only when the first succeeds, so error tells of the first failure and view
// keeps its value after either.
bool ParseViewText(std::string_view text, int width, int height, CView& view, std::string& error)
{
    CViewFields fields;
    return SplitViewText(text, fields, error) &&
           ViewFromFields(fields, width, height, view, error);
}

std::string ViewText(const CView& view)
{
    const auto decimal = [](const Extended& value) {
        return WriteExtendedDecimal(PartsOf(value));
    };
    return "r=" + decimal(view.r.low) + ":" + decimal(view.r.high) + "&x=" + decimal(view.x.low) +
           ":" + decimal(view.x.high) +
           "&style=" + StyleName(view.style) +
           "&n=" + std::to_string(view.steps) + "&m=" + std::to_string(view.states) +
           "&s=" + std::to_string(view.samples) + "&palette=" + view.palette;
}
