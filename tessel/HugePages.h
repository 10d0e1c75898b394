#pragma once
// Large working arrays (the mesh, the record buffers) are touched page by page as
// they fill; asking for huge pages on their reserved storage before the first touch
// saves most of the page faults. Only a hint: where the system gives no huge pages
// nothing changes.
#include <cstddef>
#include <vector>

namespace TESSELLib {

// Advises huge pages for the whole 2 MiB pages inside [data, data + bytes).
void AdviseHugePages(const void* data, size_t bytes);

// Reserves room for `count` elements and advises huge pages on all of it.
template <class T> void ReserveWithHugePages(std::vector<T>& v, size_t count) {
    v.reserve(count);
    AdviseHugePages(v.data(), v.capacity() * sizeof(T));
}

} // namespace TESSELLib
