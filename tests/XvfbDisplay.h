#pragma once

#include "TestDisplay.h"
#include "XDisplay.h"
#include "XWindow.h"
#include "XvfbServer.h"

#include <memory>
#include <vector>

// A private Xvfb, bare or with openbox managing its windows as on a user's desktop: the program's
// window is the application window found by its title, "Vantrel" unless told, read back from the
// server and closed with the request a window manager sends.
class XvfbDisplay : public TestDisplay {
public:
    // Throws std::runtime_error when the server or the window manager does not come up.
    explicit XvfbDisplay(TitleMatch title = "Vantrel", bool windowManager = false);

    void Prepare(LaunchOptions& options) const override;
    const ShownWindow* WaitForWindow(ChildProcess& program) override;
    // Whether the window manager still runs, and what it said.
    std::string Describe() override;
    void Disconnect() override;
    // Disconnects first: Xlib ends a process whose connection breaks.
    void Kill() override;

    XvfbServer& Server();

    // The application windows that the window manager has taken into frames since it started, in
    // that order: each window that a program showed, however briefly. Empty without a window
    // manager.
    std::vector<XWindowId> ManagedWindows();

    // Through XTEST; the clipboard through xclip.
    std::unique_ptr<UserInput> Input() override;
    std::optional<std::string> Clipboard() const override;

protected:
    bool Copy(const std::string& text) const override;

private:
    TitleMatch title_;
    XvfbServer server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<XDisplay> display_;
    std::vector<XWindowId> managed_;
    std::unique_ptr<XWindow> window_;
    std::vector<std::unique_ptr<XWindow>> replaced_;
};
