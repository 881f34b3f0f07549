#pragma once

#include "view/CView.h"

#include <cstdint>
#include <vector>

// What a finished picture's hit counts say about it that its pixels do not: a black picture may
// be a view where nothing lies or one whose states missed it, and lines across a deep view may be
// orbits still on their way to where they settle.
enum class EPictureNote {
    None,
    // No plotted state landed in any row: more states (M) have more chances to land.
    Empty,
    // The plotted states never repeat within the view, and they spread beyond it: an orbit that
    // had settled into a cycle shorter than the plotted states would visit its pixels again and
    // again. More transient steps (N) let the orbits settle.
    Unsettled,
};

// The note for a finished picture of view with these counts, laid out as CRenderer::Counts. A
// pixel counts as repeated when more states landed in it than the samples of its column, as
// then one orbit must have landed there twice; the picture is unsettled when no pixel is and
// fewer states landed in the view than were plotted.
EPictureNote PictureNoteOf(const CView& view, const std::vector<std::uint32_t>& counts);
