// The explorer's engine: its column kernel over whole frames on one thread, with one orbit at a
// time against several interleaved, in the x87 unit and in the software model, and its renderer's
// pool of threads over whole frames, from Start to the last column.

#include "engine/CRenderer.h"
#include "engine/ColumnKernel.h"
#include "number/Extended.h"
#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"
#include "number/SoftExtended.h"
#include "view/CView.h"
#include "view/ViewArithmetic.h"
#include "view/ViewText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

CView PointsView()
{
    return HomeView(kWidth, kHeight);
}

CView DensityView()
{
    CView view = HomeView(kWidth, kHeight);
    view.style = EStyle::Density;
    view.states = DefaultStates(EStyle::Density);
    return view;
}

// The same diagram's periodic part alone, r from 2.5 to 3.4, its chaotic part, r from 3.6 to 4,
// and a deep view 1e-14 wide in the chaotic band: the software model's steps branch on their
// products' leading bits, which a chaotic orbit makes hard to predict.
CView PartView(const char* low, const char* high)
{
    CView view;
    std::string error;
    ParseViewText(std::string("r=") + low + ":" + high, kWidth, kHeight, view, error);
    return view;
}

// The fastest repetition beside the median: on a machine that others share, the fastest run is
// the one least slowed by them.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// A value of the extended format as the number type Number holds it, bit for bit.
template <typename Number>
Number As(const Extended& value);

#if VANTREL_LONG_DOUBLE_IS_X87
template <>
long double As<long double>(const Extended& value)
{
    const CExtendedParts parts = PartsOf(value);
    return std::ldexp(static_cast<long double>(parts.significand), parts.exponent);
}
#endif

template <>
CSoftExtended As<CSoftExtended>(const Extended& value)
{
    const CExtendedParts parts = PartsOf(value);
    return CSoftExtended(parts.significand, parts.exponent);
}

// A whole frame of the view as the kernel counts it on one thread, without the renderer's pool:
// the sample parameters and the rows' scale are formed once, in extended precision, before any
// timing, and the counts go column by column into one buffer.
template <typename Number>
class CKernelFrame {
public:
    explicit CKernelFrame(const CView& view) : view_(view), rows_(RowsOf(view))
    {
        const long sampleCount = view.SampleCount();
        r_.resize(static_cast<std::size_t>(sampleCount));
        for (long j = 0; j < sampleCount; ++j) {
            r_[static_cast<std::size_t>(j)] =
                As<Number>(SampleParameter(view.r.low, view.r.high, j, sampleCount));
        }
        counts_.resize(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
        cycles_.resize(static_cast<std::size_t>(view.width));
    }

    // The whole frame as one batch for the kernel, into this frame's counts and cycles.
    CSampleBatch<Number> Batch()
    {
        CSampleBatch<Number> batch;
        batch.parameters = r_.data();
        batch.count = static_cast<long>(r_.size());
        batch.samplesPerColumn = view_.SamplesPerColumn();
        batch.counts = counts_.data();
        batch.height = view_.height;
        batch.cycles = cycles_.data();
        batch.rows = &rows_;
        batch.steps = view_.steps;
        batch.states = view_.states;
        return batch;
    }

    // Every count back to 0, for the next frame.
    void Clear() { std::fill(counts_.begin(), counts_.end(), 0u); }

    const std::uint32_t* Counts() const { return counts_.data(); }

private:
    // The unit is set to extended precision here, where the first member that needs it is made,
    // so that the parameters the constructor forms after it are exact too.
    static CRowMap<Number> RowsOf(const CView& view)
    {
        UseExtendedPrecision();
        return CRowMap<Number>(As<Number>(view.x.low), As<Number>(view.x.high), view.height);
    }

    CView view_;
    CRowMap<Number> rows_;
    std::vector<Number> r_;
    std::vector<std::uint32_t> counts_;
    std::vector<COrbitCycle> cycles_;
};

// The frame counted kChains orbits side by side, as the renderer does it on one thread. With
// ERepeats::Compute every state of every orbit is computed, as before the kernel skipped what
// repeats.
template <typename Number, int kChains, typename RowOf = CTruncatedRow>
void KernelFrame(benchmark::State& state, const CView& view, ERepeats repeats = ERepeats::Skip)
{
    CKernelFrame<Number> frame(view);
    const CSampleBatch<Number> batch = frame.Batch();
    for ([[maybe_unused]] auto _ : state) {
        frame.Clear();
        CSampleChains<Number, kChains, RowOf> chains(batch, repeats);
        chains.Run([] { return true; });
        benchmark::DoNotOptimize(frame.Counts());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * view.SampleCount() * (view.steps + view.states - 1));
}

#if VANTREL_LONG_DOUBLE_IS_X87
// The points frame on the x87 unit with 1 to 8 orbits side by side: one orbit waits for each
// step's result. Five are the renderer's, with their transient in StepChains's registers; the
// others are compiled, and from six on their parameters are loaded from memory at every step.
template <int kChains>
void BM_KernelPoints(benchmark::State& state)
{
    KernelFrame<long double, kChains>(state, PointsView());
}
BENCHMARK_TEMPLATE(BM_KernelPoints, 1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_KernelPoints, 2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_KernelPoints, 4)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_KernelPoints, 5)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_KernelPoints, 6)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_KernelPoints, 8)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// A plain conversion of a scaled state to its row, which switches the x87 unit's rounding mode
// to truncation and back around each state.
struct CPlainRow {
    int operator()(const long double& v) const { return static_cast<int>(v); }
};

