#include "engine/CRenderer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints the usual table and keeps each run's time per iteration, so that the ratios the program
// is held to can be printed from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: a log or a pipe gets plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // With repetitions the fastest stands for a benchmark that reports it, the median for
            // the others; a single run stands for itself.
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                fastest_[name] = {run.GetAdjustedRealTime() * Seconds(run.time_unit), run.counters};
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = {run.GetAdjustedRealTime() * Seconds(run.time_unit), run.counters};
            } else if (run.run_type == Run::RT_Iteration) {
                singles_[name] = {run.real_accumulated_time / static_cast<double>(run.iterations),
                                  run.counters};
            }
        }
    }

    // "a / b" for two benchmarks of this run, when both ran.
    void PrintRatio(const std::string& what, const std::string& a, const std::string& b) const
    {
        const double first = Time(a);
        const double second = Time(b);
        if (first > 0 && second > 0) {
            std::printf("%-52s %10.3f\n", what.c_str(), first / second);
        }
    }

    // The same, followed by the ratio times factor: a ratio of T threads to one, times T, is the
    // pool's overhead, 1 for a perfect share.
    void PrintRatio(const std::string& what, const std::string& a, const std::string& b,
                    double factor) const
    {
        const double first = Time(a);
        const double second = Time(b);
        if (first > 0 && second > 0) {
            std::printf("%-52s %10.3f %10.3f\n", what.c_str(), first / second,
                        factor * first / second);
        }
    }

    bool Ran(const std::string& name) const { return Find(name) != nullptr; }

    // A benchmark's counters, when it ran, one line: what, then each counter's value.
    void PrintCounters(const std::string& what, const std::string& name,
                       const std::vector<std::string>& counters) const
    {
        const CResult* result = Find(name);
        if (result == nullptr) {
            return;
        }
        std::printf("%-52s", what.c_str());
        for (const std::string& counter : counters) {
            const auto found = result->counters.find(counter);
            std::printf(" %10.3f", found != result->counters.end() ? found->second.value : 0.0);
        }
        std::printf("\n");
    }

