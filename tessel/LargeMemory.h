#pragma once
// Room for large tables whose first touch is cheap. The kernel maps fresh memory a
// page at a time on its first touch, and on some machines each such fault costs
// more than the copy into the page: tens of megabytes of records took longer to
// map than to read. Room asked for here takes huge pages, one fault for each 2 MB.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

namespace TESSELLib {

// Asks for huge pages under the 2 MB pages wholly inside [from, from + bytes), when
// there are two at least. A hint: where none can be had, the memory is as good.
inline void AskHugePages(const void* from, size_t bytes) {
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    if (from == nullptr || bytes < 2 * kHuge) return;
    const auto start = reinterpret_cast<uintptr_t>(from);
    const uintptr_t first = (start + kHuge - 1) / kHuge * kHuge, last = (start + bytes) / kHuge * kHuge;
#ifdef MADV_HUGEPAGE
    if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

// Reserves room for `count` elements of the vector; the room not yet in use asks
// for huge pages.
template <class Vector> void ReserveLarge(Vector& v, size_t count) {
    v.reserve(count);
    AskHugePages(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(*v.data()));
}

// Makes room for one element more: when the vector is full, its elements move into
// fresh room twice as large that asks for huge pages before they are copied in
// (a plain reserve copies them first).
template <class Vector> void GrowLarge(Vector& v) {
    if (v.size() < v.capacity()) return;
    Vector grown(v.get_allocator());
    ReserveLarge(grown, std::max<size_t>(16, 2 * v.size()));
    grown.insert(grown.end(), v.begin(), v.end());
    v.swap(grown);
}

} // namespace TESSELLib
