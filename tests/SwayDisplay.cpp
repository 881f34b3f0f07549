#include "SwayDisplay.h"

#include "ProgramOnDisplay.h"
#include "SwayInput.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Generous: sway starts in a fraction of a second, but a loaded machine may be slow.
constexpr std::chrono::seconds kStartTimeout(60);

// The output's mode grows with its scale, so that its layout, where windows and the pointer are
// placed, is the same at every scale.
std::string Configuration(int scale)
{
    return "output HEADLESS-1 mode " + std::to_string(1280 * scale) + "x" +
           std::to_string(720 * scale) + " position 0 0 scale " + std::to_string(scale) +
           "\n"
           "default_border none\n"
           "default_floating_border none\n"
           "xwayland disable\n"
           // Tiled, the window would take the tile's size and SDL2 would stretch the picture to it.
           "for_window [title=\"^Vantrel$\"] floating enable, border none, move position 0 0\n"
           "for_window [title=\"^Vantrel Explorer\"] floating enable, border none, move position 0 0\n";
}

std::string MakeRuntimeDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-sway-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
    }
    return pattern;
}

// The socket in the runtime directory whose name starts with `prefix`, and not its lock file.
std::string SocketIn(const std::string& directory, const std::string& prefix)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.is_socket(error)) {
            return name;
        }
    }
    return "";
}

}  // namespace

SwayDisplay::SwayDisplay(TitleMatch title, int scale)
    : title_(std::move(title)), runtimeDirectory_(MakeRuntimeDirectory())
{
    const std::string configuration = runtimeDirectory_ + "/config";
    std::ofstream(configuration) << Configuration(scale);

    std::string program = FindOnPath("sway");
    LaunchOptions options;
    options.arguments = {"-c", configuration};
    if (geteuid() == 0) {
        passwd user{};
        group users{};
        passwd* nobody = nullptr;
        group* nogroup = nullptr;
        std::vector<char> userText(4096);
        std::vector<char> groupText(4096);
        if (getpwnam_r("nobody", &user, userText.data(), userText.size(), &nobody) != 0 ||
            getgrnam_r("nogroup", &users, groupText.data(), groupText.size(), &nogroup) != 0 ||
            nobody == nullptr || nogroup == nullptr ||
            chown(runtimeDirectory_.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0 ||
            chown(configuration.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0) {
            std::filesystem::remove_all(runtimeDirectory_);
            throw std::runtime_error("cannot hand sway's runtime directory to nobody");
        }
        // The uid change clears the parent-death signal that ChildProcess set; setpriv sets it
        // again, so a test that crashes does not leave its sway running.
        options.arguments.insert(options.arguments.begin(),
                                 {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                  "--pdeathsig", "KILL", program});
        program = FindOnPath("setpriv");
    }
    options.setEnvironment = {{"XDG_RUNTIME_DIR", runtimeDirectory_},
                              {"HOME", runtimeDirectory_},
                              {"WLR_BACKENDS", "headless"},
                              {"WLR_RENDERER", "pixman"},
                              {"WLR_HEADLESS_OUTPUTS", "1"},
                              {"WLR_LIBINPUT_NO_DEVICES", "1"}};
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK",
                                "I3SOCK"};
    sway_ = std::make_unique<ChildProcess>(program, options);

    // Up once both sockets are there and sway answers on its IPC socket.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline && !sway_->HasEnded()) {
        const std::string wayland = SocketIn(runtimeDirectory_, "wayland-");
        const std::string ipc = SocketIn(runtimeDirectory_, "sway-ipc.");
        if (!wayland.empty() && !ipc.empty()) {
            auto client = std::make_unique<SwayClient>(runtimeDirectory_, wayland,
                                                       runtimeDirectory_ + "/" + ipc);
            if (client->Tree()) {
                client_ = std::move(client);
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string messages = sway_->StandardError();
    sway_.reset();
    std::filesystem::remove_all(runtimeDirectory_);
    throw std::runtime_error("sway did not start: " + messages);
}

SwayDisplay::~SwayDisplay()
{
    window_.reset();
    if (!sway_->HasEnded()) {
        sway_->Signal(SIGTERM);
        sway_->Wait(std::chrono::seconds(10));
    }
    // Killed and reaped here if it is still running.
    sway_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDirectory_, ignored);
}

void SwayDisplay::Prepare(LaunchOptions& options) const
{
    options.setEnvironment["XDG_RUNTIME_DIR"] = client_->RuntimeDirectory();
    options.setEnvironment["WAYLAND_DISPLAY"] = client_->WaylandDisplay();
    options.setEnvironment["SDL_VIDEODRIVER"] = "wayland";
    options.unsetEnvironment.insert(options.unsetEnvironment.end(),
                                    {"DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY"});
}

const ShownWindow* SwayDisplay::WaitForWindow(ChildProcess& program)
{
    if (!window_) {
        window_ = std::make_unique<SwayWindow>(*client_, title_);
    }
    // The window is found by its title, so one that takes another's place is found the same way.
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    while (!window_->Area()) {
        if (program.HasEnded() || std::chrono::steady_clock::now() >= deadline) {
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return window_.get();
}

void SwayDisplay::Kill()
{
    sway_->Signal(SIGKILL);
    sway_->Wait(std::chrono::seconds(10));
}

const SwayClient& SwayDisplay::Client() const
{
    return *client_;
}

std::unique_ptr<UserInput> SwayDisplay::Input()
{
    return std::make_unique<SwayInput>(client_->RuntimeDirectory() + "/" +
                                       client_->WaylandDisplay());
}

std::optional<std::string> SwayDisplay::Clipboard() const
{
    LaunchOptions options;
    options.arguments = {"--no-newline"};
    Prepare(options);
    ChildProcess paste(FindOnPath("wl-paste"), options);
    const std::optional<ExitStatus> status = paste.Wait(kWindowTimeout);
    if (!status || !status->Exited() || status->Code() != 0) {
        return std::nullopt;
    }
    return paste.StandardOutput();
}

bool SwayDisplay::Copy(const std::string& text) const
{
    // wl-copy stays in the background to hand the text out.
    LaunchOptions options;
    options.arguments = {text};
    Prepare(options);
    ChildProcess copy(FindOnPath("wl-copy"), options);
    const std::optional<ExitStatus> status = copy.Wait(kWindowTimeout);
    return status && status->Exited() && status->Code() == 0;
}
