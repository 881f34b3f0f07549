// What a finished picture's counts say of it: nothing for a picture that shows the diagram, that
// no state landed in an empty one, and that the orbits have not settled where every state lands
// in a pixel of its own; the title says it with the key that helps, and only once it is finished.
#include "engine/CRenderer.h"
#include "view/PictureNote.h"
#include "view/ViewText.h"
#include "view/ViewTitle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CView ViewOf(const std::string& text)
{
    CView view;
    std::string error;
    EXPECT_TRUE(ParseViewText(text, 160, 90, view, error)) << text << ": " << error;
    return view;
}

EPictureNote NoteOf(const CView& view)
{
    CRenderer renderer(2);
    renderer.Start(view);
    renderer.Wait();
    EXPECT_TRUE(renderer.IsFinished());
    return PictureNoteOf(view, renderer.Counts());
}

// The unsettled view is a hundred-millionth of r about r = 3.5699456, near the end of the
// period doublings, where after 10,000 steps each orbit is still on its way: each column shows
// one state on a line across the picture. With 80,000 steps the orbits have moved on, out of
// it. Deep on the lower branch of the period-2 cycle at r = 3.2 the orbits have settled, and
// every other state lands on the same pixel. One state a column repeats nothing, but all of them
// land in the whole range of x.
TEST(PictureNote, SaysWhatTheCountsShowOfAFinishedPicture)
{
    const struct {
        const char* view;
        EPictureNote note;
    } cases[] = {
        {"", EPictureNote::None},
        {"style=density", EPictureNote::None},
        {"r=3.9:4", EPictureNote::None},
        {"r=3.9:4&m=1", EPictureNote::None},
        {"r=3.2:3.2000001&x=0.7994554:0.7994556", EPictureNote::None},
        {"r=3.569945599:3.569945601&x=0.5099815:0.5099816", EPictureNote::Unsettled},
        {"r=3.569945599:3.569945601&x=0.5099815:0.5099816&style=density", EPictureNote::Unsettled},
        {"r=3.569945599:3.569945601&x=0.5099815:0.5099816&n=80000", EPictureNote::Empty},
        {"r=3.1506:3.1507&x=0.4993:0.4994", EPictureNote::Empty},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoteOf(ViewOf(c.view)), c.note) << '"' << c.view << '"';
    }
}

// The window's and the page's keys: ] doubles N and . doubles M.
TEST(PictureNote, TheTitleSaysItOnceThePictureIsFinished)
{
    const CView home = ViewOf("");
    const std::string base = WindowTitle(home, "", {}, "");
    EXPECT_EQ(WindowTitle(home, "", {}, "", EPictureNote::Empty),
              base + " · no plotted state lands in the view: . raises M");
    EXPECT_EQ(WindowTitle(home, "", {}, "", EPictureNote::Unsettled),
              base + " · the orbits have not settled in the view: ] raises N");
    EXPECT_EQ(WindowTitle(home, kRendering, {}, "", EPictureNote::Unsettled),
              WindowTitle(home, kRendering, {}, ""));
}

}  // namespace
