/*
 * Checks both ways of running background work: on a thread, or as a task in the main-thread queue.
 * The manual executor runs nothing until told to, so a test can tell queued work from work already
 * done.
 */
#include "sdk/BackgroundWork.h"
#include "sdk/SdkTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(BackgroundWork, OnThreadsWorkRunsOffTheCallerAndIsAwaitedAtTheEnd) {
    sdktest::ManualExecutor executor;
    std::atomic<bool> ran = false;
    // A plain variable is enough, because it is read only after the destructor has waited for the
    // writing thread.
    std::thread::id where;
    {
        sdk::BackgroundWork work(executor.Executor(), true);
        work.Run([&] {
            where = std::this_thread::get_id();
            ran = true;
        });
    } // the destructor waits for the thread
    EXPECT_TRUE(ran);
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_EQ(executor.Queued(), 0u) << "threaded work must not go through the main-thread queue";
}

TEST(BackgroundWork, WithoutThreadsWorkWaitsInTheMainThreadQueueAndOutlivesItsRunner) {
    sdktest::ManualExecutor executor;
    int ran = 0;
    std::thread::id where;
    {
        sdk::BackgroundWork work(executor.Executor(), false);
        work.Run([&] {
            where = std::this_thread::get_id();
            ++ran;
        });
        work.Run([&] { ++ran; });
        EXPECT_EQ(ran, 0) << "posted work ran inside Run";
        EXPECT_EQ(work.Running(), 0u);
    }
    // The runner is gone by now, but its tasks stay queued and still run, so they may not depend
    // on it.
    EXPECT_EQ(executor.Queued(), 2u);
    EXPECT_EQ(executor.RunPending(), 2);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(where, std::this_thread::get_id());
}

} // namespace
