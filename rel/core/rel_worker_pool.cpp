/*
 * Runs one job on a fixed team of threads, round by round. run() publishes the job pointer and the
 * helpers' count in running, then bumps the round counter that each helper's serve() loop waits
 * on. The caller does worker 0's part itself and waits until running falls to zero. Exceptions are
 * kept per worker in errors and rethrown after the round, lowest worker first. share() builds on
 * run() by cutting an index range into one run per worker, which the others take from once their
 * own run is done.
 */
#include "rel_worker_pool.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <sched.h>

namespace rel {

namespace {

// Waits until pred() holds: spinning for up to about 50 microseconds, then
// sleeping on the atomic until it changes from what pred() last saw.
template <typename T, typename Pred>
void wait_for(const std::atomic<T> &a, Pred pred)
{
    const auto spin_until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    for (int i = 0; !pred(a.load(std::memory_order_acquire)); ++i) {
        // The clock is read only every 64 spins. Past the deadline the thread sleeps in the atomic
        // wait, rereading after each wake-up so that a wake-up that did not satisfy pred waits
        // again on the new value.
        if (i % 64 == 0 && std::chrono::steady_clock::now() > spin_until) {
            for (T seen = a.load(std::memory_order_acquire); !pred(seen); seen = a.load(std::memory_order_acquire))
                a.wait(seen, std::memory_order_acquire);
            return;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace

relWorkerPool::relWorkerPool(int n) : workers(std::max(1, n)), errors(static_cast<std::size_t>(workers))
{
    // Helpers are numbered 1 to workers-1; worker 0 is whichever thread calls run().
    for (int w = 1; w < workers; ++w) helpers.emplace_back([this, w] { serve(w); });
}

relWorkerPool::~relWorkerPool()
{
    // closing is written before the release increment, so a helper that acquires the new round
    // sees it and returns instead of calling job.
    closing = true;
    round.fetch_add(1, std::memory_order_release);
    round.notify_all();
    for (std::thread &t : helpers) t.join();
}

int relWorkerPool::cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int relWorkerPool::threads_for(int n, int cores)
{
    cores = std::max(1, cores);
    return n > 0 ? std::min(n, cores) : cores;
}

int relWorkerPool::threads_for(int n) { return threads_for(n, cores()); }

void relWorkerPool::serve(int w)
{
    unsigned seen = 0;
    for (;;) {
        wait_for(round, [seen](unsigned r) { return r != seen; });
        // Remembers the round just started, so the next wait blocks until run() starts another.
        seen = round.load(std::memory_order_acquire);
        if (closing) return;
        try {
            (*job)(w);
        } catch (...) {
            errors[static_cast<std::size_t>(w)] = std::current_exception();
        }
        // The last helper to finish takes running from 1 to 0 and wakes the caller waiting in
        // run().
        if (running.fetch_sub(1, std::memory_order_acq_rel) == 1) running.notify_one();
    }
}

void relWorkerPool::run(const std::function<void(int)> &work)
{
    // Clearing first means only this round's exceptions are rethrown.
    std::fill(errors.begin(), errors.end(), nullptr);
    if (workers > 1) {
        job = &work;
        running.store(workers - 1, std::memory_order_relaxed);
        round.fetch_add(1, std::memory_order_release);
        round.notify_all();
    }
    try {
        work(0);
    } catch (...) {
        errors[0] = std::current_exception();
    }
    if (workers > 1) {
        wait_for(running, [](int r) { return r == 0; });
        job = nullptr;
    }
    for (const std::exception_ptr &e : errors)
        if (e) std::rethrow_exception(e);
}

void relWorkerPool::share(std::size_t count, std::size_t piece,
                          const std::function<void(int, std::size_t, std::size_t)> &job)
{
    piece = std::max<std::size_t>(piece, 1);
    // Each worker starts on a run of its own, the same from round to round
    // (so that the same work, and its data, tends to stay on one core), and
    // then helps the others through what is left of theirs.
    struct alignas(64) Run {
        std::atomic<std::size_t> next{0};
        std::size_t end = 0;
    };
    const std::size_t n = static_cast<std::size_t>(workers);
    std::unique_ptr<Run[]> runs(new Run[n]);
    for (std::size_t w = 0; w < n; ++w) {
        // With count 10 and 3 workers the runs are [0,3), [3,6) and [6,10): the integer division
        // gives the remainder to later runs.
        runs[w].next.store(count * w / n, std::memory_order_relaxed);
        runs[w].end = count * (w + 1) / n;
    }
    run([&](int w) {
        for (std::size_t k = 0; k < n; ++k) {
            Run &r = runs[(static_cast<std::size_t>(w) + k) % n];
            // Once fetch_add moves next to or past end, that run is finished for every worker, and
            // the last piece is cut short at end.
            for (std::size_t from = r.next.fetch_add(piece, std::memory_order_relaxed); from < r.end;
                 from = r.next.fetch_add(piece, std::memory_order_relaxed))
                job(w, from, std::min(r.end, from + piece));
        }
    });
}

}  // namespace rel
