/*
 * Exercises the slab allocator directly with raw blocks instead of entities. The tests look for
 * overlapping or doubly issued memory, for slabs being released and reused, and for correct
 * sharing between threads. A block is returned with the same size it was requested with, and each
 * test frees what it still holds before its pool is destroyed.
 */
#include "platform/cadengine/EntityPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace cadengine;

namespace {

// Records the size as well as the address, because Free needs it, and the byte that should fill
// the whole block.
struct Held {
    unsigned char* at;
    size_t bytes;
    unsigned char mark;
};

// Every object still holds the bytes written into it when it was handed out.
void ExpectIntact(const std::vector<Held>& held) {
    for (const Held& h : held)
        for (size_t i = 0; i < h.bytes; ++i)
            ASSERT_EQ(h.at[i], h.mark) << "object of " << h.bytes << " bytes";
}

} // namespace

TEST(EntityPool, ObjectsOfMixedSizesNeverOverlapThroughFreesAndReuse) {
    SlabPool pool;
    // A fixed seed repeats the same sequence of sizes and marks on each run.
    std::mt19937 rng(5);
    // Sizes of the entity kinds and a few odd ones, up to the largest pooled.
    const size_t sizes[] = {1, 8, 9, 200, 224, 248, 312, 344, SlabPool::kLargest};
    std::vector<Held> held;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 6000; ++i) {
            const size_t bytes = sizes[rng() % std::size(sizes)];
            auto* at = static_cast<unsigned char*>(pool.Allocate(bytes));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % 8, 0u);
            const auto mark = static_cast<unsigned char>(rng());
            std::memset(at, mark, bytes);
            held.push_back({at, bytes, mark});
        }
        // Shuffling before freeing half leaves holes scattered among the slabs, which the next
        // round's allocations can fill. The survivors number 3000, 4500, 5250 and 5625 after the
        // four rounds.
        std::shuffle(held.begin(), held.end(), rng);
        for (size_t i = 0; i < held.size() / 2; ++i) pool.Free(held[i].at, held[i].bytes);
        held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(held.size() / 2));
        ExpectIntact(held);
    }
    // Marks are single bytes, so two blocks at one address could share a mark by chance and pass
    // the byte check; comparing the addresses rules that out.
    std::set<unsigned char*> distinct;
    for (const Held& h : held) distinct.insert(h.at);
    EXPECT_EQ(distinct.size(), held.size());
    for (const Held& h : held) pool.Free(h.at, h.bytes);
}

TEST(EntityPool, SlabsGoBackToTheSystemWhenTheirObjectsAreGoneBeyondAFewSpares) {
    SlabPool pool;
    const size_t perSlab = (SlabPool::kSlabBytes - SlabPool::kHeaderBytes) / 256;
    std::vector<void*> held;
    // Eleven slabs are filled exactly and one more object forces a twelfth.
    for (size_t i = 0; i < 11 * perSlab + 1; ++i) held.push_back(pool.Allocate(256));
    EXPECT_EQ(pool.SlabCount(), 12u);
    // Freed slot by slot, out of order: no slab empties until its last slot goes.
    for (size_t i = 0; i < held.size(); i += 2) pool.Free(held[i], 256);
    EXPECT_EQ(pool.SlabCount(), 12u);
    for (size_t i = 1; i < held.size(); i += 2) pool.Free(held[i], 256);
    EXPECT_EQ(pool.SlabCount(), SlabPool::kSpareSlabs);
    // The spares serve the next sizes asked for.
    void* small = pool.Allocate(40);
    void* large = pool.Allocate(SlabPool::kLargest);
    // The count stays the same although neither size is the earlier 256, so an empty slab is not
    // tied to the size it last served.
    EXPECT_EQ(pool.SlabCount(), SlabPool::kSpareSlabs);
    pool.Free(small, 40);
    pool.Free(large, SlabPool::kLargest);
}

TEST(EntityPool, ThreadsAllocatingAndFreingAtOnceGetDistinctObjects) {
    SlabPool pool;
    auto work = [&pool](unsigned seed, std::vector<void*>* kept) {
        std::mt19937 rng(seed);
        std::vector<void*> mine;
        for (int i = 0; i < 20000; ++i) {
            // Both threads ask for one size, so they compete for the same slots, and about a third
            // of the blocks are freed at once to be handed out again.
            mine.push_back(pool.Allocate(248));
            if (rng() % 3 == 0) {
                pool.Free(mine.back(), 248);
                mine.pop_back();
            }
        }
        *kept = std::move(mine);
    };
    std::vector<void*> a, b;
    std::thread first(work, 1u, &a), second(work, 2u, &b);
    // Each thread fills its list as its last step, so the lists may only be read after both joins.
    first.join();
    second.join();
    std::set<void*> distinct(a.begin(), a.end());
    distinct.insert(b.begin(), b.end());
    // An address handed out twice would collapse into one set entry and make the set smaller than
    // the two lists together.
    EXPECT_EQ(distinct.size(), a.size() + b.size());
    for (void* p : a) pool.Free(p, 248);
    for (void* p : b) pool.Free(p, 248);
    EXPECT_LE(pool.SlabCount(), SlabPool::kSpareSlabs);
}
