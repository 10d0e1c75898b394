#pragma once
// Work over a range cut into a fixed number of pieces, each run on a thread of its
// own. The pieces depend on the range alone, so results gathered piece by piece in
// piece order are the same on every machine and every run. Also items made and
// used in order with their work done on threads that live for the whole run.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace TESSELLib {

inline constexpr size_t kWorkPieces = 4;

// Runs work(piece, from, to) for the kWorkPieces pieces of [0, count) and returns
// when all are done. Work of fewer than kWorthThreads items (`effort`: points,
// say, when the range is of blocks) is done piece after piece on the caller's
// thread, where starting threads would cost more than they save.
template <class Work> void ForEachPiece(size_t count, size_t effort, Work work) {
    constexpr size_t kWorthThreads = 1 << 15;
    auto bounds = [count](size_t piece) { return count * piece / kWorkPieces; };
    if (effort < kWorthThreads) {
        for (size_t piece = 0; piece < kWorkPieces; ++piece) work(piece, bounds(piece), bounds(piece + 1));
        return;
    }
    // A piece that throws (out of memory, say) hands its exception to the caller
    // once every started piece has ended; so does a thread that cannot start.
    std::exception_ptr failure[kWorkPieces];
    auto run = [&](size_t piece) {
        try {
            work(piece, bounds(piece), bounds(piece + 1));
        } catch (...) {
            failure[piece] = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    others.reserve(kWorkPieces - 1);
    for (size_t piece = 1; piece < kWorkPieces; ++piece) {
        try {
            others.emplace_back(run, piece);
        } catch (...) {
            failure[piece] = std::current_exception();
        }
    }
    run(0);
    for (std::thread& t : others) t.join();
    for (const std::exception_ptr& e : failure)
        if (e) std::rethrow_exception(e);
}

// The same where the effort is the count.
template <class Work> void ForEachPiece(size_t count, Work work) {
    ForEachPiece(count, count, work);
}

// Threads to use beside the caller's: one a core, the caller's core left out.
inline size_t OtherCores() {
    const size_t cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 1;
}

// Items made one after another and used in order, with the work of each done on
// up to `threads` threads that live for the whole run:
//  - take(k) starts item k; it runs for k = 0, 1, 2, ... one call at a time, in
//    order, until it returns false (no item k);
//  - work(k) then does the item's work, items on several threads at once;
//  - use(k) runs on the caller's thread, in order of k, once work(k) has ended;
//    false stops the run.
// At most `window` items are between take and the end of their use, so item k may
// keep its storage in place k % window. Each item's result is placed by its
// number, never by which thread did it, so no result depends on the threads.
// With no threads the caller does it all, item after item. Something thrown by
// take or work is thrown to the caller when its item's turn to be used comes; so
// is a thread that cannot start. Returns false when use stopped the run.
template <class Take, class Work, class Use>
bool RunInOrder(size_t threads, size_t window, Take take, Work work, Use use) {
    if (threads == 0) {
        for (size_t k = 0; take(k); ++k) {
            work(k);
            if (!use(k)) return false;
        }
        return true;
    }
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
    std::vector<std::thread> crew;
    // Stops and joins the crew however the caller leaves.
    struct Ending {
        std::vector<std::thread>& crew;
        std::mutex& state;
        std::condition_variable& changed;
        bool& stop;
        ~Ending() {
            {
                std::lock_guard lock(state);
                stop = true;
            }
            changed.notify_all();
            for (std::thread& t : crew) t.join();
        }
    } ending{crew, state, changed, stop};
    crew.reserve(threads);
    for (size_t t = 0; t < threads; ++t) crew.emplace_back(run);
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

} // namespace TESSELLib
