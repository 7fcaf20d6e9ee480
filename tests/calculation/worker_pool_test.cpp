// The pool of threads of the To pass and the grid pass: every worker runs
// every round, round after round, a job's exception reaches the caller
// without a thread left waiting, and shared-out work is done once, the free
// threads taking over from a slow one.
#include <atomic>
#include <chrono>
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

// A setting gives its number of threads up to the cores, never more: threads
// beyond them only wait for each other.
TEST(WorkerPool, ThreadsForASettingAreCappedAtTheCores)
{
    const struct {
        int asked, cores, used;
    } cases[] = {{3, 4, 3}, {4, 4, 4}, {5, 4, 4}, {1024, 2, 2}, {1024, 64, 64}, {0, 6, 6}, {1, 1, 1}, {7, 0, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(rel::relWorkerPool::threads_for(c.asked, c.cores), c.used) << c.asked << " on " << c.cores;
    const int cores = rel::relWorkerPool::cores();
    EXPECT_GE(cores, 1);
    EXPECT_EQ(rel::relWorkerPool::threads_for(1024), cores);
    EXPECT_EQ(rel::relWorkerPool::threads_for(0), cores);  // every core
    EXPECT_EQ(rel::relWorkerPool::threads_for(1), 1);
}

TEST(WorkerPool, SharedWorkIsDoneOnceInPiecesOfAtMostTheSize)
{
    struct Case {
        int workers;
        std::size_t count, piece;
    };
    for (const Case c : {Case{1, 10, 3}, Case{2, 0, 4}, Case{2, 1, 4}, Case{3, 100, 7}, Case{4, 3, 1}, Case{2, 50, 0}}) {
        rel::relWorkerPool pool(c.workers);
        std::vector<std::atomic<int>> done(c.count);
        std::atomic<bool> bad_piece{false};
        pool.share(c.count, c.piece, [&](int w, std::size_t from, std::size_t to) {
            if (w < 0 || w >= c.workers || from >= to || to > c.count || to - from > std::max<std::size_t>(c.piece, 1))
                bad_piece = true;
            for (std::size_t i = from; i < to; ++i) ++done[i];
        });
        EXPECT_FALSE(bad_piece) << c.workers << " " << c.count << " " << c.piece;
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(done[i].load(), 1) << i;
    }
}

TEST(WorkerPool, FreeWorkersTakeOverTheShareOfAStalledOne)
{
    // Worker 1 stalls on its first piece until every other piece is done:
    // worker 0 must have done the rest of worker 1's share as well.
    rel::relWorkerPool pool(2);
    constexpr std::size_t count = 40;
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stalled{false};
    std::vector<int> by(count, -1);
    pool.share(count, 2, [&](int w, std::size_t from, std::size_t to) {
        if (w == 1 && !stalled.exchange(true)) {
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (done.load() < count - (to - from) && std::chrono::steady_clock::now() < give_up)
                std::this_thread::yield();
        }
        for (std::size_t i = from; i < to; ++i) by[i] = w;
        done += to - from;
    });
    EXPECT_EQ(done.load(), count);
    int by_1 = 0;
    for (int w : by) by_1 += w == 1;
    // If worker 1 never got a piece (worker 0 ran through all of them first), it stalled on none.
    EXPECT_LE(by_1, 2);
}
