#include "MpfrView.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

// MPFR's exponent range that gives exactly a format's values: MPFR writes a value as
// 0.1b2b3... * 2^e, so a format whose smallest normal value is 2^m and whose largest is below
// 2^E has emax = E and, with subnormals rounded by mpfr_subnormalize, emin = m - precision + 2,
// the exponent of the smallest subnormal value plus one.
struct FormatRange {
    mpfr_exp_t emin;
    mpfr_exp_t emax;
};

FormatRange RangeOf(mpfr_prec_t precision)
{
    if (precision == 64) {
        // The x87 extended format: smallest normal 2^-16382, largest below 2^16384.
        return {-16444, 16384};
    }
    if (precision == 53) {
        // binary64: smallest normal 2^-1022, largest below 2^1024.
        return {-1073, 1024};
    }
    throw std::invalid_argument("precision " + std::to_string(precision) +
                                " is neither the x87 extended format's 64 nor binary64's 53");
}

// The exponent range of a format for as long as it lives, and the caller's range again
// afterwards, so that other MPFR evaluations on the same thread (CMpfrColumn's) are not disturbed.
// MPFR keeps the range per thread, so every worker sets its own.
class CFormatScope {
public:
    explicit CFormatScope(mpfr_prec_t precision)
        : savedEmin_(mpfr_get_emin()), savedEmax_(mpfr_get_emax())
    {
        const FormatRange range = RangeOf(precision);
        mpfr_set_emin(range.emin);
        mpfr_set_emax(range.emax);
    }
    ~CFormatScope()
    {
        mpfr_set_emin(savedEmin_);
        mpfr_set_emax(savedEmax_);
    }
    CFormatScope(const CFormatScope&) = delete;
    CFormatScope& operator=(const CFormatScope&) = delete;

private:
    mpfr_exp_t savedEmin_;
    mpfr_exp_t savedEmax_;
};

// MPFR rounds a result to the variable's full precision even where the format has a subnormal
// value with fewer bits; this rounds it once more as the format would have in one step, which the
// ternary value of the first rounding makes exact. States below 1 shrink towards 0 for small r,
// so the subnormal range is reached by real views.
void Round(mpfr_ptr value, int ternary)
{
    mpfr_subnormalize(value, ternary, MPFR_RNDN);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits with at most one point and at least one digit, then optionally e or E, a sign and
// digits. mpfr_strtofr alone would also take spaces, signs, "inf", "nan" and other bases.
bool IsPlainDecimal(const std::string& text)
{
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        if (i == exponentStart) {
            return false;
        }
    }
    return i == text.size();
}

// The nearest value of the format to the decimal; the format's exponent range must be in force.
void ReadDecimal(mpfr_ptr value, const std::string& text, const std::string& name)
{
    if (!IsPlainDecimal(text)) {
        throw std::invalid_argument(name + " is not a plain decimal: \"" + text + "\"");
    }
    char* end = nullptr;
    // mpfr_strtofr rounds the exact decimal correctly, however many digits it has.
    Round(value, mpfr_strtofr(value, text.c_str(), &end, 10, MPFR_RNDN));
    if (end != text.c_str() + text.size() || mpfr_inf_p(value) != 0) {
        throw std::invalid_argument(name + " is beyond the format's largest value: \"" + text +
                                    "\"");
    }
}

// A value as the x87 extended format holds it: significand * 2^exponent with bit 63 of the
// significand set, or, below the smallest normal value 2^-16382, with the exponent -16445 of the
// smallest subnormal value and a smaller significand. A binary64 value is a normal one there.
ExtendedBits BitsOf(mpfr_srcptr value)
{
    if (mpfr_zero_p(value) != 0) {
        return {};
    }
    constexpr long kSubnormalExponent = -16445;
    mpz_t significand;
    mpz_init(significand);
    // value = significand * 2^exponent exactly, the significand as wide as the precision.
    long exponent = mpfr_get_z_2exp(significand, value);
    const long widen = 64 - static_cast<long>(mpfr_get_prec(value));
    mpz_mul_2exp(significand, significand, static_cast<mp_bitcnt_t>(widen));
    exponent -= widen;
    if (exponent < kSubnormalExponent) {
        // Only the bits that mpfr_subnormalize has cleared are shifted out.
        mpz_fdiv_q_2exp(significand, significand,
                        static_cast<mp_bitcnt_t>(kSubnormalExponent - exponent));
        exponent = kSubnormalExponent;
    }
    // Exported as one 64-bit word, as an unsigned long has only 32 bits on some platforms.
    std::uint64_t word = 0;
    std::size_t words = 0;
    mpz_export(&word, &words, -1, sizeof word, 0, 0, significand);
    mpz_clear(significand);
    return {word, exponent};
}

