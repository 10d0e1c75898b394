#pragma once
// Work over a range cut into a fixed number of pieces, each run on a thread of its
// own. The pieces depend on the range alone, so results gathered piece by piece in
// piece order are the same on every machine and every run.
#include <cstddef>
#include <exception>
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

} // namespace TESSELLib
