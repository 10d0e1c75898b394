/*
 * Serves small objects from 2 MB slabs, each cut into slots of one size, and passes larger
 * requests to the general heap. Allocation takes a returned slot first and then the next unused
 * one, from the head of the size class's list of slabs with room. A slab leaves that list when it
 * fills, rejoins it on the next free, and becomes a spare or is unmapped once its last object
 * goes. One mutex guards the lists and counts; the private helpers take no lock, so their callers
 * must hold it.
 */
#include "EntityPool.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define VN_POOL_ENTITIES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through the macro tested first. The test
// is nested because a compiler without __has_feature could not parse it on the #elif line.
#define VN_POOL_ENTITIES 0
#endif
#endif
#ifndef VN_POOL_ENTITIES
#define VN_POOL_ENTITIES 1
#endif

namespace cadengine {

// The header at the start of each slab; the slots follow it.
struct SlabPool::Slab {
    // Written over the first bytes of a freed object, so the list costs no memory; the smallest
    // slot, 8 bytes, just holds the pointer.
    struct FreeSlot {
        FreeSlot* next;
    };
    std::size_t slotBytes = 0;
    std::size_t live = 0;     // slots handed out
    FreeSlot* free = nullptr; // slots given back
    char* bump = nullptr;     // the first slot never handed out
    char* end = nullptr;
    Slab* previous = nullptr; // in the size class's list of slabs with room
    Slab* next = nullptr;
    bool listed = false;

    // The tail too short for a whole slot is never used: 1024-byte slots fit 2047 times after the
    // header, leaving 960 bytes.
    bool HasRoom() const { return free || bump + slotBytes <= end; }
    static Slab* Of(void* at) {
        return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(at) & ~(kSlabBytes - 1));
    }
};

namespace {

// A slab aligned to its size, so that any slot finds its slab by masking.
void* MapAlignedSlab() {
    // Twice the size always contains one aligned slab. A mapping that starts 4 KB past a boundary
    // loses 2 MB less 4 KB at the front and 4 KB at the back.
    const std::size_t bytes = 2 * SlabPool::kSlabBytes;
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t aligned = (start + SlabPool::kSlabBytes - 1) & ~(SlabPool::kSlabBytes - 1);
    if (aligned > start) ::munmap(at, aligned - start);
    const std::uintptr_t tail = aligned + SlabPool::kSlabBytes;
    if (start + bytes > tail) ::munmap(reinterpret_cast<void*>(tail), start + bytes - tail);
    ::madvise(reinterpret_cast<void*>(aligned), SlabPool::kSlabBytes, MADV_HUGEPAGE); // a hint
    return reinterpret_cast<void*>(aligned);
}

} // namespace

SlabPool::~SlabPool() {
    for (Slab*& list : withRoom_)
        while (list) {
            Slab* slab = list;
            // The list's position in the array is its size class. Unlinking reads the slab's
            // header and moves the list head on, so it must come before the unmapping.
            Unlink(static_cast<std::size_t>(&list - withRoom_), slab);
            ::munmap(slab, kSlabBytes);
        }
    while (spare_) {
        Slab* slab = spare_;
        spare_ = slab->next;
        ::munmap(slab, kSlabBytes);
    }
}

SlabPool::Slab* SlabPool::NewSlab(std::size_t slotBytes) {
    static_assert(sizeof(Slab) <= kHeaderBytes);
    void* at = spare_;
    if (spare_) {
        // Read the link before the header is built anew below, which clears it.
        spare_ = spare_->next;
        --spares_;
    } else {
        at = MapAlignedSlab();
        if (!at) throw std::bad_alloc();
        ++slabs_;
    }
    // A fresh header forgets the earlier slots, so a spare can serve a different size class than
    // before.
    auto* slab = new (at) Slab;
    slab->slotBytes = slotBytes;
    slab->bump = static_cast<char*>(at) + kHeaderBytes;
    slab->end = static_cast<char*>(at) + kSlabBytes;
    return slab;
}

void SlabPool::Link(std::size_t sizeClass, Slab* slab) {
    slab->previous = nullptr;
    slab->next = withRoom_[sizeClass];
    if (slab->next) slab->next->previous = slab;
    withRoom_[sizeClass] = slab;
    slab->listed = true;
}

