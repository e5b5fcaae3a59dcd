#include "base/worker.h"

#include <atomic>
#include <sched.h>

#include <gtest/gtest.h>

namespace {

std::atomic<int> init_calls;
std::atomic<int> step_calls;
std::atomic<int> step_limit;  // keep_running answers 0 once this many steps ran; -1 never

int count_init()
{
    init_calls++;
    return 0;
}

int count_step()
{
    step_calls++;
    return 0;
}

int below_limit()
{
    int limit = step_limit.load();
    return limit < 0 || step_calls.load() < limit;
}

// Waits for the worker's own thread to clear running, without a clock:
// the loop is bounded so a flag that never falls fails instead of hanging.
bool wait_not_running(WorkerThread* worker)
{
    for (long i = 0; i < 50000000L; i++) {
        if (!worker_is_running(worker))
            return true;
        sched_yield();
    }
    return false;
}

bool wait_steps(int n)
{
    for (long i = 0; i < 50000000L; i++) {
        if (step_calls.load() >= n)
            return true;
        sched_yield();
    }
    return false;
}

class WorkerTest : public ::testing::Test {
protected:
    WorkerThread worker;

    void SetUp() override
    {
        init_calls = 0;
        step_calls = 0;
        step_limit = -1;
        worker_init(&worker, count_init, count_step, below_limit, 1);
    }

    void TearDown() override { worker_destroy(&worker); }
};

TEST_F(WorkerTest, LoopEndsWhenKeepRunningAnswersZero)
{
    struct Row {
        int limit;
        int expected_steps;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {3, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        init_calls = 0;
        step_calls = 0;
        step_limit = row.limit;
        ASSERT_EQ(0, worker_start(&worker));
        ASSERT_TRUE(wait_not_running(&worker));
        EXPECT_EQ(1, init_calls.load());
        EXPECT_EQ(row.expected_steps, step_calls.load());
        // Ending on its own is not a stop request.
        EXPECT_EQ(0, guarded_flag_read(&worker.stop));
    }
}

TEST_F(WorkerTest, StopJoinsARunningThreadAndStaysSet)
{
    ASSERT_EQ(0, worker_start(&worker));
    EXPECT_EQ(1, worker_is_running(&worker));
    ASSERT_TRUE(wait_steps(2));
    worker_stop(&worker);
    EXPECT_EQ(0, worker_is_running(&worker));
    EXPECT_EQ(1, guarded_flag_read(&worker.stop));
}

TEST_F(WorkerTest, StopOfAWorkerThatIsNotRunningDoesNothing)
{
    worker_stop(&worker);
    EXPECT_EQ(0, worker_is_running(&worker));
    EXPECT_EQ(0, guarded_flag_read(&worker.stop));
    EXPECT_EQ(0, init_calls.load());
}

TEST_F(WorkerTest, RestartAfterStopRunsInitAndOnlyOneStep)
{
    ASSERT_EQ(0, worker_start(&worker));
    ASSERT_TRUE(wait_steps(1));
    worker_stop(&worker);
    int steps_before = step_calls.load();

    // The stop request is sticky, so the second run ends after its first step
    // although keep_running still answers 1.
    ASSERT_EQ(0, worker_start(&worker));
    ASSERT_TRUE(wait_not_running(&worker));
    EXPECT_EQ(2, init_calls.load());
    EXPECT_EQ(steps_before + 1, step_calls.load());
}

TEST_F(WorkerTest, ThreadThatEndedByItselfCanBeStartedAgain)
{
    step_limit = 0;
    for (int run = 1; run <= 3; run++) {
        SCOPED_TRACE(run);
        ASSERT_EQ(0, worker_start(&worker));
        ASSERT_TRUE(wait_not_running(&worker));
        EXPECT_EQ(run, init_calls.load());
    }
    EXPECT_EQ(0, step_calls.load());
}

}  // namespace
