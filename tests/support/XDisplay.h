#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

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

    // A mapped application window whose title matches: a child of the root window when no window
    // manager runs, or the client window inside a window manager's frame.
    std::optional<XWindowId> FindTopLevel(const TitleMatch& title) const;
    // A window's title as a window manager reads it: _NET_WM_NAME as UTF-8, or else WM_NAME in the
    // encoding its type names (STRING is Latin-1), converted to UTF-8; nothing for a window
    // without either or one that is gone.
    std::optional<std::string> TitleOf(XWindowId window) const;
    // Looks again every few milliseconds until the window is there or the timeout has passed.
    std::optional<XWindowId> WaitForTopLevel(const TitleMatch& title,
                                          std::chrono::milliseconds timeout) const;

    // Whether a window manager has named itself on the root window (_NET_SUPPORTING_WM_CHECK).
    bool HasWindowManager() const;
    // Starts collecting the root window's structure events; ReparentedFromRoot then takes the
    // windows that were moved from the root into another window since the last call, as a window
    // manager moves each window it frames.
    void ListenToRoot() const;
    std::vector<XWindowId> ReparentedFromRoot() const;
    // A small window of this connection's own, mapped on the root, and its end.
    XWindowId MapNewWindow() const;
    void MapWindow(XWindowId window) const;
    void DestroyWindow(XWindowId window) const;

    // Starts collecting protocol errors; ErrorsSince waits for the server to answer everything
    // sent so far and says whether any of it failed.
    void TrapErrors() const;
    bool ErrorsSince() const;

private:
    _XDisplay* display_ = nullptr;
};
