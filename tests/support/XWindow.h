#pragma once

#include "Picture.h"
#include "XDisplay.h"

#include <optional>

// Where a window lies on the root window, in pixels.
struct WindowArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Another client's top-level window, seen from outside as the X server holds it.
class XWindow {
public:
    XWindow(const XDisplay& display, XWindowId window);

    XWindowId Id() const;

    // Nothing once the window is gone.
    std::optional<WindowArea> Area() const;

    // The window's pixels as the server has them now, with alpha 0xFF; nothing once the window is
    // gone or unmapped, or when the server's pixel layout is not 24-bit true colour.
    std::optional<Picture> ReadPixels() const;

    // Asks the window to close as a window manager does when the user clicks its close button:
    // a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
    void RequestClose() const;

private:
    const XDisplay& display_;
    XWindowId window_;
};
