#pragma once

#include "TestDisplay.h"
#include "XDisplay.h"
#include "XWindow.h"
#include "XvfbServer.h"

#include <memory>
#include <vector>

// A private Xvfb with no window manager: the program's window is a top-level window titled
// "Vantrel", read back from the server and closed with the request a window manager sends.
class XvfbDisplay : public TestDisplay {
public:
    void Prepare(LaunchOptions& options) const override;
    const ShownWindow* WaitForWindow(ChildProcess& program) override;
    void Disconnect() override;
    // Disconnects first: Xlib ends a process whose connection breaks.
    void Kill() override;

    XvfbServer& Server();

private:
    XvfbServer server_;
    std::unique_ptr<XDisplay> display_;
    std::unique_ptr<XWindow> window_;
    std::vector<std::unique_ptr<XWindow>> replaced_;
};
