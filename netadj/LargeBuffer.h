// A block of doubles that starts zeroed, mapped in huge pages where the system
// offers them. The factor of a large network spans hundreds of megabytes; touched
// page by page, its first use cost about as much as a factorisation.
#pragma once

#include <cstddef>

namespace Netadj {

class LargeBuffer {
public:
    LargeBuffer() = default;
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    // count zeroed doubles; what the buffer held before is released.
    void Allocate(size_t count);
    void Fill(double value);

    size_t size() const { return count_; }
    double* data() { return data_; }
    const double* data() const { return data_; }
    double& operator[](size_t i) { return data_[i]; }
    const double& operator[](size_t i) const { return data_[i]; }

private:
    void Release();

    void* mapped_ = nullptr;
    size_t bytes_ = 0;
    double* data_ = nullptr; // the first huge page boundary in the mapping
    size_t count_ = 0;
};

} // namespace Netadj