void SlabPool::Unlink(std::size_t sizeClass, Slab* slab) {
    (slab->previous ? slab->previous->next : withRoom_[sizeClass]) = slab->next;
    if (slab->next) slab->next->previous = slab->previous;
    slab->previous = slab->next = nullptr;
    slab->listed = false;
}

std::size_t SlabPool::SparesWanted() const {
    // With 40 slabs in use 10 spares are kept; with 12 in use the minimum of 4 applies.
    return std::max(kSpareSlabs, (slabs_ - spares_) / 4);
}

// An empty slab: kept as a spare, or given back when there are spares enough
// (while held, always kept).
void SlabPool::Release(Slab* slab) {
    if (holds_ > 0 || spares_ < SparesWanted()) {
        slab->next = spare_;
        spare_ = slab;
        ++spares_;
        return;
    }
    ::munmap(slab, kSlabBytes);
    --slabs_;
}

void* SlabPool::Allocate(std::size_t bytes) {
    const std::size_t sizeClass = ClassOf(bytes);
    const std::lock_guard<std::mutex> lock(mutex_);
    Slab* slab = withRoom_[sizeClass];
    if (!slab) {
        // For 20 bytes the class is 3 and the slot 24 bytes.
        slab = NewSlab(sizeClass * kGrain);
        Link(sizeClass, slab);
    }
    void* at;
    if (slab->free) {
        at = slab->free;
        slab->free = slab->free->next;
    } else {
        at = slab->bump;
        slab->bump += slab->slotBytes;
    }
    ++slab->live;
    // Keeps the rule that a listed slab has room, which lets the next call take the list head
    // without checking.
    if (!slab->HasRoom()) Unlink(sizeClass, slab);
    return at;
}

void SlabPool::Free(void* at, std::size_t bytes) {
    // The class comes from the caller's byte count, not from the slab; a count of another class
    // would link the slab into the wrong list.
    const std::size_t sizeClass = ClassOf(bytes);
    const std::lock_guard<std::mutex> lock(mutex_);
    Slab* slab = Slab::Of(at);
    auto* slot = static_cast<Slab::FreeSlot*>(at);
    slot->next = slab->free;
    slab->free = slot;
    --slab->live;
    // The slab was full until now, so it was on no list.
    if (!slab->listed) Link(sizeClass, slab);
    if (slab->live == 0) {
        Unlink(sizeClass, slab);
        Release(slab);
    }
}

void SlabPool::Hold() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++holds_;
}

void SlabPool::LetGo() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (holds_ == 0 || --holds_ > 0) return;
    // Each round lowers both counts by one, so the number in use, and with it the target, stays
    // the same.
    while (spare_ && spares_ > SparesWanted()) {
        Slab* slab = spare_;
        spare_ = slab->next;
        --spares_;
        ::munmap(slab, kSlabBytes);
        --slabs_;
    }
}

std::size_t SlabPool::SlabCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return slabs_;
}

namespace {
// Never destroyed: entities of static documents may outlive any static here.
SlabPool& EntityPool() {
    static SlabPool* pool = new SlabPool;
    return *pool;
}
} // namespace

void* AllocateEntity(std::size_t bytes) {
    // FreeEntity repeats this test, so both must see the same byte count or a block would go back
    // to the wrong heap.
    if (!VN_POOL_ENTITIES || bytes > SlabPool::kLargest) return ::operator new(bytes);
    return EntityPool().Allocate(bytes);
}

void FreeEntity(void* at, std::size_t bytes) {
    // The unsized delete: not every compiler enables sized deallocation.
    if (!VN_POOL_ENTITIES || bytes > SlabPool::kLargest) return ::operator delete(at);
    EntityPool().Free(at, bytes);
}

std::size_t EntityPoolBytes() {
    return VN_POOL_ENTITIES ? EntityPool().SlabCount() * SlabPool::kSlabBytes : 0;
}

EntityMemoryKept::EntityMemoryKept() {
    EntityPool().Hold();
}

EntityMemoryKept::~EntityMemoryKept() {
    EntityPool().LetGo();
}

} // namespace cadengine
