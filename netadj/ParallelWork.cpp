#include "ParallelWork.h"

#include <algorithm>

#include "core/WorkThreads.h"

namespace Netadj {

namespace {

// Unless told otherwise, the adjustment keeps to a few threads.
constexpr size_t kMostThreads = 4;

} // namespace

// The library's own copy of the one thread setting (core/WorkThreads.h).
int WorkerThreads() {
    return static_cast<int>(vn::WorkThreads(kMostThreads));
}

void SetWorkerThreads(int threads) {
    vn::SetWorkThreads(static_cast<size_t>(std::max(threads, 0)));
}

void ParallelFor(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    vn::ShareOut(static_cast<size_t>(count), static_cast<size_t>(WorkerThreads()),
                 [&task](size_t k) { task(static_cast<int>(k)); });
}

} // namespace Netadj
