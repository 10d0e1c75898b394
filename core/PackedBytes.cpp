#include "PackedBytes.h"

#include <libdeflate.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace vn {

namespace {

// Below this the bytes are kept as they are: packing would save too little.
constexpr std::size_t kPackedFrom = 16 * 1024;
constexpr int kQuickest = 1;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

std::uint64_t PackedBytes::HashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

PackedBytes::PackedBytes(std::string_view bytes) : PackedBytes(bytes, HashOf(bytes)) {}

PackedBytes::PackedBytes(std::string_view bytes, std::uint64_t hash) : size_(bytes.size()), hash_(hash) {
    if (bytes.size() < kPackedFrom) {
        packed_.assign(bytes);
        return;
    }
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kQuickest));
    if (!compressor) throw std::bad_alloc();
    std::string out(libdeflate_deflate_compress_bound(compressor.get(), bytes.size()), '\0');
    const std::size_t packed =
        libdeflate_deflate_compress(compressor.get(), bytes.data(), bytes.size(), out.data(), out.size());
    if (packed == 0 || packed >= bytes.size()) { // does not pack: kept as it is
        packed_.assign(bytes);
        return;
    }
    out.resize(packed);
    out.shrink_to_fit();
    packed_ = std::move(out);
    deflated_ = true;
}

std::string PackedBytes::Unpacked() const {
    if (!deflated_) return packed_;
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) throw std::bad_alloc();
    std::string bytes(size_, '\0');
    std::size_t got = 0;
    if (libdeflate_deflate_decompress(decompressor.get(), packed_.data(), packed_.size(), bytes.data(),
                                      bytes.size(), &got) != LIBDEFLATE_SUCCESS ||
        got != size_)
        throw std::runtime_error("a packed copy held in memory could not be unpacked");
    return bytes;
}

} // namespace vn
