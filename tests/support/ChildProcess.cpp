#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// The environment of the child as "NAME=value" strings: this process's own with the options
// applied.
std::vector<std::string> ChildEnvironment(const LaunchOptions& options)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool dropped = options.setEnvironment.count(name) != 0;
        for (const std::string& unset : options.unsetEnvironment) {
            dropped = dropped || unset == name;
        }
        if (!dropped) {
            environment.push_back(text);
        }
    }
    for (const auto& [name, value] : options.setEnvironment) {
        environment.push_back(name);
        environment.back().append("=").append(value);
    }
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int OpenCaptureFile()
{
    char path[] = "/tmp/vantrel-capture-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        throw std::runtime_error(std::string("cannot create a capture file: ") + std::strerror(errno));
    }
    unlink(path);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (name.find('/') != std::string::npos || path == nullptr) {
        return name;
    }
    std::istringstream directories(path);
    for (std::string directory; std::getline(directories, directory, ':');) {
        std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return name;
}

std::string ReadCapture(int fd)
{
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t count = pread(fd, buffer, sizeof buffer, offset);
        if (count <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

ChildProcess::ChildProcess(const std::string& path, const LaunchOptions& options)
{
    // Everything the child needs is built before the fork: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<std::string> argumentStrings{path};
    argumentStrings.insert(argumentStrings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environmentStrings = ChildEnvironment(options);
    std::vector<char*> argv = Pointers(argumentStrings);
    std::vector<char*> envp = Pointers(environmentStrings);
    stdoutFd_ = OpenCaptureFile();
    stderrFd_ = OpenCaptureFile();
    const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) {
        const int error = errno;
        close(nullFd);
        close(stdoutFd_);
        close(stderrFd_);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(error));
    }
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        if (options.ownProcessGroup) {
            setpgid(0, 0);
        }
        // A non-interactive shell starts background jobs with SIGINT ignored and a test runner
        // may block signals; a program started from a terminal has neither. A child that cannot
        // be made to start as a terminal's would is not run at all: a test would otherwise see
        // the program's behaviour under the wrong signal settings or lose its output.
        sigset_t none;
        if (signal(SIGINT, SIG_DFL) == SIG_ERR || signal(SIGTERM, SIG_DFL) == SIG_ERR ||
            signal(SIGPIPE, SIG_DFL) == SIG_ERR || sigemptyset(&none) != 0 ||
            sigprocmask(SIG_SETMASK, &none, nullptr) != 0 || dup2(nullFd, STDIN_FILENO) < 0 ||
            dup2(stdoutFd_, STDOUT_FILENO) < 0 || dup2(stderrFd_, STDERR_FILENO) < 0 ||
            (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)) {
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Set from both sides, so that the group exists before any signal is sent to it.
    if (options.ownProcessGroup) {
        setpgid(pid_, pid_);
    }
    close(nullFd);
}

ChildProcess::~ChildProcess()
{
    if (!HasEnded()) {
        kill(pid_, SIGKILL);
        int waitStatus = 0;
        waitpid(pid_, &waitStatus, 0);
    }
    close(stdoutFd_);
    close(stderrFd_);
}

pid_t ChildProcess::Pid() const
{
    return pid_;
}

bool ChildProcess::HasEnded()
{
    if (!status_) {
        int waitStatus = 0;
        if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
            status_ = ExitStatus(waitStatus);
        }
    }
    return status_.has_value();
}

std::optional<ExitStatus> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!HasEnded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void ChildProcess::Signal(int signal) const
{
    if (!status_) {
        kill(pid_, signal);
    }
}

void ChildProcess::SignalGroup(int signal) const
{
    if (!status_) {
        kill(-pid_, signal);
    }
}

std::string ChildProcess::StandardOutput() const
{
    return ReadCapture(stdoutFd_);
}

std::string ChildProcess::StandardError() const
{
    return ReadCapture(stderrFd_);
}
