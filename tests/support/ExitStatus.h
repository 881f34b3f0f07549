#pragma once

#include <string>

// How a process ended, as waitpid reported it.
class ExitStatus {
public:
    explicit ExitStatus(int waitStatus);

    bool Exited() const;
    // The status passed to exit; meaningful only when Exited().
    int Code() const;
    bool Signaled() const;
    // The signal that ended the process; meaningful only when Signaled().
    int Signal() const;
    // "exit status 0", "signal 6 (Aborted)" and the like, for test messages and reports.
    std::string Describe() const;

private:
    int waitStatus_;
};
