#include "ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/WorkThreads.h"

namespace Netadj {

namespace {

constexpr int kMostThreads = 4;
std::atomic<int> chosenThreads{0};

} // namespace

int WorkerThreads() {
    if (const int chosen = chosenThreads.load(); chosen > 0) return chosen;
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors, 1, kMostThreads);
}

void SetWorkerThreads(int threads) {
    chosenThreads.store(std::max(threads, 0));
}

void ParallelFor(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    vn::ShareOut(static_cast<size_t>(count), static_cast<size_t>(WorkerThreads()),
                 [&task](size_t k) { task(static_cast<int>(k)); });
}

} // namespace Netadj
