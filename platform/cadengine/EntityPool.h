#pragma once
// Memory for entities. A drawing holds millions of small objects of a few
// sizes; from the general heap each costs a block header and rounding, and a
// large drawing faults its memory in 4 KB at a time. Here objects of one size
// share slabs of 2 MB (huge pages where the system gives them) with no header
// per object; a slab whose objects are all gone goes back to the system
// (beyond a few kept spare).
#include <cstddef>
#include <mutex>

namespace cadengine {

class SlabPool {
public:
    static constexpr std::size_t kSlabBytes = std::size_t(2) << 20;
    static constexpr std::size_t kGrain = 8;        // sizes are rounded up to this
    static constexpr std::size_t kLargest = 1024;   // larger objects are not pooled
    static constexpr std::size_t kHeaderBytes = 64; // a slab's own bookkeeping
    // Empty slabs kept for reuse: at least this many, or a quarter of those in
    // use, so that drawings made and dropped in turn (the tiles of a split) do
    // not map fresh memory for every one.
    static constexpr std::size_t kSpareSlabs = 4;

    SlabPool() = default;
    ~SlabPool(); // unmaps every slab: only for a pool whose objects are all freed
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // Memory for an object of 1..kLargest bytes; throws std::bad_alloc when the
    // system has none. Safe from any thread.
    void* Allocate(std::size_t bytes);
    // Gives back what Allocate handed out for the same number of bytes.
    void Free(void* at, std::size_t bytes);
    std::size_t SlabCount() const; // slabs mapped now, the spares included
    // While held (the holds counted), every slab emptied stays as a spare;
    // the last release gives back those beyond the usual spares.
    void Hold();
    void LetGo();

private:
    struct Slab;
    static std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain; }
    Slab* NewSlab(std::size_t slotBytes);
    void Link(std::size_t sizeClass, Slab* slab);
    void Unlink(std::size_t sizeClass, Slab* slab);
    void Release(Slab* slab);
    std::size_t SparesWanted() const;

    mutable std::mutex mutex_;
    Slab* withRoom_[kLargest / kGrain + 1] = {}; // per size class, slabs with a free slot
    Slab* spare_ = nullptr;                      // empty slabs kept for reuse (through next)
    std::size_t spares_ = 0;
    std::size_t slabs_ = 0; // mapped, the spares included
    int holds_ = 0;
};

// The pool every entity comes from (Entity's operator new and delete). Under
// the address sanitizer entities come from the general heap instead, so that a
// use after delete is still caught.
void* AllocateEntity(std::size_t bytes);
void FreeEntity(void* at, std::size_t bytes);
// Bytes of the entity pool's slabs mapped now (for the memory benchmark).
std::size_t EntityPoolBytes();

// The entity pool's memory kept while one lives: a drawing whose entities are
// deleted and made again (a reprocess) takes the slabs its old entities left
// instead of mapping and faulting in fresh ones; what is left spare beyond the
// usual goes back when the last one ends.
class EntityMemoryKept {
public:
    EntityMemoryKept();
    ~EntityMemoryKept();
    EntityMemoryKept(const EntityMemoryKept&) = delete;
    EntityMemoryKept& operator=(const EntityMemoryKept&) = delete;
};

// An allocator for the containers entities own (a polyline's vertices): their
// memory comes from the entity pool as the entities' own does, so that a large
// drawing faults its vertex lists in by slab rather than by 4 KB page. Blocks
// past the pool's largest size go to the general heap.
template <class T> class PoolAllocator {
public:
    static_assert(alignof(T) <= SlabPool::kGrain, "pooled memory is aligned to the pool's grain");
    using value_type = T;
    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateEntity(n * sizeof(T))); }
    void deallocate(T* at, std::size_t n) { FreeEntity(at, n * sizeof(T)); }
    template <class U> bool operator==(const PoolAllocator<U>&) const { return true; }
};

} // namespace cadengine
