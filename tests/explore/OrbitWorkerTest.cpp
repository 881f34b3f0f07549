// The orbit worker: a newer request replaces one whose orbit is far from done, at once and with
// its own summary; a summary is taken once and never one of an older request; and without a
// thread the caller's slices under a deadline leave the work for the next frame.
#include "engine/COrbitWorker.h"
#include "engine/OrbitCsv.h"
#include "view/ViewText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

namespace {

CView ViewOf(const char* text)
{
    CView view;
    std::string error;
    EXPECT_TRUE(ParseViewText(text, 640, 360, view, error)) << error;
    return view;
}

// A chaotic column whose orbit of a hundred million steps takes far longer than a slice.
CView Long()
{
    return ViewOf("r=3.9:4&n=100000000&m=10");
}

CView Short()
{
    return ViewOf("r=3.7:3.8&n=3000&m=50");
}

std::chrono::steady_clock::time_point Soon()
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(60);
}

void ExpectSummaryOf(const COrbitSummary& summary, const CView& view, int column)
{
    EXPECT_EQ(summary.view, view);
    EXPECT_EQ(summary.column, column);
    EXPECT_EQ(OrbitCsv(summary), OrbitCsv(SummariseOrbit(view, column)));
}

TEST(OrbitWorkerTest, ANewerRequestReplacesALongOrbitAndIsTheOnlyOneTaken)
{
    for (bool ownThread : {true, false}) {
        SCOPED_TRACE(ownThread ? "its own thread" : "the caller's slices");
        COrbitWorker worker(ownThread);
        worker.Request(Long(), 100);
        // The long orbit is under way when the newer request comes; the caller's slices end at
        // the deadline, long before the orbit does.
        worker.Run(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        EXPECT_TRUE(worker.Computing());
        COrbitSummary summary;
        EXPECT_FALSE(worker.Take(summary));
        worker.Request(Short(), 7);
        ASSERT_TRUE(worker.WaitUntil(Soon()));
        EXPECT_FALSE(worker.Computing());
        EXPECT_TRUE(worker.Pending());
        ASSERT_TRUE(worker.Take(summary));
        EXPECT_FALSE(worker.Pending());
        ExpectSummaryOf(summary, Short(), 7);
        EXPECT_FALSE(worker.Take(summary));
    }
}

TEST(OrbitWorkerTest, ASummaryNotYetTakenIsDroppedByANewerRequest)
{
    for (bool ownThread : {true, false}) {
        SCOPED_TRACE(ownThread ? "its own thread" : "the caller's slices");
        COrbitWorker worker(ownThread);
        worker.Request(Short(), 1);
        ASSERT_TRUE(worker.WaitUntil(Soon()));
        worker.Request(Short(), 2);
        COrbitSummary summary;
        // Either the newer one is not finished yet, or it is the newer one.
        if (worker.Take(summary)) {
            ExpectSummaryOf(summary, Short(), 2);
        } else {
            ASSERT_TRUE(worker.WaitUntil(Soon()));
            ASSERT_TRUE(worker.Take(summary));
            ExpectSummaryOf(summary, Short(), 2);
        }
    }
}

TEST(OrbitWorkerTest, ARequestDuringTheLastSliceOfAnotherIsStillTheOneTaken)
{
    // Short orbits of a slice each, and a newer request at varying moments of the older one's
    // work: some land while its last slice is computed, whose summary must then be dropped.
    const CView view = ViewOf("r=3.7:3.8&n=1000&m=20");
    COrbitWorker worker(true);
    // The same moments on every run, so that a failure can be seen again.
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::minstd_rand random(12345);
    for (int round = 0; round < 300; ++round) {
        worker.Request(view, 1);
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(random() % 40);
        while (std::chrono::steady_clock::now() < until) {
        }
        worker.Request(view, 2);
        ASSERT_TRUE(worker.WaitUntil(Soon()));
        COrbitSummary summary;
        ASSERT_TRUE(worker.Take(summary));
        ASSERT_EQ(summary.column, 2) << "round " << round;
    }
}

TEST(OrbitWorkerTest, WithoutAThreadNothingIsComputedOutsideRun)
{
    COrbitWorker worker(false);
    EXPECT_FALSE(worker.HasThread());
    worker.Request(Short(), 5);
    COrbitSummary summary;
    EXPECT_FALSE(worker.Take(summary));
    EXPECT_TRUE(worker.Computing());
    while (worker.Computing()) {
        worker.Run(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(worker.Take(summary));
    ExpectSummaryOf(summary, Short(), 5);
}

TEST(OrbitWorkerTest, EndsWhileALongOrbitIsComputed)
{
    COrbitWorker worker(true);
    EXPECT_TRUE(worker.HasThread());
    worker.Request(Long(), 3);
}

}  // namespace
