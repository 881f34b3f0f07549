/*
 * Keeps the raw status word from waitpid and decodes it afresh with the POSIX wait macros at each
 * query, so that one integer is the object's whole state.
 */
#include "ExitStatus.h"

#include <sys/wait.h>

#include <cstring>

ExitStatus::ExitStatus(int waitStatus) : waitStatus_(waitStatus)
{
}

bool ExitStatus::Exited() const
{
    return WIFEXITED(waitStatus_);
}

int ExitStatus::Code() const
{
    return WEXITSTATUS(waitStatus_);
}

bool ExitStatus::Signaled() const
{
    return WIFSIGNALED(waitStatus_);
}

int ExitStatus::Signal() const
{
    return WTERMSIG(waitStatus_);
}

std::string ExitStatus::Describe() const
{
    if (Exited()) {
        return "exit status " + std::to_string(Code());
    }
    if (Signaled()) {
        return "signal " + std::to_string(Signal()) + " (" + strsignal(Signal()) + ")";
    }
    // A stopped or continued child passes neither test above.
    return "wait status " + std::to_string(waitStatus_);
}