void CheckAtLeastOne(long value, const std::string& name)
{
    if (value < 1) {
        throw std::invalid_argument(name + " must be at least 1, not " + std::to_string(value));
    }
}

}  // namespace

std::vector<ExtendedBits> MpfrPlottedStates(const ExtendedBits& r, long steps, int states,
                                            mpfr_prec_t precision)
{
    CheckAtLeastOne(steps, "the number of steps");
    CheckAtLeastOne(states, "the number of states");
    const CFormatScope format(precision);
    mpfr_t parameter, x, product, complement;
    mpfr_inits2(precision, parameter, x, product, complement, static_cast<mpfr_ptr>(nullptr));
    MpfrSetBits(parameter, r);
    if (mpfr_sgn(parameter) <= 0 || mpfr_cmp_ui(parameter, 4) > 0) {
        mpfr_clears(parameter, x, product, complement, static_cast<mpfr_ptr>(nullptr));
        throw std::invalid_argument("r is outside (0, 4]");
    }
    std::vector<ExtendedBits> plotted;
    mpfr_set_d(x, 0.5, MPFR_RNDN);
    for (long n = 0; n < steps + states - 1; ++n) {
        Round(product, mpfr_mul(product, x, parameter, MPFR_RNDN));
        Round(complement, mpfr_ui_sub(complement, 1, x, MPFR_RNDN));
        Round(x, mpfr_mul(x, product, complement, MPFR_RNDN));
        if (n + 1 >= steps) {
            plotted.push_back(BitsOf(x));
        }
    }
    mpfr_clears(parameter, x, product, complement, static_cast<mpfr_ptr>(nullptr));
    return plotted;
}

std::string MpfrDecimalOf(const ExtendedBits& bits)
{
    mpfr_t value;
    mpfr_init2(value, 64);
    MpfrSetBits(value, bits);
    mpfr_exp_t exponent = 0;
    char* digits = mpfr_get_str(nullptr, &exponent, 10, 21, value, MPFR_RNDN);
    std::string text = "0." + std::string(digits) + "e" + std::to_string(exponent);
    mpfr_free_str(digits);
    mpfr_clear(value);
    return text;
}

void MpfrSetBits(mpfr_ptr value, const ExtendedBits& bits)
{
    mpz_t significand;
    mpz_init(significand);
    mpz_import(significand, 1, -1, sizeof bits.significand, 0, 0, &bits.significand);
    mpfr_set_z_2exp(value, significand, bits.exponent, MPFR_RNDN);
    mpz_clear(significand);
}

ExtendedBits MpfrReadDecimal(const std::string& text, mpfr_prec_t precision)
{
    const CFormatScope format(precision);
    mpfr_t value;
    mpfr_init2(value, precision);
    try {
        ReadDecimal(value, text, "the text");
    } catch (...) {
        mpfr_clear(value);
        throw;
    }
    const ExtendedBits bits = BitsOf(value);
    mpfr_clear(value);
    return bits;
}

namespace {

struct BitsHash {
    std::size_t operator()(const ExtendedBits& bits) const
    {
        return std::hash<std::uint64_t>()(bits.significand ^
                                          (static_cast<std::uint64_t>(bits.exponent) << 48));
    }
};

// The value significand * 2^exponent exactly, from two 32-bit halves, as an unsigned long has
// only 32 bits on some platforms.
void SetBits(mpfr_ptr value, const ExtendedBits& bits)
{
    mpfr_t low;
    mpfr_init2(low, 64);
    mpfr_set_ui_2exp(value, static_cast<unsigned long>(bits.significand >> 32), bits.exponent + 32,
                     MPFR_RNDN);
    mpfr_set_ui_2exp(low, static_cast<unsigned long>(bits.significand & 0xFFFFFFFFu),
                     bits.exponent, MPFR_RNDN);
    mpfr_add(value, value, low, MPFR_RNDN);
    mpfr_clear(low);
}

}  // namespace

