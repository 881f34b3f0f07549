// vantrel-explore --orbit as a user runs it, against GNU MPFR: for a table of r its states bit
// for bit under their steps, the period and the exact cycle's length of MPFR's table of every
// state, λ as MPFR's six digits; and a pixel column's lit rows in the program's --render of the
// view are the rows MPFR maps --orbit's states to, for the column's r as MPFR computes it.
#include "ChildProcess.h"
#include "MpfrLyapunov.h"
#include "MpfrView.h"
#include "PngFile.h"

#include <gtest/gtest.h>
#include <mpfr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The cycle's lengths and periods are those of a tolerance of 2^-40, and the explorer's search
// looks at the states every 512 steps, as the program documents.
constexpr long kToleranceExponent = -40;
constexpr long kCheckSpacing = 512;

// Lines starting with '#' land in header, the others in rows, both in printed order. So rows[0] is
// the title "step,x" and the state of index k stands in rows[k + 1].
struct COrbitText {
    std::vector<std::string> header;
    std::vector<std::string> rows;
};

// The program's standard output for these arguments, which must end with status 0.
std::string RunProgram(const std::vector<std::string>& arguments)
{
    LaunchOptions options;
    options.arguments = arguments;
    ChildProcess child(VANTREL_EXPLORER_PATH, options);
    // An empty status means the program had not ended within two minutes. The check below doesn't
    // stop the test, so the caller still gets whatever was printed, and the message carries the
    // standard error.
    const std::optional<ExitStatus> status = child.Wait(std::chrono::minutes(2));
    EXPECT_TRUE(status && status->Exited() && status->Code() == 0)
        << (status ? status->Describe() : "still running") << ": " << child.StandardError();
    return child.StandardOutput();
}

COrbitText OrbitOf(const std::string& r, const std::string& view)
{
    std::vector<std::string> arguments = {"--orbit", r};
    // An empty view leaves the option out altogether, so the program falls back on its own view;
    // the table below expects 10000 steps and 150 states from it.
    if (!view.empty()) {
        arguments.insert(arguments.end(), {"--view", view});
    }
    COrbitText text;
    std::istringstream stream(RunProgram(arguments));
    // rfind with position 0 can match only at the line's start, so a '#' further along would not
    // make a line a header.
    for (std::string line; std::getline(stream, line);) {
        (line.rfind('#', 0) == 0 ? text.header : text.rows).push_back(line);
    }
    return text;
}

// The value after "= " on a header line that starts with `start`.
std::string HeaderValue(const COrbitText& text, const std::string& start)
{
    for (const std::string& line : text.header) {
        if (line.rfind(start, 0) == 0) {
            // The last "= " is the one that counts, so for "# r = 3.2" the result is "3.2".
            return line.substr(line.rfind("= ") + 2);
        }
    }
    // The failure is recorded without ending the test; the caller then compares an empty string.
    ADD_FAILURE() << "no header line " << start;
    return {};
}

// MPFR's mean of ln|r (1 - 2x)| over the states at 256 bits, to six significant digits.
std::string MpfrExponentText(const ExtendedBits& r, const std::vector<ExtendedBits>& states)
{
    mpfr_t total;
    mpfr_init2(total, 256);
    const bool superstable = MpfrLyapunovMean(total, r, states);
    char* digits = nullptr;
    // The digits are written even for a superstable orbit, so there is always a string for
    // mpfr_free_str to release. The text is copied into a std::string before that happens.
    mpfr_asprintf(&digits, "%.6RNg", total);
    std::string text = superstable ? "superstable" : digits;
    mpfr_free_str(digits);
    mpfr_clear(total);
    return text;
}

