#include "engine/CRenderer.h"

#include "engine/ColumnKernel.h"
#include "number/FloatingPointControl.h"
#include "view/ViewArithmetic.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <system_error>
#include <utility>

namespace {

// The orbits one kernel call computes side by side. Five fill the x87 unit's pipeline and, with
// two of their parameters and a step in flight, all eight of its registers (StepChains). The
// software model's steps branch on their products' leading bits, and two orbits side by side are
// the fastest natively and under WebAssembly: more hold more values than x86-64's sixteen
// registers, and in chaotic columns, where those branches are guessed wrong about half the time,
// four take about a quarter longer than two natively (bench/ExploreBench.cpp).
#if VANTREL_EXTENDED_IS_X87
constexpr int kChains = 5;
#else
constexpr int kChains = 2;
#endif

// The first column of each item in the order they are handed out: every 64th item first, then
// the ones halfway between, and so on, so that a picture in progress shows the whole view
// coarsely before it fills in.
std::vector<int> CoarseToFine(int items, int columnsPerItem)
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(items));
    int stride = 1;
    while (stride * 2 < items && stride < 64) {
        stride *= 2;
    }
    for (int i = 0; i < items; i += stride) {
        order.push_back(i * columnsPerItem);
    }
    for (; stride > 1; stride /= 2) {
        for (int i = stride / 2; i < items; i += stride) {
            order.push_back(i * columnsPerItem);
        }
    }
    return order;
}

}  // namespace

// What the workers need of a render, fixed when it starts: they hold it while they compute, so
// that a new render never changes what an older one reads.
struct CRenderer::CJob {
    CView view;
    unsigned generation = 0;
    CRowMap<Extended> rows;
    long sampleCount = 0;
    int columnsPerItem = 0;
    std::vector<int> order;

    CJob(const CView& view_, unsigned generation_)
        : view(view_), generation(generation_), rows(view.x.low, view.x.high, view.height),
          sampleCount(view.SampleCount())
    {
        // Whole columns per item, and a whole number of kernel calls where the samples allow.
        const int samples = view.SamplesPerColumn();
        columnsPerItem = kChains / std::gcd(kChains, samples);
        const int items = (view.width + columnsPerItem - 1) / columnsPerItem;
        order = CoarseToFine(items, columnsPerItem);
    }
};

CRenderer::CRenderer(int workers)
{
    // A thread that cannot be made, for want of a process slot, a stack or the memory of its
    // state, ends the pool where it is: throwing on from here would destroy the threads already
    // made while they run, and the condition variables while they wait on them, which aborts or
    // hangs the process.
    threads_.reserve(static_cast<std::size_t>(std::max(0, workers)));
    for (int i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    workers_ = static_cast<int>(threads_.size());
}

CRenderer::~CRenderer()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        ++generation_;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

int CRenderer::MachineThreads()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void CRenderer::Start(const CView& view)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The row scale is formed here, on the calling thread.
        UseExtendedPrecision();
        // Workers still on the old render see the new generation within a few thousand steps and
        // drop what they had; nothing they write reaches the counts cleared here.
        const unsigned generation = ++generation_;
        job_ = std::make_shared<const CJob>(view, generation);
        nextItem_ = 0;
        itemsDone_ = 0;
        columnsDone_ = 0;
        startedAt_ = std::chrono::steady_clock::now();
        finishedColumns_.clear();
        view_ = view;
        counts_.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height),
                       0u);
    }
    work_.notify_all();
    finished_.notify_all();
}

void CRenderer::Cancel()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        if (job_) {
            nextItem_ = job_->order.size();
        }
    }
    finished_.notify_all();
}

void CRenderer::Run(std::chrono::steady_clock::time_point deadline)
{
    std::vector<std::uint32_t> scratch;
    std::unique_lock<std::mutex> lock(mutex_);
    while (std::chrono::steady_clock::now() < deadline && ComputeNext(lock, scratch)) {
    }
}

