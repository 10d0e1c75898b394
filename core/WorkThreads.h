#pragma once
// The one way work is spread over threads, and the one setting of how many may
// run at once. Header only, the standard library and the C library only, so that
// the libraries loaded by name build it in as the core does; each binary then
// keeps a setting of its own, which its host sets.
//
// Whatever the setting, a result never depends on which thread did a piece of
// work: pieces are cut by the work alone and their results placed by their
// number. A setting of 1 starts no thread at all.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vn {

namespace work_threads_detail {
inline std::atomic<size_t>& Setting() {
    static std::atomic<size_t> setting{0};
    return setting;
}

// The cores this process may run on (its affinity mask, as taskset or a
// container sets it), not the machine's count: on two usable cores of eight,
// eight threads would only take turns.
inline size_t UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<size_t>(CPU_COUNT(&set));
    return std::max<size_t>(1, std::thread::hardware_concurrency());
}
} // namespace work_threads_detail

// The threads work may use at once, the caller's included: the setting, or one a
// core the process may use but at most `mostByDefault` while it is 0 (the start
// value).
inline size_t WorkThreads(size_t mostByDefault) {
    const size_t set = work_threads_detail::Setting().load(std::memory_order_relaxed);
    if (set > 0) return set;
    return std::clamp<size_t>(work_threads_detail::UsableCores(), 1, std::max<size_t>(mostByDefault, 1));
}

// The same, one a core while the setting is 0.
inline size_t WorkThreads() {
    return WorkThreads(SIZE_MAX);
}

// Sets the threads work may use at once; 0 goes back to one a core.
inline void SetWorkThreads(size_t count) {
    work_threads_detail::Setting().store(count, std::memory_order_relaxed);
}

// The setting for as long as the object lives, then the one before (tests).
class ScopedWorkThreads {
public:
    explicit ScopedWorkThreads(size_t count) : before_(work_threads_detail::Setting().load()) {
        SetWorkThreads(count);
    }
    ~ScopedWorkThreads() { SetWorkThreads(before_); }
    ScopedWorkThreads(const ScopedWorkThreads&) = delete;
    ScopedWorkThreads& operator=(const ScopedWorkThreads&) = delete;

private:
    size_t before_;
};

// Threads started together and joined when the crew ends (or by Join). Telling
// them to stop is the owner's business, before the crew is joined.
class Crew {
public:
    Crew() = default;
    ~Crew() { Join(); }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Starts up to `count` threads, each running run(); returns how many started.
    // A thread that cannot start (no memory for its stack, say) ends the starting,
    // so the work must get done with fewer, the caller's thread included.
    template <class Run> size_t Start(size_t count, const Run& run) {
        threads_.reserve(threads_.size() + count);
        for (size_t k = 0; k < count; ++k) {
            try {
                threads_.emplace_back(run);
            } catch (...) {
                break;
            }
        }
        return threads_.size();
    }

    size_t Size() const { return threads_.size(); }

    void Join() {
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

// Runs work(k) for every k of [0, items) on up to `threads` threads, the caller's
// included, each thread taking the next item not yet taken. What an item throws
// (out of memory, say) reaches the caller, the lowest item's first, once every
// item has ended.
template <class Work> void ShareOut(size_t items, size_t threads, Work work) {
    std::atomic<size_t> next{0};
    std::vector<std::exception_ptr> failure(items);
    auto run = [&] {
        for (size_t k = next++; k < items; k = next++) {
            try {
                work(k);
            } catch (...) {
                failure[k] = std::current_exception();
            }
        }
    };
    {
        Crew helpers;
        helpers.Start(std::clamp<size_t>(std::min(threads, items), 1, SIZE_MAX) - 1, run);
        run();
    }
    for (const std::exception_ptr& e : failure)
        if (e) std::rethrow_exception(e);
}

// A task run beside the caller's work: on a thread of its own when the setting
// allows more than one and a thread can start, else on the caller's thread when
// its result is asked for (so it must be asked for).
template <class Task> auto Alongside(Task task) {
    const std::launch how =
        WorkThreads() > 1 ? std::launch::async | std::launch::deferred : std::launch::deferred;
    return std::async(how, std::move(task));
}

// Items made one after another and used in order, with the work of each done on
// up to `threads` threads beside the caller's, which live for the whole run:
//  - take(k) starts item k; it runs for k = 0, 1, 2, ... one call at a time, in
//    order, until it returns false (no item k);
//  - work(k) then does the item's work, items on several threads at once;
//  - use(k) runs on the caller's thread, in order of k, once work(k) has ended;
//    false stops the run.
// At most `window` items are between take and the end of their use, so item k may
// keep its storage in place k % window. Each item's result is placed by its
// number, never by which thread did it, so no result depends on the threads.
// With no threads (or none that can start) the caller does it all, item after
// item. Something thrown by take or work is thrown to the caller when its item's
// turn to be used comes. Returns false when use stopped the run.
template <class Take, class Work, class Use>
bool RunInOrder(size_t threads, size_t window, Take take, Work work, Use use) {
    struct Place {
        bool done = false;
        std::exception_ptr failure;
    };
    std::vector<Place> places(window);
    std::mutex takeTurn; // held through a take, so items are taken in order
    std::mutex state;    // guards what follows
    std::condition_variable changed;
    size_t nextTaken = 0, used = 0, count = SIZE_MAX; // count: items, once take has said
    bool stop = false;
    auto finish = [&](size_t k, std::exception_ptr failure) {
        std::lock_guard lock(state);
        places[k % window].done = true;
        places[k % window].failure = failure;
        changed.notify_all();
    };
    auto run = [&] {
        for (;;) {
            size_t k = 0;
            std::unique_lock turn(takeTurn);
            {
                std::unique_lock lock(state);
                changed.wait(lock, [&] { return stop || nextTaken >= count || nextTaken < used + window; });
                if (stop || nextTaken >= count) return;
                k = nextTaken;
            }
            bool more = false;
            try {
                more = take(k);
            } catch (...) { // the run ends with this item, which throws when used
                {
                    std::lock_guard lock(state);
                    nextTaken = count = k + 1;
                }
                finish(k, std::current_exception());
                return;
            }
            {
                std::lock_guard lock(state);
                if (more)
                    nextTaken = k + 1;
                else
                    count = k;
                changed.notify_all();
            }
            if (!more) return;
            turn.unlock();
            std::exception_ptr failure;
            try {
                work(k);
            } catch (...) {
                failure = std::current_exception();
            }
            finish(k, failure);
        }
    };
    Crew crew;
    // Stops and joins the crew however the caller leaves.
    struct Ending {
        Crew& crew;
        std::mutex& state;
        std::condition_variable& changed;
        bool& stop;
        ~Ending() {
            {
                std::lock_guard lock(state);
                stop = true;
            }
            changed.notify_all();
            crew.Join();
        }
    } ending{crew, state, changed, stop};
    if (threads == 0 || crew.Start(threads, run) == 0) {
        for (size_t k = 0; take(k); ++k) {
            work(k);
            if (!use(k)) return false;
        }
        return true;
    }
    for (size_t k = 0;; ++k) {
        std::exception_ptr failure;
        {
            std::unique_lock lock(state);
            changed.wait(lock, [&] { return places[k % window].done || k >= count; });
            if (!places[k % window].done) return true; // every item used
            failure = places[k % window].failure;
        }
        if (failure) std::rethrow_exception(failure);
        if (!use(k)) return false;
        std::lock_guard lock(state);
        places[k % window] = Place{};
        used = k + 1;
        changed.notify_all();
    }
}

} // namespace vn
