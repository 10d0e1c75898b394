#include "ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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
    const int threads = std::min(WorkerThreads(), count);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) task(i);
        return;
    }
    std::atomic<int> next{0};
    auto work = [&]() {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) task(i);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

} // namespace Netadj
