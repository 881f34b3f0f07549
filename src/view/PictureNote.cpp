/*
 * Sums the hit counts, looks for one above the samples per column, and picks the note from both.
 */
#include "view/PictureNote.h"

EPictureNote PictureNoteOf(const CView& view, const std::vector<std::uint32_t>& counts)
{
    const auto samples = static_cast<std::uint64_t>(view.SamplesPerColumn());
    std::uint64_t landed = 0;
    bool repeated = false;
    for (const std::uint32_t count : counts) {
        landed += count;
        repeated = repeated || count > samples;
    }
    if (landed == 0) {
        return EPictureNote::Empty;
    }
    // Points at width 1280 with 150 states plots 192000; 191999 landed with no count above 1 is
    // Unsettled.
    const std::uint64_t plotted = static_cast<std::uint64_t>(view.SampleCount()) *
                                  static_cast<std::uint64_t>(view.states);
    return !repeated && landed < plotted ? EPictureNote::Unsettled : EPictureNote::None;
}
