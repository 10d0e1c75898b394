#include "LargeBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "ParallelWork.h"

namespace Netadj {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

} // namespace

LargeBuffer::~LargeBuffer() {
    Release();
}

void LargeBuffer::Release() {
    if (mapped_) munmap(mapped_, bytes_);
    mapped_ = nullptr;
    data_ = nullptr;
    count_ = bytes_ = 0;
}

// Anonymous memory comes zeroed; asking for huge pages (the block starting on a huge
// page's boundary) makes the first touch of each 2 MB one fault instead of 512.
void LargeBuffer::Allocate(size_t count) {
    Release();
    if (count == 0) return;
    const size_t bytes = (count * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    mapped_ = at;
    bytes_ = bytes;
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t aligned = (address + kHugePage - 1) / kHugePage * kHugePage;
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), bytes - (aligned - address), MADV_HUGEPAGE);
#endif
    data_ = reinterpret_cast<double*>(aligned);
    count_ = count;
    // The kernel clears each page on its first touch: the threads share that out.
    constexpr size_t perPage = kHugePage / sizeof(double);
    const int pages = static_cast<int>((count + perPage - 1) / perPage);
    ParallelFor(pages, [this](int page) { data_[static_cast<size_t>(page) * perPage] = 0.0; });
}

void LargeBuffer::Fill(double value) {
    std::fill(data_, data_ + count_, value);
}

} // namespace Netadj
