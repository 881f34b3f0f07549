#pragma once

#include "TestDisplay.h"
#include "XDisplay.h"
#include "XWindow.h"
#include "XvfbServer.h"

#include <memory>
#include <vector>

// A private Xvfb with no window manager: the program's window is a top-level window found by its
// title, "Vantrel" unless told, read back from the server and closed with the request a window manager sends.
class XvfbDisplay : public TestDisplay {
public:
    explicit XvfbDisplay(TitleMatch title = "Vantrel");

    void Prepare(LaunchOptions& options) const override;
    const ShownWindow* WaitForWindow(ChildProcess& program) override;
    void Disconnect() override;
    // Disconnects first: Xlib ends a process whose connection breaks.
    void Kill() override;

    XvfbServer& Server();

    // Through XTEST; the clipboard through xclip.
    std::unique_ptr<UserInput> Input() override;
    std::optional<std::string> Clipboard() const override;

protected:
    bool Copy(const std::string& text) const override;

private:
    TitleMatch title_;
    XvfbServer server_;
    std::unique_ptr<XDisplay> display_;
    std::unique_ptr<XWindow> window_;
    std::vector<std::unique_ptr<XWindow>> replaced_;
};
