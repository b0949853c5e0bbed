#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/BackgroundJob.h"

namespace {

// Jobs run one after another, each seeing what the last one wrote; run() waits for the one before.
// A job's exception comes back from wait(), and the thread lives on for the next job.
TEST(BackgroundJob, RunsJobsInTurnAndHandsBackFailures) {
    engine::BackgroundJob job;
    EXPECT_FALSE(job.running());
    job.wait();  // nothing started: returns at once
    std::vector<int> seen;
    for (int i = 0; i < 50; ++i) {
        job.run([&seen, i] { seen.push_back(seen.empty() ? i : seen.back() + 1); });
        EXPECT_TRUE(job.running());
        if (i % 2 == 0) job.wait();  // otherwise the next run() waits
    }
    job.wait();
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    job.run([] { throw std::runtime_error("broken step"); });
    EXPECT_THROW(job.wait(), std::runtime_error);
    EXPECT_FALSE(job.running());
    int after = 0;
    job.run([&after] { after = 1; });
    job.wait();
    EXPECT_EQ(after, 1);
    job.run([&after] { after = 2; });  // the destructor waits for it
}

// finished() answers without waiting: false while a job runs, true once it is done.
TEST(BackgroundJob, TellsWhetherTheJobIsDoneWithoutWaiting) {
    engine::BackgroundJob job;
    EXPECT_TRUE(job.finished());  // nothing started
    std::atomic<bool> release{false};
    job.run([&release] {
        while (!release.load()) std::this_thread::yield();
    });
    EXPECT_FALSE(job.finished());
    release = true;
    while (!job.finished()) std::this_thread::yield();
    EXPECT_TRUE(job.running());  // done, but not yet waited for
    job.wait();
    EXPECT_TRUE(job.finished());
}

}  // namespace
