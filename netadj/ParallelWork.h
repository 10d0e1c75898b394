// Work shared out over a few threads. Callers cut their work into a fixed list of
// tasks that does not depend on the number of threads, and each task writes only
// its own results, so a run gives the same numbers whatever the thread count.
#pragma once

#include <functional>
#include <future>

namespace Netadj {

// Threads the adjustment uses: the thread setting (core/WorkThreads.h), or while
// it is 0 the processor count, at most 4; at least 1.
int WorkerThreads();
// Sets the thread setting (0: back to the default); for tests and benchmarks.
void SetWorkerThreads(int threads);

// Runs task(0) .. task(count - 1), each once, on up to WorkerThreads() threads (the
// caller's among them); tasks are started in index order. Returns when all are done.
void ParallelFor(int count, const std::function<void(int)>& task);

// A task run beside the caller's work: on a thread of its own when the adjustment
// may use more than one, else on the caller's thread when its result is asked for
// (so it must be asked for). Its exceptions reach the caller there.
template <class Task> auto Beside(Task task) {
    const std::launch how =
        WorkerThreads() > 1 ? std::launch::async | std::launch::deferred : std::launch::deferred;
    return std::async(how, std::move(task));
}

} // namespace Netadj
