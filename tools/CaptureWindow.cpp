// vantrel_capture: saves the finished Vantrel window of the display in DISPLAY as a PNG and then
// closes the window, as a user would who waits for the diagram, takes a screenshot and clicks the
// close button. It exits 0 once the PNG is written and the close is sent, and 1 with a message
// when the window never appears or never shows the finished diagram.
#include "ExpectedPicture.h"
#include "PictureWait.h"
#include "PngFile.h"
#include "XDisplay.h"
#include "XWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// Limits against a hang only: a slow or busy machine may take minutes to draw the diagram.
constexpr std::chrono::seconds kWindowTimeout(120);
constexpr std::chrono::seconds kPictureTimeout(600);

// The messages here and in main go to standard error unchecked: one that cannot be written there
// has nowhere else to go, and the exit status still tells the caller what happened.
int Capture(const std::string& displayName, const std::string& output)
{
    XDisplay display(displayName);
    const std::optional<XWindowId> id = display.WaitForTopLevel("Vantrel", kWindowTimeout);
    if (!id) {
        (void)std::fprintf(stderr, "vantrel_capture: no window titled Vantrel appeared on %s\n",
                           displayName.c_str());
        return 1;
    }
    const XWindow window(display, *id);

    const PictureWaitResult result = WaitForPicture(window, ExpectedPicture(), kPictureTimeout);
    if (result.windowLost) {
        (void)std::fprintf(stderr, "vantrel_capture: the window went away before the diagram was "
                                   "finished\n");
        return 1;
    }
    if (!result.matched) {
        (void)std::fprintf(stderr,
                           "vantrel_capture: the window never showed the finished diagram: %s\n",
                           result.difference.Describe().c_str());
        return 1;
    }

    WritePngFile(output, *result.last);
    window.RequestClose();
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const char* displayName = std::getenv("DISPLAY");
    if (argc != 2 || displayName == nullptr || *displayName == '\0') {
        (void)std::fprintf(stderr, "usage: DISPLAY=:N vantrel_capture OUTPUT.png\n");
        return 2;
    }
    try {
        return Capture(displayName, argv[1]);
    } catch (const std::exception& error) {
        (void)std::fprintf(stderr, "vantrel_capture: %s\n", error.what());
        return 1;
    }
}
