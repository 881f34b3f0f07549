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
            // With repetitions the median stands for the benchmark; a single run stands for
            // itself.
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = run.GetAdjustedRealTime() * Seconds(run.time_unit);
            } else if (run.run_type == Run::RT_Iteration) {
                singles_[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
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

private:
    static double Seconds(benchmark::TimeUnit unit)
    {
        return 1.0 / benchmark::GetTimeUnitMultiplier(unit);
    }

    // Seconds per iteration, or 0 when the benchmark did not run.
    double Time(const std::string& name) const
    {
        const auto median = medians_.find(name);
        if (median != medians_.end()) {
            return median->second;
        }
        const auto single = singles_.find(name);
        return single != singles_.end() ? single->second : 0.0;
    }

    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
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
    return 0;
}
