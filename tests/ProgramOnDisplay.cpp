#include "ProgramOnDisplay.h"

#include "ExpectedPicture.h"
#include "PictureWait.h"
#include "PngFile.h"


#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

// The words of a command line as a shell splits them on blanks, without quoting.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// The program under test is the one built beside these tests, unless VANTREL_E2E_PROGRAM names
// another; VANTREL_E2E_LAUNCHER puts a command before it, such as an emulator, a compatibility
// layer or chroot, so that the same tests see a program built for another platform or installed
// elsewhere. The launcher's first word is the command that is started.
std::string ProgramPath()
{
    const char* program = std::getenv("VANTREL_E2E_PROGRAM");
    return program != nullptr && *program != '\0' ? program : VANTREL_PROGRAM_PATH;
}

std::vector<std::string> CommandLine(const std::vector<std::string>& arguments,
                                     const std::string& program = ProgramPath())
{
    const char* launcher = std::getenv("VANTREL_E2E_LAUNCHER");
    std::vector<std::string> command = Words(launcher != nullptr ? launcher : "");
    command.push_back(program);
    command.front() = FindOnPath(command.front());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

bool IsWindowsProgram(const std::string& path)
{
    const std::string suffix = ".exe";
    return path.size() > suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(),
                      [](char lower, char c) { return lower == std::tolower(static_cast<unsigned char>(c)); });
}

