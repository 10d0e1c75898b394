#pragma once
// Qt converts and scales large images on the threads of its global pool, and a
// pool thread left idle ends itself after 30 seconds. A test program whose run
// ends near that moment had the leak check look while such a thread was ending:
// its thread data, held only from thread-local storage the check does not scan,
// showed as leaked. Kept until the pool is destroyed at exit, the threads are
// joined before the check.
#include <QThreadPool>

namespace vn::test {

inline void KeepPoolThreadsUntilExit() {
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
}

} // namespace vn::test
