#pragma once
// Bytes kept packed in memory for a long time and read seldom: the copies of
// the project's files that undo holds. Deflated at libdeflate's quickest level
// (a survey's text files to a quarter or less, the surface model's records to
// a third), small ones kept as they are. Two copies are told apart by their
// length and a 64-bit hash of the bytes, so a file read again is compared
// without unpacking what is held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vn {

class PackedBytes {
public:
    // The hash a copy of these bytes would have.
    static std::uint64_t HashOf(std::string_view bytes);

    explicit PackedBytes(std::string_view bytes);
    PackedBytes(std::string_view bytes, std::uint64_t hash);

    std::size_t Size() const { return size_; }          // the bytes' own length
    std::size_t Held() const { return packed_.size(); } // what they take packed
    std::uint64_t Hash() const { return hash_; }
    bool SameAs(std::string_view bytes, std::uint64_t hash) const {
        return size_ == bytes.size() && hash_ == hash;
    }
    bool SameAs(const PackedBytes& other) const { return size_ == other.size_ && hash_ == other.hash_; }
    std::string Unpacked() const;

private:
    std::string packed_;
    std::size_t size_ = 0;
    std::uint64_t hash_ = 0;
    bool deflated_ = false;
};

} // namespace vn
