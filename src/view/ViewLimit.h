#pragma once

#include "view/CView.h"

// Where the extended format stops telling a view's pixels apart. Past it a picture would repeat
// columns or rows as bands; the window and the page say so instead of zooming further.
struct CViewLimit {
    // Two neighbouring pixel columns would have the same parameter r.
    bool columns = false;
    // The format has fewer values in the x range than the view has rows.
    bool rows = false;

    bool Reached() const { return columns || rows; }
};

// Where either limit is reached, as when two edits make one gesture.
inline CViewLimit EitherLimit(const CViewLimit& a, const CViewLimit& b)
{
    return {a.columns || b.columns, a.rows || b.rows};
}

CViewLimit LimitOf(const CView& view);
