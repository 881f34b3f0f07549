#include "LiteralColumn.h"
#include "vantrel/ColumnStep.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace {

constexpr int kWidth = 1280;

std::set<int> RowSet(const std::array<int, 150>& rows)
{
    return std::set<int>(rows.begin(), rows.end());
}

TEST(ColumnStepTest, ParameterRunsFromTwoPointThreeToExactlyFour)
{
    EXPECT_EQ(ColumnParameter(0), 2.3f);
    EXPECT_EQ(ColumnParameter(1279), 4.0f);
}

TEST(ColumnStepTest, KnownColumnsPlotTheirRows)
{
    struct Case {
        int column;
        std::set<int> rows;
    };
    const std::vector<Case> cases = {
        // The fixed point, converged to within a fraction of a row.
        {0, {312}},
        {526, {239}},
        // The first period doubling, and the cycles of 4 and 8 further on.
        {527, {234, 244}},
        {640, {155, 335}},
        {900, {90, 123, 360, 442}},
        {950, {78, 85, 118, 138, 321, 365, 449, 469}},
        // At r = 4 the orbit runs 0.5 -> 1 -> 0 and stays at 0, the bottom row.
        {1279, {719}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowSet(ColumnRows(c.column)), c.rows) << "column " << c.column;
    }
}

TEST(ColumnStepTest, RowsStayOnTheScreenAndOnlyTheLastColumnReachesTheBottom)
{
    for (int column = 0; column < kWidth; ++column) {
        const std::array<int, 150> rows = ColumnRows(column);
        const std::set<int> distinct = RowSet(rows);
        ASSERT_GE(*distinct.begin(), 0) << "column " << column;
        ASSERT_LE(*distinct.rbegin(), 719) << "column " << column;
        if (column <= 526) {
            EXPECT_EQ(distinct.size(), 1u) << "column " << column;
        }
        EXPECT_EQ(distinct.count(719) == 1, column == 1279) << "column " << column;
    }
}

// One orbit read off 150 times must give exactly what 150 orbits of their own give: on the fixed
// point, in the cycles, in the chaotic band and at both edges.
TEST(ColumnStepTest, OneOrbitPerColumnEqualsOneOrbitPerPoint)
{
    for (const int column : {0, 526, 527, 640, 900, 950, 955, 1000, 1100, 1278, 1279}) {
        EXPECT_EQ(ColumnRows(column), LiteralColumnRows(column)) << "column " << column;
    }
}

}  // namespace
