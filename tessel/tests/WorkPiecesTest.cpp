#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "tessel/WorkPieces.h"

using namespace TESSELLib;

namespace {

// Items taken, worked and used as a reader of a file does: each item's result is
// kept in place k % window and used in order.
struct OrderedRun {
    size_t threads, window;
    size_t items = 40;
    size_t takeThrowsAt = SIZE_MAX, workThrowsAt = SIZE_MAX, useStopsAt = SIZE_MAX;
    std::vector<size_t> used = {};

    bool Run() {
        std::vector<size_t> places(window);
        std::atomic<size_t> nextTake{0};
        return RunInOrder(
            threads, window,
            [&](size_t k) {
                EXPECT_EQ(k, nextTake++) << "items are taken one after another, in order";
                if (k == takeThrowsAt) throw std::runtime_error("take");
                return k < items;
            },
            [&](size_t k) {
                if (k == workThrowsAt) throw std::runtime_error("work");
                places[k % window] = k * k;
            },
            [&](size_t k) {
                EXPECT_EQ(places[k % window], k * k) << "an item's place holds its own result when used";
                used.push_back(k);
                return k != useStopsAt;
            });
    }
};

std::vector<size_t> FirstItems(size_t count) {
    std::vector<size_t> items(count);
    for (size_t k = 0; k < count; ++k) items[k] = k;
    return items;
}

TEST(RunInOrder, UsesEveryItemInOrderWhateverTheThreads) {
    for (size_t threads : {0, 1, 3, 8})
        for (size_t window : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, window " << window);
            OrderedRun run{threads, window};
            EXPECT_TRUE(run.Run());
            EXPECT_EQ(run.used, FirstItems(run.items));
            OrderedRun none{threads, window, 0};
            EXPECT_TRUE(none.Run());
            EXPECT_TRUE(none.used.empty());
        }
}

// A failure ends the run at its item: the items before it are used, then the
// caller gets what was thrown (or false when use stopped the run).
TEST(RunInOrder, FailureReachesTheCallerAtItsItem) {
    for (size_t threads : {0, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        OrderedRun takeFails{threads, 3};
        takeFails.takeThrowsAt = 7;
        EXPECT_THROW(takeFails.Run(), std::runtime_error);
        EXPECT_EQ(takeFails.used, FirstItems(7));

        OrderedRun workFails{threads, 3};
        workFails.workThrowsAt = 5;
        EXPECT_THROW(workFails.Run(), std::runtime_error);
        EXPECT_EQ(workFails.used, FirstItems(5));

        OrderedRun useStops{threads, 3};
        useStops.useStopsAt = 4;
        EXPECT_FALSE(useStops.Run());
        EXPECT_EQ(useStops.used, FirstItems(5));
    }
}

} // namespace