// The rounding trick that TruncatedRow falls back on without SSE3.
struct CRoundingRow {
    int operator()(const long double& v) const { return TruncatedRowByRounding(v); }
};

// The density frame on one thread, its 5,120,000 states turned into rows by TruncatedRow (fisttp
// where the processor has SSE3), by the rounding trick alone and by a plain conversion.
void BM_KernelDensity(benchmark::State& state)
{
    KernelFrame<long double, 5>(state, DensityView());
}
BENCHMARK(BM_KernelDensity)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_KernelDensityPlainRow(benchmark::State& state)
{
    KernelFrame<long double, 5, CPlainRow>(state, DensityView());
}
BENCHMARK(BM_KernelDensityPlainRow)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_KernelDensityRoundingRow(benchmark::State& state)
{
    KernelFrame<long double, 5, CRoundingRow>(state, DensityView());
}
BENCHMARK(BM_KernelDensityRoundingRow)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
#endif

// The points frame in the software model, one orbit at a time and up to six side by side; the
// renderer takes two.
template <int kChains>
void BM_SoftKernelPoints(benchmark::State& state)
{
    KernelFrame<CSoftExtended, kChains>(state, PointsView());
}
BENCHMARK_TEMPLATE(BM_SoftKernelPoints, 1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_SoftKernelPoints, 2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_SoftKernelPoints, 4)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_SoftKernelPoints, 6)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

#if VANTREL_LONG_DOUBLE_IS_X87
void BM_KernelPeriodic(benchmark::State& state)
{
    KernelFrame<long double, 5>(state, PartView("2.5", "3.4"));
}
BENCHMARK(BM_KernelPeriodic)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_KernelChaotic(benchmark::State& state)
{
    KernelFrame<long double, 5>(state, PartView("3.6", "4"));
}
BENCHMARK(BM_KernelChaotic)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_KernelDeep(benchmark::State& state)
{
    KernelFrame<long double, 5>(state, PartView("3.9", "3.90000000000001"));
}
BENCHMARK(BM_KernelDeep)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
#endif

