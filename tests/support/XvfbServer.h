#pragma once

#include <sys/types.h>

#include <string>

// A private virtual X server: Xvfb on the first free display, 1600 × 900 at 24 bits, reachable only
// through its local socket. The constructor returns once the server accepts connections; the
// destructor stops it. Each instance has its own display, so tests can run side by side.
class XvfbServer {
public:
    // Throws std::runtime_error, with Xvfb's own messages, when the server does not come up.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // The display name for DISPLAY, such as ":3".
    const std::string& Display() const;
    pid_t Pid() const;

    // Ends the server at once with SIGKILL, as if it crashed, and reaps it; its clients lose their
    // connection. Later calls do nothing.
    void Kill();

private:
    void Stop(int signal);

    pid_t pid_ = -1;
    std::string display_;
};