void CRenderer::Wait()
{
    if (workers_ == 0) {
        Run(std::chrono::steady_clock::time_point::max());
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // A cancel or a new start moves the generation past the job's.
    finished_.wait(lock, [this] {
        return !job_ || generation_ != job_->generation || itemsDone_ == job_->order.size();
    });
}

bool CRenderer::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    if (workers_ == 0) {
        Run(deadline);
        return IsFinished();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait_until(lock, deadline, [this] {
        return !job_ || generation_ != job_->generation || itemsDone_ == job_->order.size();
    });
    return job_ && generation_ == job_->generation && itemsDone_ == job_->order.size();
}

bool CRenderer::IsFinished() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return job_ && generation_ == job_->generation && itemsDone_ == job_->order.size();
}

std::optional<std::chrono::steady_clock::time_point> CRenderer::FinishedAt() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (job_ && generation_ == job_->generation && itemsDone_ == job_->order.size()) {
        return finishedAt_;
    }
    return std::nullopt;
}

std::vector<int> CRenderer::TakeFinishedColumns()
{
    std::vector<int> columns;
    const std::lock_guard<std::mutex> lock(mutex_);
    columns.swap(finishedColumns_);
    return columns;
}

CRenderer::CProgress CRenderer::Progress() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return {columnsDone_, view_.width, startedAt_};
}

void CRenderer::Work()
{
    // The x87 unit's precision control is per thread, and a new thread may start at 53 bits.
    UseExtendedPrecision();
    std::vector<std::uint32_t> scratch;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (!ComputeNext(lock, scratch)) {
            work_.wait(lock, [this] {
                return stopping_ || (job_ && nextItem_ < job_->order.size());
            });
        }
    }
}

bool CRenderer::ComputeNext(std::unique_lock<std::mutex>& lock, std::vector<std::uint32_t>& scratch)
{
    if (!job_ || nextItem_ >= job_->order.size()) {
        return false;
    }
    const std::shared_ptr<const CJob> job = job_;
    const int firstColumn = job->order[nextItem_++];
    lock.unlock();

    // The item's columns are counted in scratch, one column of rows after another, with one
    // more column where chains beyond the item's last sample put their states.
    const CView& view = job->view;
    const int height = view.height;
    const int columns = std::min(job->columnsPerItem, view.width - firstColumn);
    const int samples = view.SamplesPerColumn();
    scratch.assign(static_cast<std::size_t>(columns + 1) * static_cast<std::size_t>(height), 0u);
    std::uint32_t* const spare = scratch.data() + static_cast<std::size_t>(columns) * height;
    const long firstSample = static_cast<long>(firstColumn) * samples;
    const long endSample = firstSample + static_cast<long>(columns) * samples;
    const auto stillWanted = [this, &job] { return generation_.load() == job->generation; };

    UseExtendedPrecision();
    bool complete = true;
    for (long group = firstSample; group < endSample && complete; group += kChains) {
        Extended r[kChains];
        std::uint32_t* counts[kChains];
        for (int k = 0; k < kChains; ++k) {
            const long sample = std::min(group + k, endSample - 1);
            r[k] = SampleParameter(view.r.low, view.r.high, sample, job->sampleCount);
            counts[k] = group + k < endSample
                            ? scratch.data() + static_cast<std::size_t>(sample / samples -
                                                                        firstColumn) * height
                            : spare;
        }
        complete = CountChains<Extended, kChains>(r, job->rows, view.steps, view.states, counts,
                                                  stillWanted);
    }

    lock.lock();
    if (!complete || generation_ != job->generation) {
        return true;
    }
    std::copy(scratch.begin(), scratch.end() - height,
              counts_.begin() + static_cast<std::ptrdiff_t>(firstColumn) * height);
    for (int column = firstColumn; column < firstColumn + columns; ++column) {
        finishedColumns_.push_back(column);
    }
    columnsDone_ += columns;
    if (++itemsDone_ == job->order.size()) {
        finishedAt_ = std::chrono::steady_clock::now();
        finished_.notify_all();
    }
    return true;
}
