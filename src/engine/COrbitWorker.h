#pragma once

#include "engine/COrbitSummariser.h"
#include "engine/OrbitSummary.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Computes orbit summaries away from an event loop: on a thread of its own, or, in a page without
// threads, on the caller's thread in slices under a deadline (Run), like CRenderer. A request
// replaces any earlier one, finished or not, at once: the work on the earlier one stops within a
// slice, and its summary is never handed out.
class COrbitWorker {
public:
    // With ownThread, a thread of its own computes; without, or where the system makes no more
    // threads, Run and WaitUntil compute on the calling thread.
    explicit COrbitWorker(bool ownThread);
    ~COrbitWorker();
    COrbitWorker(const COrbitWorker&) = delete;
    COrbitWorker& operator=(const COrbitWorker&) = delete;

    // Asks for the summary of the view's column, 0 <= column < width, dropping any summary asked
    // for before and not yet taken.
    void Request(const CView& view, int column);
    // Takes the summary of the newest request once it is finished: true once for each request.
    bool Take(COrbitSummary& summary);
    // Whether a request is still being computed.
    bool Computing() const;
    // Whether a request's summary is still to be taken: being computed, or finished.
    bool Pending() const;
    // Without a thread of its own, computes slices of the request until it is finished or the
    // deadline has passed; with one, returns at once.
    void Run(std::chrono::steady_clock::time_point deadline);
    // Returns once the newest request's summary is ready to take, or at the deadline; whether it
    // is ready.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Whether a thread of its own computes.
    bool HasThread() const { return thread_.joinable(); }

private:
    struct CRequest {
        CView view;
        int column = 0;
    };

    mutable std::mutex mutex_;
    std::condition_variable requested_;
    std::condition_variable finished_;
    bool stopping_ = false;
    // Each request's number; work for an older one is dropped.
    unsigned generation_ = 0;
    std::optional<CRequest> request_;
    bool computing_ = false;
    std::optional<COrbitSummary> summary_;
    // The request being computed and its number, touched only by whoever computes: the thread,
    // or the callers of Run.
    std::unique_ptr<COrbitSummariser> work_;
    unsigned workGeneration_ = 0;
    std::thread thread_;

    void Work();
    // Computes one slice of the newest request, with the lock held on entry and on return;
    // false when there is nothing to compute.
    bool Slice(std::unique_lock<std::mutex>& lock);
};
