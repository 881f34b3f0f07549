#pragma once

#include "engine/OrbitCycle.h"
#include "view/CView.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Computes the hit counts of a view's pixels on a pool of worker threads that lives as long as
// the renderer. The caller starts a view and takes whole columns as they finish, so that a
// window can show them at once; starting another view cancels the one in progress at once, and
// nothing of the cancelled render reaches the counts. Without workers the caller computes the
// columns itself, in Run, as long as it can spare the time: a slice of work ends within
// microseconds of its deadline however long the orbits are, and the next one goes on from where
// it stopped.
class CRenderer {
public:
    // How far the render started last has come: its columns done of all, counted by their
    // samples done while items are in progress, and when it started.
    struct CProgress {
        long done = 0;
        long total = 0;
        std::chrono::steady_clock::time_point started;
    };

    // workers threads compute the columns; with 0 only Run and Wait do. Where the system lets
    // fewer threads be made, as under a limit of processes or of address space, the renderer
    // works with those it could make, and with none the calling thread computes in Wait.
    explicit CRenderer(int workers);
    ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // One worker for each processor the machine has, at least one.
    static int MachineThreads();

    // Starts computing the view's picture, cancelling the one in progress. The counts are
    // cleared and sized for the view here, on the calling thread.
    void Start(const CView& view);
    // Stops the render in progress: columns not yet finished stay empty.
    void Cancel();
    // Computes columns on the calling thread, beside the workers, until the render is finished,
    // cancelled or the deadline has passed.
    void Run(std::chrono::steady_clock::time_point deadline);
    // Returns once every column is finished, or at once after a cancel.
    void Wait();
    // The same, but returns at the deadline at the latest; whether every column is finished.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

    // Whether every column of the view started last is finished.
    bool IsFinished() const;
    // When the last column of the view started last was finished, if every column is: a window
    // that looks later still learns how long the render took.
    std::optional<std::chrono::steady_clock::time_point> FinishedAt() const;
    // The columns finished since the last call, in the order they finished.
    std::vector<int> TakeFinishedColumns();
    // The part of the render started last that is done; any thread may ask.
    CProgress Progress() const;
    // The worker threads there are: those asked for, or fewer where no more could be made.
    int Workers() const { return workers_; }

    // The view started last.
    const CView& View() const { return view_; }
    // The hit counts of the view started last, column by column: column c's rows from the top are
    // at c * height to (c + 1) * height - 1. A column's counts are final once it is finished and
    // zero before.
    const std::vector<std::uint32_t>& Counts() const { return counts_; }
    // The cycle of each column's first sample, as OrbitCycle finds it within the orbit's steps,
    // column by column; final once the column is finished, and "no cycle" before.
    const std::vector<COrbitCycle>& Cycles() const { return cycles_; }
    // Each column's period from its cycle, 0 for "no cycle": what the period style colours by.
    std::vector<long> Periods() const;

private:
    struct CJob;
    struct CItem;

    int workers_ = 0;
    std::vector<std::thread> threads_;

    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    bool stopping_ = false;
    // The render each column belongs to; a worker's result of an older one is dropped.
    std::atomic<unsigned> generation_{0};
    std::shared_ptr<const CJob> job_;
    std::size_t nextItem_ = 0;
    std::size_t itemsDone_ = 0;
    long columnsDone_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
    std::vector<int> finishedColumns_;
    std::chrono::steady_clock::time_point finishedAt_;

    CView view_;
    std::vector<std::uint32_t> counts_;
    std::vector<COrbitCycle> cycles_;
    // The item that Run's last slice left unfinished at its deadline.
    std::unique_ptr<CItem> pending_;

    void Work();
    // Computes item, or the next item of the current render when it holds none or one of an
    // older render, until it is done, the render changes or the deadline passes; an item cut off
    // by the deadline stays in item. False when there was nothing to compute.
    bool ComputeNext(std::unique_lock<std::mutex>& lock, std::unique_ptr<CItem>& item,
                     std::chrono::steady_clock::time_point deadline);
};
