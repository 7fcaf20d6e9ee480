#pragma once
// A fixed team of threads that run one job together, round after round: the
// calling thread is worker 0, the others wait between rounds. It serves work
// cut into many short rounds (blocks of search steps, batches of grid
// points), where starting threads for every round would cost more than the
// round itself. A thread waiting for a round, or for the others to finish
// one, first spins a short while and only then sleeps: between the rounds of
// one calculation the wait is short, and the kernel's wake-up would cost
// more than the wait.
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace rel {

class relWorkerPool {
public:
    /// workers: the team's size, at least 1 (1 runs every job on the caller).
    explicit relWorkerPool(int workers);
    ~relWorkerPool();
    relWorkerPool(const relWorkerPool &) = delete;
    relWorkerPool &operator=(const relWorkerPool &) = delete;

    int size() const { return workers; }
    /// Runs job(w) for every w in 0 .. size()-1, job(0) on the calling thread,
    /// and returns when all have returned. When jobs throw, the exception of
    /// the lowest-numbered worker that threw is rethrown here.
    void run(const std::function<void(int)> &job);

    /// Runs job(w, from, to) over pieces [from, to) of 0 .. count, each at
    /// most `piece` long, and returns when all are done. Worker w (its number
    /// passed) starts on the w-th share of the range, piece after piece, and
    /// then takes what is left of the others' shares: the work goes to the
    /// threads as fast as each gets through it, so a core slowed down by
    /// other work does less of it. Exceptions as for run().
    void share(std::size_t count, std::size_t piece, const std::function<void(int, std::size_t, std::size_t)> &job);

    /// The number of threads a setting gives: n itself when positive, but
    /// never more than the cores this process may run on (threads beyond
    /// them only wait for each other); 0 or less: every such core.
    static int threads_for(int n);

    /// The threads of a setting of n on a machine of `cores` cores (at least 1).
    static int threads_for(int n, int cores);

    /// The cores this process may run on (its CPU affinity), at least 1.
    static int cores();

private:
    void serve(int w);

    int workers;
    const std::function<void(int)> *job = nullptr;
    std::atomic<unsigned> round{0};  // rounds started
    std::atomic<int> running{0};     // helpers still in the current round
    bool closing = false;
    std::vector<std::exception_ptr> errors;
    std::vector<std::thread> helpers;
};

}  // namespace rel
