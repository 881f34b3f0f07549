#pragma once

#include "ExitStatus.h"

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// How to start a child: its arguments after the program name, the environment variables to set
// or remove on top of this process's own, where it runs, and whether it leads a process group of its own, as a
// job started from an interactive shell does.
struct LaunchOptions {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> setEnvironment;
    std::vector<std::string> unsetEnvironment;
    bool ownProcessGroup = false;
    // The child's working directory; empty for this process's own.
    std::string workingDirectory;
};

// A program run as a terminal's shell would run it: SIGINT and SIGTERM at their default actions
// and no signal blocked, whatever this process has set, so that the program's own signal
// handling is what a user gets. Standard input is /dev/null; standard output and standard error
// go to unnamed files that can be read at any time. The child is killed if this process dies, and
// killed and reaped on destruction if it is still running, so no test leaves one behind.
class ChildProcess {
public:
    // Throws std::runtime_error when the process cannot be started; a program that cannot be
    // executed, or whose process cannot be set up as described above, ends with exit status 127.
    ChildProcess(const std::string& path, const LaunchOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const;

    // Waits up to the timeout for the child to end; the timeout only keeps a hung child from
    // hanging the caller. Nothing when it is still running.
    std::optional<ExitStatus> Wait(std::chrono::milliseconds timeout);
    bool HasEnded();

    // Sends a signal to the child alone, or to its whole process group as a terminal does.
    void Signal(int signal) const;
    void SignalGroup(int signal) const;

    std::string StandardOutput() const;
    std::string StandardError() const;

private:
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int stderrFd_ = -1;
    std::optional<ExitStatus> status_;
};

// The full path of a command as the shell finds it: a name with a slash as it is, any other on
// PATH. A name found nowhere stays as it is, and starting it fails with status 127.
std::string FindOnPath(const std::string& name);

// Reads everything written so far to an unnamed capture file.
std::string ReadCapture(int fd);

// An unnamed file for a child's output: created and unlinked at once, so nothing is left behind.
int OpenCaptureFile();
