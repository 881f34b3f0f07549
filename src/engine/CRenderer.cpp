#include "engine/CRenderer.h"

#include "engine/ColumnKernel.h"
#include "number/FloatingPointControl.h"
#include "view/ViewArithmetic.h"

#include <algorithm>
#include <new>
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

// The kernel skips what repeats once an orbit's state recurs, in every build but one: the page's
// engine that the web build makes for the page's benchmark alone, which computes every state, so
// that the benchmark times what the skipping gives the page.
#ifdef VANTREL_COMPUTE_EVERY_STATE
constexpr ERepeats kRepeats = ERepeats::Compute;
#else
constexpr ERepeats kRepeats = ERepeats::Skip;
#endif

// The samples an item holds at least.
constexpr int kSamplesPerItem = 4 * kChains;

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
    // The samples done, of items finished or not: an item holds many columns' worth of orbits,
    // so that its columns alone would tell the progress of a long render only item by item.
    mutable std::atomic<long> samplesDone{0};

    CJob(const CView& view_, unsigned generation_)
        : view(view_), generation(generation_), rows(view.x.low, view.x.high, view.height),
          sampleCount(view.SampleCount())
    {
        // Whole columns per item, with samples enough that a chain whose orbit is done early
        // finds another to take while the slowest of the item is still computed.
        const int samples = view.SamplesPerColumn();
        columnsPerItem = std::max(1, (kSamplesPerItem + samples - 1) / samples);
        const int items = (view.width + columnsPerItem - 1) / columnsPerItem;
        order = CoarseToFine(items, columnsPerItem);
    }
};

// An item in computation: its columns' parameters, counts and cycles, and the kernel's chains,
// which keep their orbits between the slices of work of a caller that computes under a deadline.
struct CRenderer::CItem {
    std::shared_ptr<const CJob> job;
    int firstColumn = 0;
    int columns = 0;
    std::vector<Extended> parameters;
    std::vector<std::uint32_t> counts;
    std::vector<COrbitCycle> cycles;
    std::unique_ptr<CSampleChains<Extended, kChains>> chains;

    CItem(std::shared_ptr<const CJob> job_, int firstColumn_)
        : job(std::move(job_)), firstColumn(firstColumn_)
    {
        const CView& view = job->view;
        const int samples = view.SamplesPerColumn();
        columns = std::min(job->columnsPerItem, view.width - firstColumn);
        const long firstSample = static_cast<long>(firstColumn) * samples;
        parameters.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(samples));
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            parameters[i] = SampleParameter(view.r.low, view.r.high,
                                            firstSample + static_cast<long>(i), job->sampleCount);
        }
        counts.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(view.height),
                      0u);
        cycles.assign(static_cast<std::size_t>(columns), COrbitCycle());
        CSampleBatch<Extended> batch;
        batch.parameters = parameters.data();
        batch.count = static_cast<long>(parameters.size());
        batch.samplesPerColumn = samples;
        batch.counts = counts.data();
        batch.height = view.height;
        batch.cycles = cycles.data();
        batch.rows = &job->rows;
        batch.samplesDone = &job->samplesDone;
        batch.steps = view.steps;
        batch.states = view.states;
        chains = std::make_unique<CSampleChains<Extended, kChains>>(batch, kRepeats);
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
    pending_.reset();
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
        cycles_.assign(static_cast<std::size_t>(view.width), COrbitCycle());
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
    std::unique_lock<std::mutex> lock(mutex_);
    while (std::chrono::steady_clock::now() < deadline && ComputeNext(lock, pending_, deadline)) {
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

std::vector<long> CRenderer::Periods() const
{
    std::vector<long> periods;
    periods.reserve(cycles_.size());
    for (const COrbitCycle& cycle : cycles_) {
        periods.push_back(cycle.Found() ? cycle.period : 0);
    }
    return periods;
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
    if (!job_) {
        return {columnsDone_, view_.width, startedAt_};
    }
    // The columns finished, or the samples done in columns' worth when that says more; a sample
    // whose column is not yet handed over counts as done.
    const long samples = job_->view.SamplesPerColumn();
    const long done = std::max(columnsDone_, job_->samplesDone.load(std::memory_order_relaxed) / samples);
    return {std::min(done, static_cast<long>(view_.width)), view_.width, startedAt_};
}

void CRenderer::Work()
{
    // The x87 unit's precision control is per thread, and a new thread may start at 53 bits.
    UseExtendedPrecision();
    std::unique_ptr<CItem> item;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (!ComputeNext(lock, item, std::chrono::steady_clock::time_point::max())) {
            work_.wait(lock, [this] {
                return stopping_ || (job_ && nextItem_ < job_->order.size());
            });
        }
    }
}

bool CRenderer::ComputeNext(std::unique_lock<std::mutex>& lock, std::unique_ptr<CItem>& item,
                            std::chrono::steady_clock::time_point deadline)
{
    // An item left by a slice of work that ran out of time is taken up again while its render is
    // the current one; one of an older render is dropped.
    if (item && (!job_ || item->job != job_ || generation_ != job_->generation)) {
        item.reset();
    }
    if (!item) {
        if (!job_ || nextItem_ >= job_->order.size()) {
            return false;
        }
        const int firstColumn = job_->order[nextItem_++];
        const std::shared_ptr<const CJob> job = job_;
        lock.unlock();
        UseExtendedPrecision();
        item = std::make_unique<CItem>(job, firstColumn);
    } else {
        lock.unlock();
    }

    const unsigned generation = item->job->generation;
    const bool timed = deadline != std::chrono::steady_clock::time_point::max();
    const auto stillWanted = [this, generation, timed, deadline] {
        return generation_.load() == generation &&
               (!timed || std::chrono::steady_clock::now() < deadline);
    };
    UseExtendedPrecision();
    const bool complete = item->chains->Run(stillWanted);

    lock.lock();
    if (generation_ != generation) {
        item.reset();
        return true;
    }
    if (!complete) {
        // Out of time: the item stays with the caller for its next slice.
        return true;
    }
    const CView& view = item->job->view;
    const int firstColumn = item->firstColumn;
    std::copy(item->counts.begin(), item->counts.end(),
              counts_.begin() + static_cast<std::ptrdiff_t>(firstColumn) * view.height);
    std::copy(item->cycles.begin(), item->cycles.end(),
              cycles_.begin() + static_cast<std::ptrdiff_t>(firstColumn));
    for (int column = firstColumn; column < firstColumn + item->columns; ++column) {
        finishedColumns_.push_back(column);
    }
    columnsDone_ += item->columns;
    const std::size_t items = item->job->order.size();
    item.reset();
    if (++itemsDone_ == items) {
        finishedAt_ = std::chrono::steady_clock::now();
        finished_.notify_all();
    }
    return true;
}
