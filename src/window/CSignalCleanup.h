#pragma once

#include <string>

// Removes one file when SIGINT, SIGTERM or SIGHUP ends the process, as while --render writes its
// temporary file: the signal then ends the process as it would have, and no partial file stays
// behind. One cleanup at a time, on the program's main path; the signals' former handlers come
// back when it ends.
class CSignalCleanup {
public:
    explicit CSignalCleanup(const std::string& path);
    ~CSignalCleanup();
    CSignalCleanup(const CSignalCleanup&) = delete;
    CSignalCleanup& operator=(const CSignalCleanup&) = delete;

    // Whether the path fitted the handler's buffer, so that a signal removes it.
    bool IsArmed() const { return armed_; }

private:
    bool armed_ = false;
};
