// The pool of threads of the To pass: every worker runs every round, round
// after round, and a job's exception reaches the caller without a thread
// left waiting.
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "rel_worker_pool.h"

TEST(WorkerPool, EveryWorkerRunsEveryRoundOnItsOwnThread)
{
    for (int size : {1, 2, 5}) {
        rel::relWorkerPool pool(size);
        ASSERT_EQ(pool.size(), size);
        std::vector<int> runs(static_cast<std::size_t>(size), 0);
        std::vector<std::thread::id> ids(static_cast<std::size_t>(size));
        long long sum = 0;
        for (int round = 0; round < 2000; ++round) {
            // Each worker writes its own slot; the caller reads them after run().
            std::vector<long long> part(static_cast<std::size_t>(size), 0);
            pool.run([&](int w) {
                ++runs[static_cast<std::size_t>(w)];
                ids[static_cast<std::size_t>(w)] = std::this_thread::get_id();
                part[static_cast<std::size_t>(w)] = round + w;
            });
            for (long long p : part) sum += p;
        }
        for (int r : runs) EXPECT_EQ(r, 2000) << size;
        EXPECT_EQ(ids[0], std::this_thread::get_id()) << "worker 0 is the caller";
        for (int a = 0; a < size; ++a)
            for (int b = a + 1; b < size; ++b)
                EXPECT_NE(ids[static_cast<std::size_t>(a)], ids[static_cast<std::size_t>(b)]);
        // sum over rounds r and workers w of (r + w)
        const long long expected = static_cast<long long>(size) * (1999LL * 2000 / 2) + 2000LL * size * (size - 1) / 2;
        EXPECT_EQ(sum, expected) << size;
    }
}

TEST(WorkerPool, TheLowestThrowingWorkersExceptionReachesTheCaller)
{
    rel::relWorkerPool pool(3);
    std::atomic<int> finished{0};
    try {
        pool.run([&](int w) {
            if (w >= 1) throw std::runtime_error("worker " + std::to_string(w));
            ++finished;
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "worker 1");
    }
    EXPECT_EQ(finished.load(), 1);
    // The pool still works after a failed round.
    std::atomic<int> ran{0};
    pool.run([&](int) { ++ran; });
    EXPECT_EQ(ran.load(), 3);
}

TEST(WorkerPool, ThreadsForASetting)
{
    EXPECT_EQ(rel::relWorkerPool::threads_for(3), 3);
    EXPECT_GE(rel::relWorkerPool::threads_for(0), 1);  // every core
}
