// The packed copies undo holds: every copy unpacks to its bytes whatever their
// length; a copy made after a change in a few places (written over, put in,
// taken out, added at the end) shares all but a few pieces with the copy
// before it, and a wholly new file shares nothing; the cuts and the hash do
// not depend on the threads.
#include "core/PackedBytes.h"
#include "core/WorkThreads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace {

using vn::PackedBytes;

// Text like a model's point dump: lines of numbers, about 4 to 1 packed.
std::string PointLines(std::size_t bytes, std::uint32_t seed) {
    std::string text;
    std::uint32_t state = seed;
    for (int line = 0; text.size() < bytes; ++line) {
        state = state * 1664525u + 1013904223u;
        text += std::to_string(100000 + line) + "," + std::to_string(10000 + (state >> 20)) + "." +
                std::to_string((state >> 8) % 1000) + ",8000.25," + std::to_string(40 + (state >> 28)) +
                "\r\n";
    }
    text.resize(bytes);
    return text;
}

// The bytes of the later copy's pieces that are not the earlier copy's.
std::size_t FreshBytes(const PackedBytes& later, const PackedBytes& earlier) {
    std::set<const PackedBytes::Piece*> shared;
    for (const auto& piece : earlier.Pieces()) shared.insert(piece.get());
    std::size_t fresh = 0;
    for (const auto& piece : later.Pieces())
        if (!shared.count(piece.get())) fresh += piece->size;
    return fresh;
}

TEST(PackedBytes, EveryLengthUnpacksToItsBytes) {
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, PackedBytes::kPackedFrom - 1,
                               PackedBytes::kPackedFrom, std::size_t{300000}, std::size_t{5} << 20}) {
        const std::string bytes = PointLines(length, 7);
        const PackedBytes copy(bytes);
        EXPECT_EQ(copy.Size(), length);
        EXPECT_TRUE(copy.Unpacked() == bytes) << length << " bytes";
        EXPECT_TRUE(copy.SameAs(bytes, PackedBytes::HashOf(bytes))) << length << " bytes";
        if (length >= 300000) {
            EXPECT_LT(copy.Held(), length / 2) << length << " bytes held unpacked";
        }
    }
    // Bytes that do not deflate are held as they are.
    std::string noise(200000, '\0');
    std::uint64_t state = 1;
    for (char& c : noise) c = char((state = state * 6364136223846793005ULL + 1442695040888963407ULL) >> 56);
    EXPECT_TRUE(PackedBytes(noise).Unpacked() == noise);
}

// A 3 MB file changed as a command changes a model's files: the later copy
// unpacks to the changed bytes and packs only the pieces around the change.
TEST(PackedBytes, AChangedFileSharesThePiecesAwayFromTheChange) {
    const std::string before = PointLines(3 << 20, 11);
    const std::size_t middle = before.size() / 2;
    struct Case {
        const char* change;
        std::function<std::string(std::string)> make;
        std::size_t mostFresh;
    };
    constexpr std::size_t kFew = 3 * 128 * 1024; // a few of the largest pieces
    auto flip = [](std::string s, std::size_t at) { return s.replace(at, 1, 1, s[at] == '7' ? '8' : '7'); };
    const Case cases[] = {
        {"the same bytes", [](std::string s) { return s; }, 0},
        {"a byte written over", [&](std::string s) { return flip(std::move(s), middle); }, kFew},
        {"a record written over at the start", [](std::string s) { return s.replace(0, 56, 56, 'x'); }, kFew},
        {"bytes put in", [&](std::string s) { return s.insert(middle, "999999,1.0,2.0,3.0\r\n"); }, kFew},
        {"bytes taken out", [&](std::string s) { return s.erase(middle, 5000); }, kFew},
        {"bytes added at the end", [](std::string s) { return s + "1,2,3\r\n"; }, kFew},
        {"two places changed", [&](std::string s) { return flip(std::move(s), 1000).erase(middle, 33); },
         2 * kFew},
    };
    const PackedBytes earlier(before);
    for (const Case& c : cases) {
        const std::string after = c.make(before);
        const PackedBytes later(after, &earlier);
        EXPECT_TRUE(later.Unpacked() == after) << c.change;
        EXPECT_EQ(later.Hash(), PackedBytes::HashOf(after)) << c.change;
        EXPECT_EQ(later.SameAs(earlier), after == before) << c.change;
        EXPECT_LE(FreshBytes(later, earlier), c.mostFresh) << c.change;
    }
    // A new file shares nothing, and is still whole.
    const std::string other = PointLines(3 << 20, 12);
    const PackedBytes later(other, &earlier);
    EXPECT_TRUE(later.Unpacked() == other);
    EXPECT_GT(FreshBytes(later, earlier), other.size() * 9 / 10);
}

TEST(PackedBytes, TheCutsAndTheHashDoNotDependOnTheThreads) {
    const std::string bytes = PointLines(9 << 20, 3); // three stretches cut side by side
    PackedBytes::Cut one, many;
    {
        vn::ScopedWorkThreads threads(1);
        one = PackedBytes::CutOf(bytes);
    }
    {
        vn::ScopedWorkThreads threads(6);
        many = PackedBytes::CutOf(bytes);
    }
    ASSERT_EQ(one.spans.size(), many.spans.size());
    for (std::size_t k = 0; k < one.spans.size(); ++k) {
        EXPECT_EQ(one.spans[k].at, many.spans[k].at);
        EXPECT_EQ(one.spans[k].size, many.spans[k].size);
    }
    EXPECT_EQ(one.hash, many.hash);
    EXPECT_GT(one.spans.size(), 100u) << "cut in too few pieces to share a change's neighbours";
}

} // namespace