long BrentFoundAt(const MpfrCycle& cycle, long spacing)
{
    long common = spacing;
    for (long other = cycle.length; other != 0;) {
        const long rest = common % other;
        common = other;
        other = rest;
    }
    const long looks = cycle.length / common;
    long reach = 1;
    while ((reach - 1) * spacing < cycle.start || reach < looks) {
        reach *= 2;
    }
    return (reach - 1 + looks) * spacing + cycle.length;
}

MpfrCycle MpfrOrbitCycle(const ExtendedBits& r, long steps, long toleranceExponent)
{
    const CFormatScope format(64);
    mpfr_t parameter, x, product, complement, difference;
    mpfr_inits2(64, parameter, x, product, complement, difference, static_cast<mpfr_ptr>(nullptr));
    SetBits(parameter, r);
    mpfr_set_d(x, 0.5, MPFR_RNDN);
    const auto step = [&] {
        Round(product, mpfr_mul(product, x, parameter, MPFR_RNDN));
        Round(complement, mpfr_ui_sub(complement, 1, x, MPFR_RNDN));
        Round(x, mpfr_mul(x, product, complement, MPFR_RNDN));
    };
    MpfrCycle cycle;
    std::unordered_map<ExtendedBits, long, BitsHash> seen;
    seen.emplace(BitsOf(x), 0);
    for (long i = 1; i <= steps; ++i) {
        step();
        const auto [where, inserted] = seen.emplace(BitsOf(x), i);
        if (!inserted) {
            cycle.start = where->second;
            cycle.length = i - where->second;
            break;
        }
    }
    seen.clear();
    if (cycle.length > 0) {
        // The cycle's states, one after another from x, which lies on it.
        std::vector<ExtendedBits> states;
        for (long i = 0; i < cycle.length; ++i) {
            states.push_back(BitsOf(x));
            step();
        }
        std::vector<mpfr_t> values(static_cast<std::size_t>(cycle.length));
        for (std::size_t i = 0; i < values.size(); ++i) {
            mpfr_init2(values[i], 64);
            SetBits(values[i], states[i]);
        }
        for (long p = 1; p <= cycle.length && cycle.period == 0; ++p) {
            if (cycle.length % p != 0) {
                continue;
            }
            bool within = true;
            for (long i = 0; i < cycle.length && within; ++i) {
                Round(difference, mpfr_sub(difference, values[static_cast<std::size_t>(i)],
                                           values[static_cast<std::size_t>((i + p) % cycle.length)],
                                           MPFR_RNDN));
                mpfr_abs(difference, difference, MPFR_RNDN);
                within = mpfr_cmp_ui_2exp(difference, 1, toleranceExponent) <= 0;
            }
            if (within) {
                cycle.period = p;
            }
        }
        for (mpfr_t& value : values) {
            mpfr_clear(value);
        }
    }
    mpfr_clears(parameter, x, product, complement, difference, static_cast<mpfr_ptr>(nullptr));
    return cycle;
}