LaunchOptions OnDisplay(const TestDisplay& display, const std::vector<std::string>& command,
                        const Environment& environment, const std::string& workingDirectory = "")
{
    LaunchOptions options;
    options.workingDirectory = workingDirectory;
    options.arguments.assign(command.begin() + 1, command.end());
    // Nothing from the test runner's own session may steer the program elsewhere.
    options.unsetEnvironment = {"SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"};
    display.Prepare(options);
    for (const auto& [name, value] : environment) {
        options.setEnvironment.erase(name);
        if (value) {
            options.setEnvironment[name] = *value;
        } else {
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

// Every thread's stack of a running process, as gdb prints them when it attaches in batch mode,
// so that a test that gave up on the program shows where each of its threads was waiting. The
// process stops only while gdb looks.
std::string ThreadStacks(pid_t pid)
{
    LaunchOptions options;
    options.arguments = {"-nx", "-batch", "-p", std::to_string(pid), "-ex", "thread apply all bt"};
    ChildProcess gdb(FindOnPath("gdb"), options);
    const std::optional<ExitStatus> status = gdb.Wait(kWindowTimeout);
    if (!status) {
        return "gdb did not finish within " + std::to_string(kWindowTimeout.count()) + " s";
    }
    if (status->Exited() && status->Code() == 127) {
        return "no stacks: gdb is not installed";
    }
    // gdb's own chatter before the first thread says nothing about the program.
    const std::string stacks = gdb.StandardOutput();
    const std::size_t first = stacks.find("\nThread ");
    constexpr std::size_t kLimit = 30000;
    const std::string shown = first == std::string::npos ? stacks : stacks.substr(first + 1);
    return (shown.size() <= kLimit ? shown : shown.substr(0, kLimit) + "...") +
           Tail(gdb.StandardError());
}

}  // namespace

std::chrono::seconds PictureTimeout()
{
    const char* text = std::getenv("VANTREL_E2E_PICTURE_TIMEOUT");
    if (text == nullptr || *text == '\0') {
        return kPictureTimeout;
    }
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    // A value that is not a positive number of seconds is a mistake in the caller's script: say so
    // rather than wait for a time that nobody asked for.
    if (*end != '\0' || seconds <= 0) {
        ADD_FAILURE() << "VANTREL_E2E_PICTURE_TIMEOUT is not a positive number of seconds: \"" << text
                      << "\"";
        return kPictureTimeout;
    }
    return std::chrono::seconds(seconds);
}

ProgramOnDisplay::ProgramOnDisplay(DisplayKind kind, const Environment& environment,
                                   const std::vector<std::string>& arguments)
    : command_(CommandLine(arguments)),
      windowsProgram_(IsWindowsProgram(ProgramPath())),
      display_(StartDisplay(kind)),
      program_(command_.front(), OnDisplay(*display_, command_, environment))
{
}

ProgramOnDisplay::ProgramOnDisplay(const std::string& program, const TitleMatch& title,
                                   DisplayKind kind, const std::vector<std::string>& arguments,
                                   const std::string& workingDirectory)
    : command_(CommandLine(arguments, program)),
      windowsProgram_(IsWindowsProgram(program)),
      display_(StartDisplay(kind, title)),
      program_(command_.front(), OnDisplay(*display_, command_, {}, workingDirectory))
{
}

TestDisplay& ProgramOnDisplay::Display()
{
    return *display_;
}

ChildProcess& ProgramOnDisplay::Program()
{
    return program_;
}

const ShownWindow* ProgramOnDisplay::WaitForWindow()
{
    return display_->WaitForWindow(program_);
}

std::optional<int> ProgramOnDisplay::WaitForColumns(int columns)
{
    const ShownWindow* window = WaitForWindow();
    const auto deadline = std::chrono::steady_clock::now() + PictureTimeout();
    while (window != nullptr && std::chrono::steady_clock::now() < deadline) {
        const std::optional<Picture> readback = window->ReadPixels();
        if (!readback) {
            if (program_.HasEnded()) {
                return std::nullopt;
            }
            window = WaitForWindow();
            continue;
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

std::string ProgramOnDisplay::Describe()
{
    const std::string state = program_.HasEnded() ? program_.Wait(std::chrono::milliseconds(0))->Describe()
                                                  : std::string("still running");
    std::string command;
    for (const std::string& word : command_) {
        command += (command.empty() ? "" : " ") + word;
    }
    std::string description = "command: " + command + "\nprogram: " + state + "\nstdout: \"" +
                              Tail(program_.StandardOutput()) + "\"\nstderr: \"" +
                              Tail(program_.StandardError()) + "\"";
    if (const std::string display = display_->Describe(); !display.empty()) {
        description += "\n" + display;
    }
    if (!program_.HasEnded()) {
        description += "\nthe program's threads:\n" + ThreadStacks(program_.Pid());
    }
    return description;
}

std::string ProgramOnDisplay::AsWritten(const std::string& text) const
{
    if (!windowsProgram_) {
        return text;
    }
    std::string written;
    for (const char c : text) {
        written += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return written;
}

::testing::AssertionResult EndsCleanly(ProgramOnDisplay& run)
{
    const std::optional<ExitStatus> status = run.Program().Wait(kExitTimeout);
    if (!status) {
        return ::testing::AssertionFailure() << "the program did not end\n" << run.Describe();
    }
    if (!status->Exited() || status->Code() != 0 || !run.Program().StandardOutput().empty()) {
        return ::testing::AssertionFailure() << "expected exit status 0 and no output\n" << run.Describe();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsTheFinishedPicture(ProgramOnDisplay& run)
{
    const Picture expected = ExpectedPicture();
    const auto deadline = std::chrono::steady_clock::now() + PictureTimeout();
    PictureWaitResult result;
    for (;;) {
        const ShownWindow* window = run.WaitForWindow();
        if (window == nullptr) {
            return ::testing::AssertionFailure() << "no window appeared\n" << run.Describe();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        result = WaitForPicture(*window, expected, std::max(left, std::chrono::milliseconds(0)));
        // A window replaced while the program runs is followed to its successor.
        if (!result.windowLost || run.Program().HasEnded() ||
            std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    if (result.matched) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (result.windowLost) {
        failure << "the window went away\n";
    }
    if (result.last) {
        failure << (result.settled ? "the window settled on another finished picture: "
                                   : "the window never showed the finished diagram: ")
                << result.difference.Describe()
                << "\nreadback saved as " << SaveReadback(*result.last) << "\n";
    }
    return failure << run.Describe();
}

std::string SaveReadback(const Picture& picture)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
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
