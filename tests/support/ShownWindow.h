#pragma once

#include "Picture.h"

#include <optional>
#include <string>
#include <utility>

// Where a window lies on its screen, in pixels.
struct WindowArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// How a program's window is found by its title: the whole title, or its beginning, for a program
// whose title changes as it runs.
struct TitleMatch {
    TitleMatch(const char* whole) : text(whole) {}
    TitleMatch(std::string text_, bool prefix_) : text(std::move(text_)), prefix(prefix_) {}

    std::string text;
    bool prefix = false;

    bool Matches(const std::string& title) const
    {
        return prefix ? title.rfind(text, 0) == 0 : title == text;
    }
    // The match as a regular expression of sway's criteria.
    std::string Pattern() const { return "^" + text + (prefix ? "" : "$"); }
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

    // The window's title as UTF-8; nothing once the window is gone.
    virtual std::optional<std::string> Title() const = 0;

    // Resizes the window, as the user does by dragging its edge; whether the display took the
    // request.
    virtual bool Resize(int width, int height) const = 0;

    // Whether the window has the keyboard focus; nothing where the display does not say.
    virtual std::optional<bool> HasFocus() const { return std::nullopt; }
};
