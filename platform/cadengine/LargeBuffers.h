#pragma once
// Memory for a native drawing file read whole: it runs to hundreds of
// megabytes for a million entities; taken straight from the system in huge
// pages where it gives them, it is not faulted in 4 KB at a time, which on its
// own took longer than reading the file. (DXF files are read in blocks.)
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct stat;

namespace cadengine {

void* MapLarge(std::size_t bytes); // null when the system refuses
void UnmapLarge(void* at, std::size_t bytes);

// Memory for a block of an array with an entry per entity (the spatial index's
// list, the handle table). A block of 2 MB or more is mapped as MapLarge does:
// faulted in 4 KB at a time, the arrays of a drawing of millions of entities
// took a good part of building it. Smaller blocks, and every block under the
// address sanitizer (which then sees overruns), come from the general heap.
void* AllocateLarge(std::size_t bytes); // throws std::bad_alloc when there is none
void FreeLarge(void* at, std::size_t bytes);

template <class T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* at, std::size_t n) noexcept { FreeLarge(at, n * sizeof(T)); }
    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

// Opens a file to read and fills `info`; a folder, or a path that cannot be
// opened, throws DrawingFileError naming it. The caller closes the descriptor.
int OpenForReading(const std::string& path, struct stat& info);

// A whole file's bytes, read into memory of their own (huge pages where the
// system gives them) rather than mapped: a mapped file that another program
// cuts short while it is read would stop the program (SIGBUS); read, it is
// only as long as what was there, and the reader says it is truncated. Throws
// DrawingFileError naming the file when it cannot be opened or read.
class FileBytes {
public:
    explicit FileBytes(const std::string& path);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    std::string_view Bytes() const { return {static_cast<const char*>(at_), size_}; }

private:
    void* at_ = nullptr; // MapLarge memory of capacity_ bytes
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::string copy_; // a file of no known size (a pipe), or a small one
};

} // namespace cadengine
