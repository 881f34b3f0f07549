#include "XvfbServer.h"

#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// Generous: Xvfb starts in well under a second, but a loaded machine may be slow.
constexpr int kStartTimeoutMs = 60000;

// Waits for the child to end, for at most the timeout; true when it was reaped.
bool Reap(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int waitStatus = 0;
        const pid_t result = waitpid(pid, &waitStatus, WNOHANG);
        if (result == pid || (result < 0 && errno == ECHILD)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

XvfbServer::XvfbServer()
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
    }
    const int log = OpenCaptureFile();
    const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const std::string readyFd = std::to_string(ready[1]);
    const char* argv[] = {"Xvfb", "-displayfd", readyFd.c_str(), "-screen", "0", "1600x900x24",
                          "-nolisten", "tcp", nullptr};
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) {
        const int error = errno;
        for (const int fd : {ready[0], ready[1], log, nullFd}) {
            close(fd);
        }
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(error));
    }
    if (pid_ == 0) {
        // A test that crashes must not leave its server running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        // Xvfb writes its display number to this descriptor once it accepts connections.
        fcntl(ready[1], F_SETFD, 0);
        dup2(nullFd, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(ready[1]);
    close(nullFd);

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{ready[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[16];
        const ssize_t count = read(ready[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(count));
    }
    close(ready[0]);

    if (number.find('\n') == std::string::npos) {
        Stop(SIGKILL);
        const std::string messages = ReadCapture(log);
        close(log);
        throw std::runtime_error("Xvfb did not start: " + messages);
    }
    close(log);
    display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer()
{
    Stop(SIGTERM);
}

const std::string& XvfbServer::Display() const
{
    return display_;
}

pid_t XvfbServer::Pid() const
{
    return pid_;
}

void XvfbServer::Kill()
{
    Stop(SIGKILL);
}

void XvfbServer::Stop(int signal)
{
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, signal);
    // A server that ignores SIGTERM is killed after a while rather than waited on for ever.
    if (!Reap(pid_, std::chrono::milliseconds(10000))) {
        kill(pid_, SIGKILL);
        Reap(pid_, std::chrono::milliseconds(10000));
    }
    pid_ = -1;
}
