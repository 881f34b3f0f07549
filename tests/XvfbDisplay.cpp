#include "XvfbDisplay.h"

#include "ProgramOnDisplay.h"
#include "XvfbInput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

XvfbDisplay::XvfbDisplay(TitleMatch title) : title_(std::move(title)) {}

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
        if (const std::optional<XWindowId> id = display_->WaitForTopLevel(title_, kWindowTimeout)) {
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

std::unique_ptr<UserInput> XvfbDisplay::Input()
{
    return std::make_unique<XvfbInput>(server_.Display());
}

std::optional<std::string> XvfbDisplay::Clipboard() const
{
    LaunchOptions options;
    options.arguments = {"-o", "-selection", "clipboard"};
    Prepare(options);
    ChildProcess xclip(FindOnPath("xclip"), options);
    const std::optional<ExitStatus> status = xclip.Wait(kWindowTimeout);
    if (!status || !status->Exited() || status->Code() != 0) {
        return std::nullopt;
    }
    return xclip.StandardOutput();
}

bool XvfbDisplay::Copy(const std::string& text) const
{
    // xclip reads the text from a file and stays in the background to hand it out.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vantrel-clip-" + server_.Display().substr(1));
    std::ofstream(file) << text;
    LaunchOptions options;
    options.arguments = {"-i", "-selection", "clipboard", file.string()};
    Prepare(options);
    ChildProcess xclip(FindOnPath("xclip"), options);
    const std::optional<ExitStatus> status = xclip.Wait(kWindowTimeout);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return status && status->Exited() && status->Code() == 0;
}
