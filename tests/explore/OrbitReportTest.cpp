// The orbit's text against GNU MPFR: every state's decimal reads back as MPFR's state bit for bit,
// one line a step, and the header names r exactly and λ to six digits of MPFR's.
#include "MpfrView.h"
#include "engine/OrbitReport.h"
#include "number/ExtendedDecimal.h"
#include "number/ExtendedParts.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    // getline gives no extra empty line after a final newline, so the count of lines is the same
    // with or without one.
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// MPFR's exponent of MPFR's states, the mean of ln|r (1 - 2x)| at 256 bits.
double MpfrExponent(const ExtendedBits& r, const std::vector<ExtendedBits>& states)
{
    mpfr_t parameter, x, total;
    // The list of variables ends at a null mpfr_ptr. The cast gives the variadic call a pointer of
    // the right type, and mpfr_clears needs the same ending.
    mpfr_inits2(256, parameter, x, total, static_cast<mpfr_ptr>(nullptr));
    MpfrSetBits(parameter, r);
    // A freshly initialised MPFR variable is NaN, which would carry through every addition.
    mpfr_set_zero(total, 1);
    for (const ExtendedBits& state : states) {
        MpfrSetBits(x, state);
        mpfr_mul_2si(x, x, 1, MPFR_RNDN);
        mpfr_ui_sub(x, 1, x, MPFR_RNDN);
        // The sign has to go before the logarithm, which is NaN for negative numbers. With r = 3.2
        // and x = 0.8, 1 - 1.6 = -0.6 becomes 0.6, then 1.92, whose logarithm is about 0.652. A
        // state of exactly 0.5 would make the whole mean minus infinity.
        mpfr_abs(x, x, MPFR_RNDN);
        mpfr_mul(x, x, parameter, MPFR_RNDN);
        mpfr_log(x, x, MPFR_RNDN);
        mpfr_add(total, total, x, MPFR_RNDN);
    }
    mpfr_div_ui(total, total, static_cast<unsigned long>(states.size()), MPFR_RNDN);
    const double exponent = mpfr_get_d(total, MPFR_RNDN);
    mpfr_clears(parameter, x, total, static_cast<mpfr_ptr>(nullptr));
    return exponent;
}

TEST(OrbitReportTest, StatesAreMpfrsBitForBitUnderTheirSteps)
{
    struct CCase {
        const char* r;
        const char* view;
    };
    const CCase cases[] = {
        {"3.2", ""},
        {"3.9", "n=500&m=1000"},
        {"3.56994564", "r=3.5699456:3.5699457&x=0.3:0.6&style=density&n=20000&m=300"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.r) + " in \"" + c.view + "\"");
        CView view;
        std::string error;
        ASSERT_TRUE(ParseViewText(c.view, 1280, 720, view, error)) << error;
        CExtendedParts parts;
        ASSERT_TRUE(ReadExtendedDecimal(c.r, parts, error)) << error;
        // The report is made by a direct call, from the r and the view just parsed, with no
        // program run.
        const std::vector<std::string> lines = LinesOf(OrbitReport(ExtendedOf(parts), view));

        const ExtendedBits r = MpfrReadDecimal(c.r);
        const std::vector<ExtendedBits> states = MpfrPlottedStates(r, view.steps, view.states);
        // Three header lines and the title come before the states. The test must stop here on a
        // wrong count, because the lines are indexed below.
        ASSERT_EQ(lines.size(), 4 + states.size());
        // Here r is compared as text, so it must be printed with the very digits it was given in.
        EXPECT_EQ(lines[0], std::string("# r = ") + c.r);
        // For n=500 and m=1000 the line must say 500 to 1499.
        EXPECT_EQ(lines[1], "# the states after " + std::to_string(view.steps) + " to " +
                                std::to_string(view.steps + view.states - 1) +
                                " steps of x <- r*x*(1 - x) from x = 0.5");
        const std::string exponentHeader = "# Lyapunov exponent = ";
        // The prefix has to match before the rest of the line is handed to std::stod, which throws
        // on text that is no number.
        ASSERT_EQ(lines[2].substr(0, exponentHeader.size()), exponentHeader);
        const double exponent = std::stod(lines[2].substr(exponentHeader.size()));
        // This mean is over the plotted states for each case, whether or not the orbit has a
        // cycle.
        const double expected = MpfrExponent(r, states);
        // Six significant digits are within half a unit of the sixth of MPFR's exponent.
        EXPECT_NEAR(exponent, expected, (expected < 0 ? -expected : expected) * 5e-6);
        EXPECT_EQ(lines[3], "step,x");
        for (std::size_t k = 0; k < states.size(); ++k) {
            const std::string& line = lines[4 + k];
            const std::size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << line;
            // The state of index k is the one after view.steps + k steps, so the numbering starts
            // at view.steps and not at 0.
            EXPECT_EQ(line.substr(0, comma), std::to_string(view.steps + static_cast<long>(k)));
            EXPECT_EQ(MpfrReadDecimal(line.substr(comma + 1)), states[k]) << line;
        }
    }
}

}  // namespace
