#include "BufferedScreen.h"
#include "LiteralColumn.h"
#include "number/Extended.h"
#include "number/SoftExtended.h"
#include "vantrel/CColor.h"
#include "vantrel/ColumnArithmetic.h"
#include "vantrel/ColumnStep.h"
#include "vantrel/Logistic.h"

#include <benchmark/benchmark.h>


namespace {

// The fixed point, a cycle of two, the chaotic band and r = 4, where the orbit sits on 0.
void Columns(benchmark::internal::Benchmark* benchmark)
{
    for (const int column : {0, 640, 1000, 1279}) {
        benchmark->Arg(column);
    }
}

// The program's column step: one orbit of 10149 steps, read off 150 times.
void BM_ColumnRows(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(ColumnRows(column));
    }
    state.SetItemsProcessed(state.iterations() * 10149);
}
BENCHMARK(BM_ColumnRows)->Apply(Columns);

// The same with its 150 stores into a window-sized buffer, as a frame does it.
void BM_ColumnStep(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    const BufferedScreen buffer(1280, 720, CColor(0, 0, 0, 255));
    for ([[maybe_unused]] auto _ : state) {
        ColumnStep(column);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10149);
}
BENCHMARK(BM_ColumnStep)->Apply(Columns);

// 150 separate orbits, 1,511,175 steps: what the column step would cost without the read-off.
void BM_LiteralColumn(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(LiteralColumnRows(column));
    }
    state.SetItemsProcessed(state.iterations() * 1511175);
}
BENCHMARK(BM_LiteralColumn)->Apply(Columns)->Unit(benchmark::kMillisecond);

// The bare chain of 10149 dependent steps: each step needs the one before, so no evaluation of a
// column can take less than this.
void BM_Logistic10149(benchmark::State& state)
{
    const float r = ColumnParameter(static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(Logistic(r, 10149));
    }
    state.SetItemsProcessed(state.iterations() * 10149);
}
BENCHMARK(BM_Logistic10149)->Apply(Columns);

// The column step in the software model, on any build.
void BM_SoftColumnRows(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(ColumnRowsIn<CSoftExtended>(column));
    }
    state.SetItemsProcessed(state.iterations() * 10149);
}
BENCHMARK(BM_SoftColumnRows)->Apply(Columns);

// Every column once: the mean cost of a column over the whole picture, periodic and chaotic.
void BM_SoftAllColumns(benchmark::State& state)
{
    for ([[maybe_unused]] auto _ : state) {
        for (int column = 0; column < 1280; ++column) {
            benchmark::DoNotOptimize(ColumnRowsIn<CSoftExtended>(column));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1280 * 10149);
}
BENCHMARK(BM_SoftAllColumns)->Unit(benchmark::kMillisecond);

#if VANTREL_LONG_DOUBLE_IS_X87
// The same column step on the x87 unit, beside the software model even in a build whose program
// uses the model.
void BM_X87ColumnRows(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(ColumnRowsIn<long double>(column));
    }
    state.SetItemsProcessed(state.iterations() * 10149);
}
BENCHMARK(BM_X87ColumnRows)->Apply(Columns);

void BM_X87AllColumns(benchmark::State& state)
{
    for ([[maybe_unused]] auto _ : state) {
        for (int column = 0; column < 1280; ++column) {
            benchmark::DoNotOptimize(ColumnRowsIn<long double>(column));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1280 * 10149);
}
BENCHMARK(BM_X87AllColumns)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
