#pragma once

#include "ChildProcess.h"
#include "ShownWindow.h"
#include "UserInput.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

// The displays the end-to-end tests start the program on: none at all, a private Xvfb, bare or
// with openbox managing its windows, or a private headless sway, the Wayland compositor, whose
// output has scale 1 or, as a high-density screen, scale 2.
enum class DisplayKind { kNone, kX11, kX11Openbox, kWayland, kWaylandScale2 };

const char* NameOf(DisplayKind kind);
// How many of the screen's pixels a window's point spans each way.
int OutputScale(DisplayKind kind);
// How a test's name and failure messages show the display.
void PrintTo(DisplayKind kind, std::ostream* out);

// A display server of a test's own, running from construction to destruction, with what it takes
// to put a program on it and to see that program's window from outside. Each instance has its own
// server, so tests run side by side.
class TestDisplay {
public:
    virtual ~TestDisplay() = default;

    // The environment that puts a program on this display and on no other.
    virtual void Prepare(LaunchOptions& options) const = 0;

    // Waits for the program's window; null when none appeared. Called again, it gives the window
    // that has taken the place of one that went away while the program runs.
    virtual const ShownWindow* WaitForWindow(ChildProcess& program) = 0;

    // The state of the display's own processes, for failure messages; empty when there is nothing
    // to say.
    virtual std::string Describe() { return ""; }

    // Lets go of the windows this side holds, as must happen before the server dies.
    virtual void Disconnect() {}

    // Ends the server at once, as if it crashed; its clients lose their connection.
    virtual void Kill() = 0;

    // Pointer and keyboard input that reaches the program as a user's does; null where there is
    // no display. Throws std::runtime_error when the server offers no way to inject input.
    virtual std::unique_ptr<UserInput> Input() { return nullptr; }

    // The text on the clipboard, as another program pastes it; nothing when none is offered.
    virtual std::optional<std::string> Clipboard() const { return std::nullopt; }
    // Puts a text on the clipboard, as another program copies it, and waits until the clipboard
    // hands that text out; whether that worked. The copying program offers the text from the
    // background once the server has taken its offer, which on a busy machine can come after
    // the program has returned: a paste before then would find the clipboard's old text.
    bool SetClipboard(const std::string& text) const;

protected:
    // Starts the program that copies the text; whether it started offering it.
    virtual bool Copy(const std::string& /*text*/) const { return false; }
};

// Throws std::runtime_error, with the server's own messages, when it does not come up. The
// program's window is the one whose title matches.
std::unique_ptr<TestDisplay> StartDisplay(DisplayKind kind, const TitleMatch& title = "Vantrel");
