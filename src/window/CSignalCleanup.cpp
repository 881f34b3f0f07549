#include "window/CSignalCleanup.h"

#include <csignal>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#include <wchar.h>
#else
#include <unistd.h>
#endif

namespace {

// A signal handler can reach nothing but static storage and may call only async-signal-safe
// functions, so the path is formatted here in advance, and the handler unlinks it and raises the
// signal again under its default action.
#ifdef _WIN32
using PathChar = wchar_t;
constexpr int kSignals[] = {SIGINT, SIGTERM};
#else
using PathChar = char;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif
constexpr std::size_t kMostPath = 4096;
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

PathChar gPath[kMostPath];
volatile std::sig_atomic_t gArmed = 0;
#ifdef _WIN32
void (*gFormer[kSignalCount])(int);
#else
struct sigaction gFormer[kSignalCount];
#endif

void RemoveAndEnd(int signal)
{
    if (gArmed != 0) {
#ifdef _WIN32
        static_cast<void>(_wunlink(gPath));
#else
        static_cast<void>(unlink(gPath));
#endif
    }
    static_cast<void>(std::signal(signal, SIG_DFL));
    static_cast<void>(std::raise(signal));
}

}  // namespace

CSignalCleanup::CSignalCleanup(const std::string& path)
{
    const auto native = std::filesystem::u8path(path).native();
    if (native.empty() || native.size() >= kMostPath) {
        return;
    }
    std::memcpy(gPath, native.c_str(), (native.size() + 1) * sizeof(PathChar));
    gArmed = 1;
    armed_ = true;
    // A signal the process ignores, as SIGHUP under nohup, stays ignored.
    for (std::size_t i = 0; i < kSignalCount; ++i) {
#ifdef _WIN32
        gFormer[i] = std::signal(kSignals[i], RemoveAndEnd);
        if (gFormer[i] == SIG_IGN) {
            static_cast<void>(std::signal(kSignals[i], SIG_IGN));
        }
#else
        sigaction(kSignals[i], nullptr, &gFormer[i]);
        if (gFormer[i].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kSignals) {
            sigaddset(&action.sa_mask, other);
        }
        sigaction(kSignals[i], &action, nullptr);
#endif
    }
}

CSignalCleanup::~CSignalCleanup()
{
    if (!armed_) {
        return;
    }
    for (std::size_t i = 0; i < kSignalCount; ++i) {
#ifdef _WIN32
        static_cast<void>(std::signal(kSignals[i], gFormer[i]));
#else
        sigaction(kSignals[i], &gFormer[i], nullptr);
#endif
    }
    gArmed = 0;
}
