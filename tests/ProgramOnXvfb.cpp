/*
 * Runs the program under test against an X server owned by the same object and turns what its
 * window and output show into test results. Construction launches the program with its environment
 * pointed at that server; the X connection is opened only when WaitForWindow is first called, and
 * is then reused until Disconnect drops it. The checks at the end drive the program through this
 * object and add Describe's text to their failures, so a log shows the program's state and output.
 */
#include "ProgramOnXvfb.h"

#include "ExpectedPicture.h"
#include "PictureWait.h"
#include "PngFile.h"

#include <cstdlib>
#include <thread>

namespace {

LaunchOptions OnDisplay(const XvfbServer& server, const std::map<std::string, std::string>& environment)
{
    LaunchOptions options;
    options.setEnvironment = environment;
    // Set after the copy, so a DISPLAY in the caller's map loses to this server's.
    options.setEnvironment["DISPLAY"] = server.Display();
    // Nothing from the test runner's own session may steer the program elsewhere.
    for (const char* name : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "XAUTHORITY"}) {
        // A name the caller set is kept; the others are removed. With only SDL_RENDER_DRIVER in
        // the map, the remaining three are unset.
        if (environment.count(name) == 0) {
            options.unsetEnvironment.push_back(name);
        }
    }
    options.ownProcessGroup = true;
    return options;
}

// The end of a long text, enough to show what went wrong without flooding the log.
std::string Tail(const std::string& text)
{
    constexpr std::size_t kLimit = 2000;
    return text.size() <= kLimit ? text : "..." + text.substr(text.size() - kLimit);
}

}  // namespace

// The launch options read server_, so it must be declared before program_ in the class: members
// are initialized in declaration order.
ProgramOnXvfb::ProgramOnXvfb(const std::map<std::string, std::string>& environment)
    : program_(VANTREL_PROGRAM_PATH, OnDisplay(server_, environment))
{
}

XvfbServer& ProgramOnXvfb::Server()
{
    return server_;
}

ChildProcess& ProgramOnXvfb::Program()
{
    return program_;
}

const XWindow* ProgramOnXvfb::WaitForWindow()
{
    // A wait that timed out leaves window_ null, so the next call opens a new connection and waits
    // again.
    if (!window_) {
        display_ = std::make_unique<XDisplay>(server_.Display());
        if (const std::optional<XWindowId> id = display_->WaitForTopLevel("Vantrel", kWindowTimeout)) {
            window_ = std::make_unique<XWindow>(*display_, *id);
        }
    }
    return window_.get();
}

std::optional<int> ProgramOnXvfb::WaitForColumns(int columns)
{
    const XWindow* window = WaitForWindow();
    const auto deadline = std::chrono::steady_clock::now() + kPictureTimeout;
    while (window != nullptr && std::chrono::steady_clock::now() < deadline) {
        const std::optional<Picture> readback = window->ReadPixels();
        // A failed readback ends the wait at once, without using up the deadline.
        if (!readback) {
            return std::nullopt;
        }
        // A readback that is not the diagram drawn from the left is looked at again rather than
        // failed at once; only a picture that stays wrong runs into the deadline.
        const std::optional<int> drawn = DrawnColumns(*readback);
        if (drawn && *drawn >= columns) {
            return drawn;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

void ProgramOnXvfb::Disconnect()
{
    // The window was made from the connection, so it goes first. Pointers from WaitForWindow
    // dangle after this.
    window_.reset();
    display_.reset();
}

std::string ProgramOnXvfb::Describe()
{
    // The zero wait only collects the status; dereferencing it relies on HasEnded being true.
    const std::string state = program_.HasEnded() ? program_.Wait(std::chrono::milliseconds(0))->Describe()
                                                  : std::string("still running");
    return "program: " + state + "\nstdout: \"" + Tail(program_.StandardOutput()) + "\"\nstderr: \"" +
           Tail(program_.StandardError()) + "\"";
}

::testing::AssertionResult EndsCleanly(ProgramOnXvfb& run)
{
    const std::optional<ExitStatus> status = run.Program().Wait(kExitTimeout);
    if (!status) {
        return ::testing::AssertionFailure() << "the program did not end\n" << run.Describe();
    }
    // Code is read only after a normal exit. Text on standard error does not fail the check.
    if (!status->Exited() || status->Code() != 0 || !run.Program().StandardOutput().empty()) {
        return ::testing::AssertionFailure() << "expected exit status 0 and no output\n" << run.Describe();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsTheFinishedPicture(ProgramOnXvfb& run, const XWindow& window)
{
    const PictureWaitResult result = WaitForPicture(window, ExpectedPicture(), kPictureTimeout);
    if (result.matched) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (result.windowLost) {
        failure << "the window went away\n";
    }
    if (result.last) {
        failure << "the window never showed the finished diagram: " << result.difference.Describe()
                << "\nreadback saved as " << SaveReadback(*result.last) << "\n";
    }
    return failure << run.Describe();
}

std::string SaveReadback(const Picture& picture)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized tests have slashes in their names: "All/Suite.Shows/0" becomes
    // "All_Suite.Shows_0", one file name instead of nested directories. Needs a running test,
    // since the name comes from it.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    const char* directory = std::getenv("VANTREL_E2E_ARTIFACTS");
    std::string path = std::string(directory != nullptr ? directory : ".") + "/" + name + ".png";
    WritePngFile(path, picture);
    return path;
}
