#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "ShownWindow.h"

// Xlib's handles, named without Xlib's header: its macros (None, Bool, Status and more) break other
// headers, so only the support library's sources include it.
// The reserved name is Xlib's: its Display is a typedef of this struct.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
struct _XDisplay;
using XWindowId = unsigned long;
using XAtom = unsigned long;

// A client connection to an X server, with X protocol errors trapped rather than fatal: a window
// may vanish at any moment while a test or tool looks at it, and that must be an answer, not an
// exit. The trap is process-wide, as Xlib's error handler is.
class XDisplay {
public:
    // Throws std::runtime_error when the display cannot be opened.
    explicit XDisplay(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    _XDisplay* Handle() const;
    XWindowId Root() const;
    XAtom Intern(const char* name) const;

    // A mapped child of the root window whose title (WM_NAME) matches, as an application's top-level
    // window is when no window manager reparents it.
    std::optional<XWindowId> FindTopLevel(const TitleMatch& title) const;
    // Looks again every few milliseconds until the window is there or the timeout has passed.
    std::optional<XWindowId> WaitForTopLevel(const TitleMatch& title,
                                          std::chrono::milliseconds timeout) const;

    // Starts collecting protocol errors; ErrorsSince waits for the server to answer everything
    // sent so far and says whether any of it failed.
    void TrapErrors() const;
    bool ErrorsSince() const;

private:
    _XDisplay* display_ = nullptr;
};
