#include "XvfbDisplay.h"

#include "ProgramOnDisplay.h"
#include "XvfbInput.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <filesystem>
#include <fstream>
#include <utility>

XvfbDisplay::XvfbDisplay(TitleMatch title, bool windowManager) : title_(std::move(title))
{
    if (!windowManager) {
        return;
    }
    display_ = std::make_unique<XDisplay>(server_.Display());
    // Every window the window manager frames is reparented away from the root, which the root's
    // structure events report; listening from before the manager starts misses none.
    display_->ListenToRoot();
    // This class's own environment, as a constructor calls it: no subclass is made yet.
    LaunchOptions options;
    XvfbDisplay::Prepare(options);
    windowManager_ = std::make_unique<ChildProcess>(FindOnPath("openbox"), options);
    // Openbox names itself on the root window early in its start, and a request to map a window
    // that comes before its start is over is lost: the window, a program's too, stays unmapped,
    // and SDL2 waits for it for ever. So a window of the display's own is mapped, again every half
    // second, until openbox frames it, and then destroyed.
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    const auto wait = [&](const auto& done) {
        while (!done()) {
            if (windowManager_->HasEnded() || std::chrono::steady_clock::now() >= deadline) {
                throw std::runtime_error("openbox did not start: " + windowManager_->StandardError());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    wait([this] { return display_->HasWindowManager(); });
    const XWindowId probe = display_->MapNewWindow();
    int looks = 0;
    wait([this, probe, &looks] {
        const std::vector<XWindowId> framed = display_->ReparentedFromRoot();
        if (std::find(framed.begin(), framed.end(), probe) != framed.end()) {
            return true;
        }
        if (++looks % 25 == 0) {
            display_->MapWindow(probe);
        }
        return false;
    });
    display_->DestroyWindow(probe);
}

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

std::vector<XWindowId> XvfbDisplay::ManagedWindows()
{
    if (display_ && windowManager_) {
        for (const XWindowId window : display_->ReparentedFromRoot()) {
            if (std::find(managed_.begin(), managed_.end(), window) == managed_.end()) {
                managed_.push_back(window);
            }
        }
    }
    return managed_;
}

std::string XvfbDisplay::Describe()
{
    if (!windowManager_) {
        return "";
    }
    const std::string state = windowManager_->HasEnded()
                                  ? windowManager_->Wait(std::chrono::milliseconds(0))->Describe()
                                  : std::string("still running");
    return "openbox: " + state + ", stderr: \"" + windowManager_->StandardError() + "\"";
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
    windowManager_.reset();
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
