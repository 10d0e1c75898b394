#pragma once
// Work over a range cut into a fixed number of pieces. The pieces depend on the
// range alone, so results gathered piece by piece in piece order are the same on
// every machine, every run and whatever the thread setting; the threads and their
// setting are the core's (core/WorkThreads.h).
#include <cstddef>

#include "core/WorkThreads.h"

namespace TESSELLib {

using vn::RunInOrder;
using vn::WorkThreads;

inline constexpr size_t kWorkPieces = 4;

// Runs work(piece, from, to) for the kWorkPieces pieces of [0, count) and returns
// when all are done. Work of fewer than kWorthThreads items (`effort`: points,
// say, when the range is of blocks) is done piece after piece on the caller's
// thread, where starting threads would cost more than they save. A piece that
// throws (out of memory, say) hands its exception to the caller once every piece
// has ended.
template <class Work> void ForEachPiece(size_t count, size_t effort, Work work) {
    constexpr size_t kWorthThreads = 1 << 15;
    auto bounds = [count](size_t piece) { return count * piece / kWorkPieces; };
    const size_t threads = effort < kWorthThreads ? 1 : WorkThreads();
    vn::ShareOut(kWorkPieces, threads, [&](size_t piece) { work(piece, bounds(piece), bounds(piece + 1)); });
}

// The same where the effort is the count.
template <class Work> void ForEachPiece(size_t count, Work work) {
    ForEachPiece(count, count, work);
}

} // namespace TESSELLib
