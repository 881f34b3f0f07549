#pragma once

#include "view/CView.h"

// The view's arithmetic over a number type in the x87 extended format (long double on the x87
// unit, or CSoftExtended), every operation rounded where the view's definition rounds it. The
// renderer uses it with Extended; a wider type can stand in for views past the format's limit.

// The parameter of sample column j of n: (j * (r1 - r0)) / (n - 1) + r0, each operation rounded,
// and r0 itself when there is one sample.
template <typename Number>
Number SampleParameter(const Number& r0, const Number& r1, long j, long n)
{
    if (n <= 1) {
        return r0;
    }
    return (Number(static_cast<int>(j)) * (r1 - r0)) / Number(static_cast<int>(n - 1)) + r0;
}

// Where a state lands: x counts on row trunc((x1 - x) * scale) when x0 <= x <= x1, with
// scale = (height - 1) / (x1 - x0) formed once per view. Row 0 is x1, the top of the picture.
template <typename Number>
struct CRowMap {
    Number low;
    Number high;
    Number scale;

    CRowMap(const Number& x0, const Number& x1, int height)
        : low(x0), high(x1), scale(Number(height - 1) / (x1 - x0))
    {
    }
};