CMpfrView::CMpfrView(const MpfrViewInputs& inputs, mpfr_prec_t precision)
    : inputs_(inputs), precision_(precision), sampleCount_(0)
{
    RangeOf(precision);
    CheckAtLeastOne(inputs.width, "the width");
    CheckAtLeastOne(inputs.height, "the height");
    CheckAtLeastOne(inputs.steps, "the number of steps");
    CheckAtLeastOne(inputs.states, "the number of states");
    CheckAtLeastOne(inputs.samples, "the number of samples");
    // The sample index is a long in MPFR's integer operations, and every pixel's count must fit
    // the 32 bits of the result.
    if (static_cast<long long>(inputs.width) * inputs.samples > LONG_MAX) {
        throw std::invalid_argument("the width times the samples exceeds a long");
    }
    if (static_cast<unsigned long long>(inputs.samples) * static_cast<unsigned>(inputs.states) >
        UINT32_MAX) {
        throw std::invalid_argument("the samples times the states exceed a 32-bit count");
    }
    sampleCount_ = static_cast<long>(inputs.width) * inputs.samples;

    const CFormatScope format(precision);
    mpfr_inits2(precision, r0_, x0_, x1_, span_, scale_, static_cast<mpfr_ptr>(nullptr));
    try {
        ReadDecimal(r0_, inputs.r0, "r0");
        // span_ holds r1 until the difference replaces it.
        ReadDecimal(span_, inputs.r1, "r1");
        ReadDecimal(x0_, inputs.x0, "x0");
        ReadDecimal(x1_, inputs.x1, "x1");
        for (const auto& [value, name] : {std::pair<mpfr_srcptr, const char*>{r0_, "r0"},
                                          std::pair<mpfr_srcptr, const char*>{span_, "r1"}}) {
            if (mpfr_sgn(value) <= 0 || mpfr_cmp_ui(value, 4) > 0) {
                throw std::invalid_argument(std::string(name) + " is outside (0, 4]");
            }
        }
        for (const auto& [value, name] : {std::pair<mpfr_srcptr, const char*>{x0_, "x0"},
                                          std::pair<mpfr_srcptr, const char*>{x1_, "x1"}}) {
            if (mpfr_sgn(value) < 0 || mpfr_cmp_ui(value, 1) > 0) {
                throw std::invalid_argument(std::string(name) + " is outside [0, 1]");
            }
        }
        if (mpfr_cmp(x1_, x0_) <= 0) {
            throw std::invalid_argument("x1 is not above x0 in the format");
        }
        Round(span_, mpfr_sub(span_, span_, r0_, MPFR_RNDN));
        // scale_ holds x1 - x0 until the quotient replaces it; height - 1 is exact.
        Round(scale_, mpfr_sub(scale_, x1_, x0_, MPFR_RNDN));
        Round(scale_, mpfr_ui_div(scale_, static_cast<unsigned long>(inputs.height) - 1, scale_,
                                  MPFR_RNDN));
    } catch (...) {
        mpfr_clears(r0_, x0_, x1_, span_, scale_, static_cast<mpfr_ptr>(nullptr));
        throw;
    }
}

CMpfrView::~CMpfrView()
{
    mpfr_clears(r0_, x0_, x1_, span_, scale_, static_cast<mpfr_ptr>(nullptr));
}

void CMpfrView::Parameter(long j, mpfr_ptr r) const
{
    if (sampleCount_ == 1) {
        mpfr_set(r, r0_, MPFR_RNDN);
        return;
    }
    Round(r, mpfr_mul_si(r, span_, j, MPFR_RNDN));
    Round(r, mpfr_div_si(r, r, sampleCount_ - 1, MPFR_RNDN));
    Round(r, mpfr_add(r, r, r0_, MPFR_RNDN));
}

ExtendedBits CMpfrView::SampleParameter(long j) const
{
    if (j < 0 || j >= sampleCount_) {
        throw std::invalid_argument("sample " + std::to_string(j) + " is not one of the " +
                                    std::to_string(sampleCount_) + " samples");
    }
    const CFormatScope format(precision_);
    mpfr_t r;
    mpfr_init2(r, precision_);
    Parameter(j, r);
    const ExtendedBits bits = BitsOf(r);
    mpfr_clear(r);
    return bits;
}

int CMpfrView::Row(const ExtendedBits& state) const
{
    const CFormatScope format(precision_);
    mpfr_t x, row;
    mpfr_inits2(precision_, x, row, static_cast<mpfr_ptr>(nullptr));
    MpfrSetBits(x, state);
    int result = -1;
    if (mpfr_greaterequal_p(x, x0_) && mpfr_lessequal_p(x, x1_)) {
        Round(row, mpfr_sub(row, x1_, x, MPFR_RNDN));
        Round(row, mpfr_mul(row, row, scale_, MPFR_RNDN));
        result = static_cast<int>(mpfr_get_si(row, MPFR_RNDZ));
    }
    mpfr_clears(x, row, static_cast<mpfr_ptr>(nullptr));
    return result;
}

