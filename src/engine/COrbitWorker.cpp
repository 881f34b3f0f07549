#include "engine/COrbitWorker.h"

#include "view/ViewEdits.h"

#include <system_error>

namespace {

// The map's steps of one slice: short enough that a newer request waits for little, or a frame
// for little in a page, and long enough that the lock is taken rarely.
constexpr long kSliceSteps = 1L << 15;

}  // namespace

COrbitWorker::COrbitWorker(bool ownThread)
{
    if (!ownThread) {
        return;
    }
    try {
        thread_ = std::thread(&COrbitWorker::Work, this);
    } catch (const std::system_error&) {
        // Without a thread the caller computes in Run and WaitUntil.
    }
}

COrbitWorker::~COrbitWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        ++generation_;
    }
    requested_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void COrbitWorker::Request(const CView& view, int column)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        request_ = CRequest{view, column};
        computing_ = true;
        summary_.reset();
    }
    requested_.notify_all();
}

bool COrbitWorker::Take(COrbitSummary& summary)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!summary_) {
        return false;
    }
    summary = std::move(*summary_);
    summary_.reset();
    return true;
}

bool COrbitWorker::Computing() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return computing_;
}

bool COrbitWorker::Pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return computing_ || summary_.has_value();
}

void COrbitWorker::Run(std::chrono::steady_clock::time_point deadline)
{
    if (thread_.joinable()) {
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    while (std::chrono::steady_clock::now() < deadline && Slice(lock)) {
    }
}

bool COrbitWorker::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    Run(deadline);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait_until(lock, deadline, [this] { return summary_.has_value(); });
    return summary_.has_value();
}

void COrbitWorker::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (!Slice(lock)) {
            requested_.wait(lock, [this] { return stopping_ || request_.has_value(); });
        }
    }
}

bool COrbitWorker::Slice(std::unique_lock<std::mutex>& lock)
{
    if (request_) {
        work_ = std::make_unique<COrbitSummariser>(request_->view, request_->column,
                                                   ParameterOfColumn(request_->view,
                                                                     request_->column));
        workGeneration_ = generation_;
        request_.reset();
    }
    if (!work_) {
        return false;
    }
    lock.unlock();
    const bool done = work_->Advance(kSliceSteps);
    lock.lock();
    if (workGeneration_ != generation_) {
        // A newer request came, or the worker is ending: this work is no one's.
        work_.reset();
        return true;
    }
    if (done) {
        summary_ = work_->Summary();
        work_.reset();
        computing_ = false;
        finished_.notify_all();
    }
    return true;
}