private:
    // A run's seconds per iteration and its counters.
    struct CResult {
        double seconds = 0;
        benchmark::UserCounters counters;
    };

    static double Seconds(benchmark::TimeUnit unit)
    {
        return 1.0 / benchmark::GetTimeUnitMultiplier(unit);
    }

    // The run that stands for a benchmark, or null when it did not run.
    const CResult* Find(const std::string& name) const
    {
        for (const std::map<std::string, CResult>* results : {&fastest_, &medians_, &singles_}) {
            const auto found = results->find(name);
            if (found != results->end()) {
                return &found->second;
            }
        }
        return nullptr;
    }

    // Seconds per iteration, or 0 when the benchmark did not run.
    double Time(const std::string& name) const
    {
        const CResult* result = Find(name);
        return result != nullptr ? result->seconds : 0.0;
    }

    std::map<std::string, CResult> fastest_;
    std::map<std::string, CResult> medians_;
    std::map<std::string, CResult> singles_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios of this run\n");
    for (const char* column : {"0", "640", "1000", "1279"}) {
        const std::string suffix = std::string("/") + column;
        const std::string label = std::string("column ") + column;
        reporter.PrintRatio(label + ": literal evaluation / column step",
                            "BM_LiteralColumn" + suffix, "BM_ColumnStep" + suffix);
        reporter.PrintRatio(label + ": column step / Logistic(r, 10149)",
                            "BM_ColumnStep" + suffix, "BM_Logistic10149" + suffix);
        reporter.PrintRatio(label + ": soft column step / x87 column step",
                            "BM_SoftColumnRows" + suffix, "BM_X87ColumnRows" + suffix);
    }
    reporter.PrintRatio("all columns: soft column step / x87 column step", "BM_SoftAllColumns",
                        "BM_X87AllColumns");
    reporter.PrintRatio("drawing frame / bare present", "BM_DrawingFrame/real_time",
                        "BM_BarePresent/real_time");

    // The explorer's engine, on the home view at 1280 x 720.
    for (const char* chains : {"2", "4", "5", "6", "8"}) {
        reporter.PrintRatio(std::string("explorer points frame: ") + chains + " chains / 1 chain",
                            std::string("BM_KernelPoints<") + chains + ">", "BM_KernelPoints<1>");
    }
    for (const char* chains : {"2", "4", "6"}) {
        reporter.PrintRatio(std::string("explorer soft points frame: ") + chains +
                                " chains / 1 chain",
                            std::string("BM_SoftKernelPoints<") + chains + ">",
                            "BM_SoftKernelPoints<1>");
    }
    // The renderer's orbits side by side: two in the software model, five on the x87 unit.
    reporter.PrintRatio("explorer points frame: soft 2 chains / x87 5 chains",
                        "BM_SoftKernelPoints<2>", "BM_KernelPoints<5>");
    reporter.PrintRatio("explorer points frame: soft 4 chains / x87 5 chains",
                        "BM_SoftKernelPoints<4>", "BM_KernelPoints<5>");
    reporter.PrintRatio("explorer periodic part: soft 2 chains / x87 5 chains",
                        "BM_SoftKernelPeriodic", "BM_KernelPeriodic");
    reporter.PrintRatio("explorer chaotic part: soft 2 chains / x87 5 chains",
                        "BM_SoftKernelChaotic", "BM_KernelChaotic");
    reporter.PrintRatio("explorer deep view: soft 2 chains / x87 5 chains", "BM_SoftKernelDeep",
                        "BM_KernelDeep");
    reporter.PrintRatio("explorer density frame: plain row / TruncatedRow",
                        "BM_KernelDensityPlainRow", "BM_KernelDensity");
    reporter.PrintRatio("explorer density frame: rounding trick / TruncatedRow",
                        "BM_KernelDensityRoundingRow", "BM_KernelDensity");
    std::vector<int> threads = {2, 4, 8};
    if (CRenderer::MachineThreads() > 8) {
        threads.push_back(CRenderer::MachineThreads());
    }
    for (const int count : threads) {
        const std::string t = std::to_string(count);
        for (const std::string style : {"points", "density"}) {
            std::string label = "explorer ";
            label += style;
            label += " frame: ";
            label += t;
            label += " threads / 1 thread, and x ";
            label += t;
            const std::string name = style == "points" ? "BM_RendererPoints" : "BM_RendererDensity";
            reporter.PrintRatio(label, std::string(name).append("/").append(t).append("/real_time"),
                                name + "/1/real_time", count);
        }
    }
    const std::vector<std::string> ends = {"1", std::to_string(CRenderer::MachineThreads())};
    for (const std::string& t : ends) {
        reporter.PrintRatio("explorer density frame / points frame, " + t + " threads",
                            "BM_RendererDensity/" + t + "/real_time",
                            "BM_RendererPoints/" + t + "/real_time");
    }

    // The explorer's window on the home view and a deep one: a notch of the wheel until the first
    // frame, in presents and ms, and until the finished picture, in frames of a 60 Hz display and
    // against the bare render of the same view.
    bool headed = false;
    for (const char* scene : {"points_home", "density_home", "points_deep", "density_deep"}) {
        const std::string name = std::string("BM_ExplorerWheel/") + scene + "/manual_time";
        if (!headed && reporter.Ran(name)) {
            std::printf("\n%-52s %10s %10s %10s %10s\n", "explorer window, a notch of the wheel",
                        "first fr.", "first ms", "done 60Hz", "done/bare");
            headed = true;
        }
        reporter.PrintCounters(std::string("  ") + scene, name,
                               {"first_frames", "first_ms", "done_60Hz", "ratio"});
    }
    return 0;
}