void CMpfrView::CountColumns(std::vector<std::uint32_t>& counts, int firstColumn, int stride,
                             std::string& fault) const
{
    const CFormatScope format(precision_);
    mpfr_t r, x, product, complement, row;
    mpfr_inits2(precision_, r, x, product, complement, row, static_cast<mpfr_ptr>(nullptr));
    const auto step = [&] {
        Round(product, mpfr_mul(product, x, r, MPFR_RNDN));
        Round(complement, mpfr_ui_sub(complement, 1, x, MPFR_RNDN));
        Round(x, mpfr_mul(x, product, complement, MPFR_RNDN));
    };
    const auto width = static_cast<std::size_t>(inputs_.width);
    for (int column = firstColumn; column < inputs_.width; column += stride) {
        const long firstSample = static_cast<long>(column) * inputs_.samples;
        for (long j = firstSample; j < firstSample + inputs_.samples; ++j) {
            Parameter(j, r);
            mpfr_set_d(x, 0.5, MPFR_RNDN);
            for (long n = 0; n < inputs_.steps; ++n) {
                step();
            }
            // The orbit is deterministic, so the state after n + 1 steps is the state after n
            // steps and one more: one orbit passes through all the plotted states.
            for (int k = 0; k < inputs_.states; ++k) {
                if (k > 0) {
                    step();
                }
                // These comparisons are false for a NaN, which an orbit cannot reach for r in
                // (0, 4] but which must not be counted if it did.
                if (!mpfr_greaterequal_p(x, x0_) || !mpfr_lessequal_p(x, x1_)) {
                    continue;
                }
                Round(row, mpfr_sub(row, x1_, x, MPFR_RNDN));
                Round(row, mpfr_mul(row, row, scale_, MPFR_RNDN));
                // (x1 - x) * scale cannot reach height with these roundings, but a fault here
                // must be reported, not written beside the picture.
                if (mpfr_sgn(row) < 0 || mpfr_cmp_si(row, inputs_.height) >= 0) {
                    if (fault.empty()) {
                        fault = "sample " + std::to_string(j) + " maps a state to row " +
                                std::to_string(mpfr_get_d(row, MPFR_RNDZ)) +
                                ", outside the view's " + std::to_string(inputs_.height) + " rows";
                    }
                    continue;
                }
                const auto rowIndex = static_cast<std::size_t>(mpfr_get_si(row, MPFR_RNDZ));
                ++counts[rowIndex * width + static_cast<std::size_t>(column)];
            }
        }
    }
    mpfr_clears(r, x, product, complement, row, static_cast<mpfr_ptr>(nullptr));
}

std::vector<std::uint32_t> CMpfrView::Counts(int threads) const
{
    if (threads < 0) {
        throw std::invalid_argument("the thread count must not be negative, not " +
                                    std::to_string(threads));
    }
    int workers = threads;
    if (workers == 0) {
        workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }
    // Without thread-local storage MPFR shares its exponent range and flags between threads, so
    // such a build evaluates on the calling thread alone.
    if (mpfr_buildopt_tls_p() == 0) {
        workers = 1;
    }
    workers = std::min(workers, inputs_.width);

    std::vector<std::uint32_t> counts(
        static_cast<std::size_t>(inputs_.width) * static_cast<std::size_t>(inputs_.height), 0);
    std::vector<std::string> faults(static_cast<std::size_t>(workers));
    if (workers == 1) {
        CountColumns(counts, 0, 1, faults[0]);
    } else {
        // Worker k takes every workers-th column from column k: each pixel belongs to one worker,
        // so they write without locks, and every column costs the same, so the shares are even.
        std::vector<std::thread> pool;
        pool.reserve(static_cast<std::size_t>(workers));
        for (int k = 0; k < workers; ++k) {
            pool.emplace_back([this, &counts, &faults, k, workers] {
                CountColumns(counts, k, workers, faults[static_cast<std::size_t>(k)]);
                // MPFR's caches of this thread would otherwise outlive it.
                mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
            });
        }
        for (std::thread& worker : pool) {
            worker.join();
        }
    }
    for (const std::string& fault : faults) {
        if (!fault.empty()) {
            throw std::logic_error(fault);
        }
    }
    return counts;
}
