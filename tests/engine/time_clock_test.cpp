// The frame clock, the random generator and the main-thread queue.
#include "support/TestWorld.h"

#include "engine/time/Clock.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using engine::Clock;
using engine::Random;

// Three frames of 0.1, 0.2 and 2.0 seconds show how the clock's sums part. Game time is capped and
// scaled, unscaled time is capped only, and real time is neither.
TEST(Clock, ScaledAndUnscaledTimeCappedFrames) {
    Clock c;
    c.SetMaximumDeltaTime(0.25f);
    c.BeginFrame(0.1f);
    c.SetTimeScale(0.5f); // from the next frame on
    EXPECT_FLOAT_EQ(c.DeltaTime(), 0.1f);
    c.BeginFrame(0.2f);
    EXPECT_FLOAT_EQ(c.DeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(c.UnscaledDeltaTime(), 0.2f);
    c.BeginFrame(2.0f); // a stall: capped
    EXPECT_FLOAT_EQ(c.UnscaledDeltaTime(), 0.25f);
    // The cap comes before the scale: 2.0 is cut to 0.25, and half of that is 0.125.
    EXPECT_FLOAT_EQ(c.DeltaTime(), 0.125f);
    EXPECT_NEAR(c.Time(), 0.1 + 0.1 + 0.125, 1e-6);
    EXPECT_NEAR(c.UnscaledTime(), 0.1 + 0.2 + 0.25, 1e-6);
    // Real time counts the stall in full: 0.1 + 0.2 + 2.0 = 2.3.
    EXPECT_NEAR(c.RealtimeSinceStartup(), 2.3, 1e-6);
    EXPECT_EQ(c.FrameCount(), 3u);
    // A measured time below zero counts as zero, so time does not run backwards.
    c.BeginFrame(-1.0f);
    EXPECT_EQ(c.UnscaledDeltaTime(), 0.0f);
}

TEST(Clock, NegativeTimeScaleIsIgnoredAndZeroFreezesGameTime) {
    Clock c;
    // A negative scale is dropped and not clamped to zero, so the scale keeps its starting value
    // of 1.
    c.SetTimeScale(-2);
    EXPECT_EQ(c.TimeScale(), 1.0f);
    c.SetTimeScale(0);
    c.BeginFrame(0.1f);
    EXPECT_EQ(c.DeltaTime(), 0.0f);
    EXPECT_EQ(c.Time(), 0.0);
    EXPECT_FLOAT_EQ(c.UnscaledDeltaTime(), 0.1f);
}

// The test world advances 1/60 s a frame whatever time is passed in, so 5 seconds and 0 seconds
// count the same. One second more is 60 frames, 62 in all.
TEST(Clock, FixedStepIgnoresTheMeasuredTime) {
    spire_test::TestWorld w;
    w.Frame(5.0f);
    w.Frame(0.0f);
    EXPECT_FLOAT_EQ(w.clock().UnscaledDeltaTime(), 1.0f / 60);
    EXPECT_NEAR(w.clock().RealtimeSinceStartup(), 2.0 / 60, 1e-7);
    w.RunFor(1.0f);
    EXPECT_EQ(w.clock().FrameCount(), 62u);
}

TEST(Random, IntegerRangeExcludesTheUpperBound) {
    struct Case {
        int lo, hi;
    } cases[] = {{0, 2}, {-3, 4}, {10, 11}, {0, 100}};
    for (const Case& c : cases) {
        Random r(42);
        std::set<int> seen;
        // With at most 100 possible values, 5000 draws are enough to meet each one. The size check
        // then proves that the lower bound and the value just below the upper one both occur.
        for (int i = 0; i < 5000; ++i) {
            int v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << c.lo << ".." << c.hi;
    }
    Random r(1);
    // An empty or reversed integer range gives its lower argument back. A reversed float range, in
    // the next test, draws between the two ends instead.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random r(7);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.Range(0.85f, 1.0f);
        ASSERT_GE(v, 0.85f);
        ASSERT_LE(v, 1.0f);
        float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    // About 20 of 20000 even draws fall below 0.001 and as many above 0.999, so the values have to
    // reach close to both ends.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
    float reversed = r.Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(Random, ASeedRepeatsItsSequence) {
    Random a(2024), b(2024), c(2025);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        int va = a.Range(0, 1000);
        EXPECT_EQ(va, b.Range(0, 1000));
        // Two unrelated sequences still agree in about one draw of 1000. The check below therefore
        // asks for more than 90 differences and not for all 100.
        differences += va != c.Range(0, 1000);
    }
    EXPECT_GT(differences, 90);
    // Both generators are 100 draws into their sequence. Seeding has to bring them back to the
    // same starting state.
    a.Seed(2024);
    b.Seed(2024);
    EXPECT_EQ(a.Value(), b.Value());
}

TEST(MainThreadQueue, ContinuationsFromOtherThreadsRunInTheNextFrameInOrder) {
    spire_test::TestWorld w;
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            w.mainThread().Post([&ran, i] { ran.push_back(i); });
    });
    // Waiting for the worker here puts its hundred entries in the queue before -1 is posted, which
    // makes the expected order certain.
    worker.join();
    w.mainThread().Post([&] {
        ran.push_back(-1);
        w.mainThread().Post([&] { ran.push_back(-2); }); // posted while draining: the next frame
    });
    EXPECT_TRUE(ran.empty());
    w.Step(1);
    // 101 and not 102: the entry posted during the draining is still waiting.
    ASSERT_EQ(ran.size(), 101u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(ran.back(), -1);
    w.Step(1);
    EXPECT_EQ(ran.back(), -2);
}
