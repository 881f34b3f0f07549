#include "vantrel/FrameLoop.h"

#include "vantrel/CColor.h"
#include "vantrel/CInput.h"
#include "vantrel/CScreen.h"
#include "vantrel/ColumnStep.h"

namespace {

constexpr const char* kTitle = "Vantrel";
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// One column per frame, one frame per column of the window.
constexpr int kColumnLimit = 1280;
#ifdef __EMSCRIPTEN__
// In a page the window's title is the page's, and nothing else there tells when the picture is
// done; a desktop's window keeps its one title.
constexpr const char* kFinishedTitle = "Vantrel — finished";
#endif

}  // namespace

int RunFrameLoop()
{
    // Set-up: the window, its buffer, and a black background to draw on.
    screen.Open(kTitle, kWindowWidth, kWindowHeight);
    screen.CreateBuffer();
    screen.Clear(CColor(0, 0, 0, 255));
    int column = 0;
#ifdef __EMSCRIPTEN__
    bool finishedSaid = false;
#endif

    // The frame loop, unpaced: the quit test heads every pass, so a quit taken by one frame's poll
    // ends the loop before anything more is drawn or shown.
    while (!input.QuitRequested()) {
        // Draw the next column while columns remain; the finished picture then stays as it is.
        if (column < kColumnLimit) {
            ColumnStep(column);
            ++column;
        }

        // Show the whole buffer.
        screen.Present();
#ifdef __EMSCRIPTEN__
        // Said after the present, so that the title never says so before the picture shows.
        if (column == kColumnLimit && !finishedSaid) {
            screen.SetTitle(kFinishedTitle);
            finishedSaid = true;
        }
#endif

        // Take one event, so the window stays responsive while the diagram grows.
        input.Poll();
    }

    // Tear-down.
    screen.Close();
    return 0;
}
