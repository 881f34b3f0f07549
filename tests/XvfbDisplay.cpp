#include "XvfbDisplay.h"

#include "ProgramOnDisplay.h"

void XvfbDisplay::Prepare(LaunchOptions& options) const
{
    options.setEnvironment["DISPLAY"] = server_.Display();
    options.unsetEnvironment.insert(options.unsetEnvironment.end(),
                                    {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY"});
}

const ShownWindow* XvfbDisplay::WaitForWindow(ChildProcess& program)
{
    // SDL may destroy the first window it maps and map another in its place, as it does when the
    // renderer needs a window that OpenGL can draw into. So while the program runs, a window that
    // has gone is looked for again; the old one is kept, gone, for whoever still holds it.
    if (window_ && !program.HasEnded() && !window_->Area()) {
        replaced_.emplace_back(window_.release());
    }
    if (!window_) {
        if (!display_) {
            display_ = std::make_unique<XDisplay>(server_.Display());
        }
        if (const std::optional<XWindowId> id = display_->WaitForTopLevel("Vantrel", kWindowTimeout)) {
            window_ = std::make_unique<XWindow>(*display_, *id);
        }
    }
    return window_.get();
}

void XvfbDisplay::Disconnect()
{
    window_.reset();
    replaced_.clear();
    display_.reset();
}

void XvfbDisplay::Kill()
{
    Disconnect();
    server_.Kill();
}

XvfbServer& XvfbDisplay::Server()
{
    return server_;
}