void BM_SoftKernelPeriodic(benchmark::State& state)
{
    KernelFrame<CSoftExtended, 2>(state, PartView("2.5", "3.4"));
}
BENCHMARK(BM_SoftKernelPeriodic)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_SoftKernelChaotic(benchmark::State& state)
{
    KernelFrame<CSoftExtended, 2>(state, PartView("3.6", "4"));
}
BENCHMARK(BM_SoftKernelChaotic)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_SoftKernelDeep(benchmark::State& state)
{
    KernelFrame<CSoftExtended, 2>(state, PartView("3.9", "3.90000000000001"));
}
BENCHMARK(BM_SoftKernelDeep)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// The kernel on one thread with and without taking what repeats from each orbit's cycle, over
// the home view in both styles, the period-3 window, a chaotic view and a view 1e-7 wide at the
// accumulation point, where no orbit repeats. The two frames are timed in turn, each iteration
// once each, so that a machine shared with other work slows both alike; the counter "ratio" is
// the fastest frame that skips over the fastest that computes every state: what the skipping
// saves, and what its search costs where nothing repeats.
template <typename Number, int kChains>
class CKernelFrames {
public:
    explicit CKernelFrames(const CView& view) : frame_(view) {}

    // The seconds one frame takes.
    double Time(ERepeats repeats)
    {
        const auto start = std::chrono::steady_clock::now();
        UseExtendedPrecision();
        frame_.Clear();
        CSampleChains<Number, kChains> chains(frame_.Batch(), repeats);
        chains.Run([] { return true; });
        benchmark::DoNotOptimize(frame_.Counts());
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    CKernelFrame<Number> frame_;
};

void RepeatsRatio(benchmark::State& state, const CView& view)
{
#if VANTREL_EXTENDED_IS_X87
    CKernelFrames<long double, 5> frames(view);
#else
    CKernelFrames<CSoftExtended, 2> frames(view);
#endif
    double computing = 1e300;
    double skipping = 1e300;
    for ([[maybe_unused]] auto _ : state) {
        computing = std::min(computing, frames.Time(ERepeats::Compute));
        skipping = std::min(skipping, frames.Time(ERepeats::Skip));
    }
    state.counters["compute_ms"] = computing * 1e3;
    state.counters["skip_ms"] = skipping * 1e3;
    state.counters["ratio"] = skipping / computing;
}

void BM_RepeatsHomePoints(benchmark::State& state)
{
    RepeatsRatio(state, PointsView());
}
void BM_RepeatsHomeDensity(benchmark::State& state)
{
    RepeatsRatio(state, DensityView());
}
void BM_RepeatsPeriodThree(benchmark::State& state)
{
    RepeatsRatio(state, PartView("3.8415", "3.857"));
}
void BM_RepeatsChaotic(benchmark::State& state)
{
    RepeatsRatio(state, PartView("3.9", "4"));
}
void BM_RepeatsAccumulation(benchmark::State& state)
{
    RepeatsRatio(state, PartView("3.5699456", "3.5699457"));
}
BENCHMARK(BM_RepeatsHomePoints)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepeatsHomeDensity)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_RepeatsPeriodThree)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepeatsChaotic)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepeatsAccumulation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The threads of the benchmarks below: 1, 2, 4, 8 and all the machine's processors.
void Threads(benchmark::internal::Benchmark* benchmark)
{
    const int all = CRenderer::MachineThreads();
    for (const int threads : {1, 2, 4, 8}) {
        if (threads < all) {
            benchmark->Arg(threads);
        }
    }
    benchmark->Arg(all);
}

// A whole frame from the renderer's Start to its Wait, on a pool of range(0) workers made once:
// what a window's re-render of a changed view costs.
void RendererFrame(benchmark::State& state, const CView& view)
{
    CRenderer renderer(static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state) {
        renderer.Start(view);
        renderer.Wait();
        benchmark::DoNotOptimize(renderer.Counts().data());
    }
    state.SetItemsProcessed(state.iterations() * view.SampleCount() *
                            (view.steps + view.states - 1));
}

void BM_RendererPoints(benchmark::State& state)
{
    RendererFrame(state, PointsView());
}
BENCHMARK(BM_RendererPoints)
    ->Apply(Threads)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_RendererDensity(benchmark::State& state)
{
    RendererFrame(state, DensityView());
}
BENCHMARK(BM_RendererDensity)
    ->Apply(Threads)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
