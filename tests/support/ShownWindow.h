#pragma once

#include "Picture.h"

#include <optional>

// Where a window lies on its screen, in pixels.
struct WindowArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The program's window as a user sees it on some display, looked at from outside: where it is,
// what it shows, and the close request a window manager or compositor sends it.
class ShownWindow {
public:
    virtual ~ShownWindow() = default;

    // Nothing once the window is gone.
    virtual std::optional<WindowArea> Area() const = 0;

    // The window's pixels as the display shows them now, with alpha 0xFF; nothing once the window
    // is gone or cannot be read.
    virtual std::optional<Picture> ReadPixels() const = 0;

    // Asks the window to close, as the user does with its close button.
    virtual void RequestClose() const = 0;
};
