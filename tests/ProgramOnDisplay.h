#pragma once

#include "ChildProcess.h"
#include "ExitStatus.h"
#include "Picture.h"
#include "ShownWindow.h"
#include "TestDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Limits against hangs, never measures of speed: the diagram takes seconds, but two busy cores
// running several of these tests at once may need far longer. Together they stay below the
// CTest timeout, so a hang is reported with what the test saw.
constexpr std::chrono::seconds kWindowTimeout(60);
constexpr std::chrono::seconds kPictureTimeout(300);
constexpr std::chrono::seconds kExitTimeout(120);

// How long a test waits for the diagram: kPictureTimeout, or the whole number of seconds in
// VANTREL_E2E_PICTURE_TIMEOUT. An emulated program may need more: under qemu-aarch64 on two cores
// Mesa's renderer alone takes five minutes or more for the 1280 frames, so a run that waits for
// the finished picture through an emulator sets it.
std::chrono::seconds PictureTimeout();

// Changes a test makes to the program's environment on top of the display's: a value sets a
// variable, nothing removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

// The program started on a display server of its own, as a user starts it from a terminal on a
// desktop: the display's variables name that server, no other display or video driver is chosen
// for it unless the display or the test sets one, and it leads its own process group with SIGINT
// and SIGTERM at their defaults. The program is the one built beside the tests, or the one that
// VANTREL_E2E_PROGRAM names, started through the command in VANTREL_E2E_LAUNCHER when that is set
// (an emulator, say). The server outlives the program; the program is killed if a test leaves it
// running.
class ProgramOnDisplay {
public:
    explicit ProgramOnDisplay(DisplayKind kind = DisplayKind::kX11,
                              const Environment& environment = {},
                              const std::vector<std::string>& arguments = {});
    // Another program of the project, such as the explorer, whose window has a title that
    // matches; it runs in `workingDirectory` when that is given.
    ProgramOnDisplay(const std::string& program, const TitleMatch& title, DisplayKind kind,
                     const std::vector<std::string>& arguments,
                     const std::string& workingDirectory = "");

    TestDisplay& Display();
    ChildProcess& Program();

    // Waits for the program's window; null when none appeared. Called again, it gives the window
    // that has taken the place of one that went away while the program runs.
    const ShownWindow* WaitForWindow();
    // Waits until the window shows the diagram drawn up to at least `columns` columns and black
    // beyond; the number drawn then, or nothing when that never happened or the window went away.
    std::optional<int> WaitForColumns(int columns);
    // The program's state and output, for failure messages, and every thread's stack while it
    // still runs.
    std::string Describe();

    // Text as the program writes it to standard output: the C runtime of a Windows program (a
    // .exe, started through Wine say) writes each "\n" as "\r\n", that platform's line end.
    std::string AsWritten(const std::string& text) const;

private:
    std::vector<std::string> command_;
    bool windowsProgram_;
    std::unique_ptr<TestDisplay> display_;
    ChildProcess program_;
};

// Waits for the program to end and checks that it ended as after a quit request: exit status 0
// and nothing on standard output.
::testing::AssertionResult EndsCleanly(ProgramOnDisplay& run);

// Waits until the window shows the finished diagram exactly. When it never does, the failure says
// how far the last readback was from it, saves that readback for a person to look at, and adds
// the program's state and output.
::testing::AssertionResult ShowsTheFinishedPicture(ProgramOnDisplay& run);

// Saves a readback for a person to look at, under the current test's name in the directory named
// by VANTREL_E2E_ARTIFACTS or else the working directory, and returns the path.
std::string SaveReadback(const Picture& picture);
