#include "PackedBytes.h"

#include "WorkThreads.h"

#include <libdeflate.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <unordered_map>

namespace vn {

namespace {

constexpr int kQuickest = 1;

// The pieces: at least kLeast bytes, at most kMost, cut after a byte where the
// rolling hash's top kCutBits bits are all 0 (one place in 32 KB past the
// least), so about 40 KB on average: large enough to deflate well alone,
// small enough that a change packs little.
constexpr std::size_t kLeast = 8 * 1024;
constexpr std::size_t kMost = 128 * 1024;
constexpr int kCutBits = 15;
constexpr std::size_t kWindow = 64; // the bytes the rolling hash looks back over
// The bytes are cut a stretch at a time, the stretches side by side on the
// work threads; a piece never crosses a stretch's end.
constexpr std::size_t kStretch = 4 * 1024 * 1024;
// Fewer new pieces than this are packed on the caller's thread alone.
constexpr std::size_t kPiecesPerThread = 16;

// The rolling hash's 256 random words (splitmix64 from a fixed seed: the cuts
// must be the same in every run).
constexpr std::array<std::uint64_t, 256> MakeGear() {
    std::array<std::uint64_t, 256> gear{};
    std::uint64_t state = 0x5eed'c0de'1234'5678ULL;
    for (std::uint64_t& word : gear) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        word = z ^ (z >> 31);
    }
    return gear;
}
constexpr std::array<std::uint64_t, 256> kGear = MakeGear();

// The length of the piece that starts at p, of the n bytes left in its stretch.
std::size_t PieceLength(const unsigned char* p, std::size_t n) {
    if (n <= kLeast) return n;
    const std::size_t end = std::min(n, kMost);
    std::uint64_t h = 0;
    // A byte's weight leaves the hash's top bits after kWindow shifts: the hash
    // at kLeast depends on the kWindow bytes before it alone.
    for (std::size_t i = kLeast - kWindow; i < kLeast; ++i) h = (h << 1) + kGear[p[i]];
    for (std::size_t i = kLeast; i < end; ++i) {
        if ((h >> (64 - kCutBits)) == 0) return i;
        h = (h << 1) + kGear[p[i]];
    }
    return end;
}

std::uint64_t HashPiece(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

std::shared_ptr<const PackedBytes::Piece> Pack(std::string_view bytes, std::uint64_t hash, bool deflate) {
    auto piece = std::make_shared<PackedBytes::Piece>();
    piece->size = bytes.size();
    piece->hash = hash;
    if (deflate) {
        thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
            libdeflate_alloc_compressor(kQuickest));
        if (!compressor) throw std::bad_alloc();
        std::string out(libdeflate_deflate_compress_bound(compressor.get(), bytes.size()), '\0');
        const std::size_t packed =
            libdeflate_deflate_compress(compressor.get(), bytes.data(), bytes.size(), out.data(), out.size());
        if (packed > 0 && packed < bytes.size()) { // else it does not pack: kept as it is
            out.resize(packed);
            out.shrink_to_fit();
            piece->held = std::move(out);
            piece->deflated = true;
            return piece;
        }
    }
    piece->held.assign(bytes);
    return piece;
}

void Unpack(const PackedBytes::Piece& piece, char* to) {
    if (!piece.deflated) {
        piece.held.copy(to, piece.size);
        return;
    }
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) throw std::bad_alloc();
    std::size_t got = 0;
    if (libdeflate_deflate_decompress(decompressor.get(), piece.held.data(), piece.held.size(), to,
                                      piece.size, &got) != LIBDEFLATE_SUCCESS ||
        got != piece.size)
        throw std::runtime_error("a packed copy held in memory could not be unpacked");
}

std::size_t ThreadsFor(std::size_t items, std::size_t perThread) {
    return std::max<std::size_t>(1, std::min(WorkThreads(), items / perThread));
}

} // namespace

PackedBytes::Cut PackedBytes::CutOf(std::string_view bytes) {
    Cut cut;
    if (bytes.size() < kPackedFrom) {
        if (!bytes.empty()) cut.spans.push_back({0, bytes.size(), HashPiece(bytes)});
    } else {
        const std::size_t stretches = (bytes.size() + kStretch - 1) / kStretch;
        std::vector<std::vector<Cut::Span>> cuts(stretches);
        ShareOut(stretches, ThreadsFor(stretches, 1), [&](std::size_t k) {
            const std::size_t from = k * kStretch, to = std::min(bytes.size(), from + kStretch);
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
            for (std::size_t at = from; at < to;) {
                const std::size_t length = PieceLength(data + at, to - at);
                cuts[k].push_back({at, length, HashPiece(bytes.substr(at, length))});
                at += length;
            }
        });
        for (const std::vector<Cut::Span>& stretch : cuts)
            cut.spans.insert(cut.spans.end(), stretch.begin(), stretch.end());
    }
    cut.hash = Mix(0, bytes.size());
    for (const Cut::Span& span : cut.spans) cut.hash = Mix(Mix(cut.hash, span.hash), span.size);
    return cut;
}

PackedBytes::PackedBytes(std::string_view bytes, const PackedBytes* earlier)
    : PackedBytes(bytes, CutOf(bytes), earlier) {}

PackedBytes::PackedBytes(std::string_view bytes, const Cut& cut, const PackedBytes* earlier)
    : size_(bytes.size()), hash_(cut.hash) {
    std::unordered_map<std::uint64_t, const std::shared_ptr<const Piece>*> kept;
    if (earlier)
        for (const std::shared_ptr<const Piece>& piece : earlier->pieces_) kept.emplace(piece->hash, &piece);
    pieces_.resize(cut.spans.size());
    std::vector<std::size_t> fresh;
    for (std::size_t k = 0; k < cut.spans.size(); ++k) {
        const Cut::Span& span = cut.spans[k];
        const auto found = kept.find(span.hash);
        if (found != kept.end() && (*found->second)->size == span.size)
            pieces_[k] = *found->second;
        else
            fresh.push_back(k);
    }
    const bool deflate = bytes.size() >= kPackedFrom;
    ShareOut(fresh.size(), ThreadsFor(fresh.size(), kPiecesPerThread), [&](std::size_t n) {
        const Cut::Span& span = cut.spans[fresh[n]];
        pieces_[fresh[n]] = Pack(bytes.substr(span.at, span.size), span.hash, deflate);
    });
}

std::size_t PackedBytes::Held() const {
    std::size_t held = 0;
    for (const std::shared_ptr<const Piece>& piece : pieces_) held += piece->Held();
    return held;
}

std::string PackedBytes::Unpacked() const {
    std::string bytes(size_, '\0');
    std::vector<std::size_t> at(pieces_.size());
    for (std::size_t k = 0, offset = 0; k < pieces_.size(); offset += pieces_[k]->size, ++k) at[k] = offset;
    ShareOut(pieces_.size(), ThreadsFor(pieces_.size(), kPiecesPerThread),
             [&](std::size_t k) { Unpack(*pieces_[k], bytes.data() + at[k]); });
    return bytes;
}

} // namespace vn
