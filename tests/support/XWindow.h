#pragma once

#include "Picture.h"
#include "ShownWindow.h"
#include "XDisplay.h"

#include <optional>

// Another client's top-level window, seen from outside as the X server holds it; its area is
// on the root window.
class XWindow : public ShownWindow {
public:
    XWindow(const XDisplay& display, XWindowId window);

    XWindowId Id() const;

    // Nothing once the window is gone.
    std::optional<WindowArea> Area() const override;

    // The window's pixels as the server has them now, with alpha 0xFF; nothing once the window is
    // gone or unmapped, or when the server's pixel layout is not 24-bit true colour.
    std::optional<Picture> ReadPixels() const override;

    // Asks the window to close as a window manager does when the user clicks its close button:
    // a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
    void RequestClose() const override;
    // As a window manager reads it.
    std::optional<std::string> Title() const override;
    // Whether the window has the keyboard focus; nothing once it is gone.
    std::optional<bool> HasFocus() const override;
    // With no window manager, the server resizes the window as asked.
    bool Resize(int width, int height) const override;

private:
    const XDisplay& display_;
    XWindowId window_;
};
