#include "view/ViewLimit.h"

#include "number/ExtendedParts.h"
#include "number/FloatingPointControl.h"
#include "view/ViewArithmetic.h"

CViewLimit LimitOf(const CView& view)
{
    UseExtendedPrecision();
    CViewLimit limit;
    // Each pixel column's first sample against the next column's: as the samples rise with j,
    // two equal ones mean the columns between them are copies.
    const long samples = view.SamplesPerColumn();
    const long count = view.SampleCount();
    Extended previous = SampleParameter(view.r.low, view.r.high, 0, count);
    for (long column = 1; column < view.width && !limit.columns; ++column) {
        const Extended current = SampleParameter(view.r.low, view.r.high, column * samples, count);
        limit.columns = !(previous < current);
        previous = current;
    }
    const std::uint64_t values = StepsBetween(PartsOf(view.x.low), PartsOf(view.x.high)) + 1;
    limit.rows = values < static_cast<std::uint64_t>(view.height);
    return limit;
}
