#pragma once
// Bytes kept packed in memory for a long time and read seldom: the copies of
// the project's files that undo holds. Deflated at libdeflate's quickest level
// (a survey's text files to a quarter or less, the surface model's records to
// a third), small ones kept as they are.
//
// A copy is held in pieces cut where the bytes themselves say (a rolling hash
// over the last 64 bytes, as content-defined chunking does), so that a copy
// made of a file changed in a few places, given the copy of the file before
// (`earlier`), shares every piece the change did not touch and packs only the
// new ones: a change costs a pass over the bytes (cut and hashed) and the
// packing of what changed, not the packing of the whole file. A record
// written over in place, or bytes put in or taken out (which move everything
// after them), both leave the pieces away from the change as they were. The
// work is shared out over the work threads (core/WorkThreads.h); the pieces
// depend on the bytes alone, whatever the threads.
//
// Two copies are told apart by their length and a 64-bit hash of the bytes
// (made of the pieces' hashes), so a file read again is compared without
// unpacking what is held.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vn {

class PackedBytes {
public:
    // One piece: its bytes as held (deflated or as they are) and what they unpack to.
    struct Piece {
        std::string held;
        std::size_t size = 0;
        std::uint64_t hash = 0;
        bool deflated = false;
        // What the piece takes in memory, its bookkeeping included.
        std::size_t Held() const { return held.size() + sizeof(Piece); }
    };
    // Where the bytes are cut, each piece's place and hash, and the hash of the whole.
    struct Cut {
        struct Span {
            std::size_t at = 0, size = 0;
            std::uint64_t hash = 0;
        };
        std::vector<Span> spans;
        std::uint64_t hash = 0;
    };

    // Bytes shorter than this are one piece kept as they are: packing would save too little.
    static constexpr std::size_t kPackedFrom = 16 * 1024;

    static Cut CutOf(std::string_view bytes);
    // The hash a copy of these bytes would have.
    static std::uint64_t HashOf(std::string_view bytes) { return CutOf(bytes).hash; }

    // A copy of the bytes; the pieces it has in common with `earlier` (null:
    // none) are shared with it, not packed again.
    explicit PackedBytes(std::string_view bytes, const PackedBytes* earlier = nullptr);
    // The same with the bytes' cut already made (it must be CutOf(bytes)).
    PackedBytes(std::string_view bytes, const Cut& cut, const PackedBytes* earlier);

    std::size_t Size() const { return size_; } // the bytes' own length
    // What the pieces take (a piece shared with another copy counted here too).
    std::size_t Held() const;
    std::uint64_t Hash() const { return hash_; }
    const std::vector<std::shared_ptr<const Piece>>& Pieces() const { return pieces_; }
    bool SameAs(std::string_view bytes, std::uint64_t hash) const {
        return size_ == bytes.size() && hash_ == hash;
    }
    bool SameAs(const PackedBytes& other) const { return size_ == other.size_ && hash_ == other.hash_; }
    std::string Unpacked() const;

private:
    std::vector<std::shared_ptr<const Piece>> pieces_;
    std::size_t size_ = 0;
    std::uint64_t hash_ = 0;
};

} // namespace vn