TEST(OrbitCommandTest, PrintsMpfrsStatesCycleAndExponentForATableOfParameters)
{
    struct CCase {
        const char* r;
        const char* view;
        long steps;
        int states;
    };
    // The steps and states repeat what each view asks for, since MPFR's orbit is built from them
    // and not from the view's text. The density view names no m, and 1000 states are expected of
    // it instead of 150.
    const CCase cases[] = {
        {"2.9", "", 10000, 150},
        {"3.2", "", 10000, 150},
        {"3.2360679774997896964091736687312762354406", "", 10000, 150},
        {"3.5", "", 10000, 150},
        {"3.74", "", 10000, 150},
        {"3.83", "", 10000, 150},
        {"3.9", "", 10000, 150},
        {"4", "", 10000, 150},
        {"3.56994564", "r=3.5699456:3.5699457&x=0.3:0.6&style=density&n=20000", 20000, 1000},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string("r = ") + c.r + " in \"" + c.view + "\"");
        const COrbitText text = OrbitOf(c.r, c.view);
        const ExtendedBits r = MpfrReadDecimal(c.r);
        // r is compared as bits and not as text, so the program may print fewer digits than the
        // argument had.
        EXPECT_EQ(MpfrReadDecimal(HeaderValue(text, "# r = ")), r);

        const std::vector<ExtendedBits> states = MpfrPlottedStates(r, c.steps, c.states);
        // One row more than the states, for the title. This has to stop the test on a mismatch,
        // because the loop indexes rows by the states' count.
        ASSERT_EQ(text.rows.size(), states.size() + 1);
        EXPECT_EQ(text.rows[0], "step,x");
        for (std::size_t k = 0; k < states.size(); ++k) {
            const std::string& line = text.rows[k + 1];
            const std::size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << line;
            EXPECT_EQ(line.substr(0, comma), std::to_string(c.steps + static_cast<long>(k)));
            EXPECT_EQ(MpfrReadDecimal(line.substr(comma + 1)), states[k]) << line;
        }

        // The first plotted state is the one after c.steps steps, so 10000 steps and 150 states
        // end at step 10149.
        const long last = c.steps + c.states - 1;
        const MpfrCycle cycle = MpfrOrbitCycle(r, last, kToleranceExponent);
        // The 0 only fills the place when there is no cycle; the condition below tests the length
        // first.
        const long foundAt = cycle.length == 0 ? 0 : BrentFoundAt(cycle, kCheckSpacing);
        // A cycle that MPFR's table holds still counts as none if the search would notice it only
        // after the last step.
        if (cycle.length == 0 || foundAt > last) {
            EXPECT_NE(std::find(text.header.begin(), text.header.end(),
                                "# no cycle within " + std::to_string(last) + " steps"),
                      text.header.end());
            EXPECT_EQ(HeaderValue(text, "# Lyapunov exponent over the " +
                                            std::to_string(c.states) + " plotted states"),
                      MpfrExponentText(r, states));
            continue;
        }
        EXPECT_EQ(HeaderValue(text, "# period = "), std::to_string(cycle.period));
        EXPECT_EQ(HeaderValue(text, "# exact cycle length = "), std::to_string(cycle.length));
        // With a cycle the mean runs over one full exact cycle from the step where it is found,
        // not over the plotted states. For r = 3.74 that is 10 states, though the period is 5.
        EXPECT_EQ(HeaderValue(text, "# Lyapunov exponent over the cycle's " +
                                        std::to_string(cycle.length) + " states"),
                  MpfrExponentText(r, MpfrPlottedStates(r, foundAt,
                                                        static_cast<int>(cycle.length))));
    }
}

TEST(OrbitCommandTest, AColumnsLitRowsInTheRenderAreItsOrbitsRows)
{
    struct CCase {
        MpfrViewInputs inputs;
        const char* view;
        std::vector<long> columns;
    };
    // The inputs and the view's text must describe the same picture, as MPFR maps by the first and
    // the program draws by the second. The columns include the first and the last, such as 0 and
    // 95 of 96.
    const CCase cases[] = {
        {{"2.9", "4", "0", "1", 96, 64, 10000, 150, 1}, "r=2.9:4", {0, 10, 47, 60, 95}},
        {{"3.8", "3.9", "0.1", "0.9", 64, 80, 3000, 300, 1}, "r=3.8:3.9&x=0.1:0.9&n=3000&m=300",
         {5, 32, 63}},
        {{"3.5699456", "3.5699457", "0.3", "0.6", 40, 50, 10000, 150, 1},
         "r=3.5699456:3.5699457&x=0.3:0.6", {0, 21, 39}},
    };
    // The process id keeps test runs at the same time from overwriting each other's picture.
    const std::string picture = testing::TempDir() + "orbit-columns-" +
                                std::to_string(getpid()) + ".png";
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.view);
        const CMpfrView mpfr(c.inputs, 64);
        RunProgram({"--render", picture, "--view", c.view, "--size",
             std::to_string(c.inputs.width) + "x" + std::to_string(c.inputs.height)});
        std::string viewText;
        const Picture image = ReadPngFile(picture, "view", viewText);
        // Removing the picture before the next case means that a render which wrote nothing can't
        // be mistaken for this one.
        static_cast<void>(std::remove(picture.c_str()));
        ASSERT_EQ(image.width, c.inputs.width);
        for (const long column : c.columns) {
            SCOPED_TRACE("column " + std::to_string(column));
            // With one sample a column, the sample's index is the column's own. Its r goes to the
            // program as a decimal, and the header check below shows that no bit was lost on the
            // way.
            const ExtendedBits r = mpfr.SampleParameter(column);
            const COrbitText text = OrbitOf(MpfrDecimalOf(r), c.view);
            EXPECT_EQ(MpfrReadDecimal(HeaderValue(text, "# r = ")), r);
            std::set<int> expected;
            // Starts at 1 to pass over the title row.
            for (std::size_t k = 1; k < text.rows.size(); ++k) {
                const std::string& line = text.rows[k];
                const int row = mpfr.Row(MpfrReadDecimal(line.substr(line.find(',') + 1)));
                // States with a negative row are left out, as a view such as x=0.3:0.6 doesn't
                // span all of the orbit. States that share a row merge in the set.
                if (row >= 0) {
                    expected.insert(row);
                }
            }
            std::set<int> lit;
            for (int y = 0; y < image.height; ++y) {
                // Only the low 24 bits decide whether a pixel is lit; the top byte is masked off.
                if ((image.At(static_cast<int>(column), y) & 0xFFFFFFu) != 0) {
                    lit.insert(y);
                }
            }
            // Two empty sets would compare equal, so a blank column must fail here.
            EXPECT_FALSE(lit.empty());
            EXPECT_EQ(lit, expected);
        }
    }
}

}  // namespace
