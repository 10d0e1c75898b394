#include "ProjectArchive.h"

#include "GridFileHeader.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "AppGlobals.h"
#include "FolderListing.h"
#include "Messages.h"
#include "ProgressSteps.h"
#include "ProjectFileNames.h"
#include "QivFiles.h"
#include "VnError.h"
#include "WildcardMatch.h"
#include "WorkThreads.h"

namespace fs = std::filesystem;

namespace {

constexpr zip_uint32_t kStrongest = 9;

std::string Quoted(const fs::path& p) {
    std::string quoted(1, '\'');
    quoted.append(p.string()).push_back('\'');
    return quoted;
}

[[noreturn]] void Fail(const std::string& text) {
    throw std::runtime_error(text);
}

// ---- zip handles ------------------------------------------------------------

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ZipErrorText(zip_t* z) {
    return zip_error_strerror(zip_get_error(z));
}

// An archive of length 0 is an empty archive: nullptr, no members.
ZipPtr OpenForReading(const fs::path& archive) {
    if (!fs::exists(archive)) vn::Raise(53, "The project archive " + Quoted(archive) + " does not exist.");
    if (fs::file_size(archive) == 0) return nullptr;
    int code = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z)
        Fail("The project archive " + Quoted(archive) + " cannot be read (" + ZipErrorText(code) +
             "); it is damaged or not a project archive.");
    return ZipPtr(z);
}

// ---- members and where they go ----------------------------------------------

struct Member {
    zip_uint64_t index;
    std::string name; // with "/" separators
    bool isFolder;
    zip_uint64_t size; // unpacked, as its header declares
};

// What a project's members can hold. Its grids start with the grid file's own
// signature (as the grid library writes it) and are megabytes, so
// a member far larger, or one whose first bytes are not a grid, is refused as it
// comes out rather than unpacked whole and read into memory.
struct MemberKind {
    std::string_view signature; // empty: any bytes
    zip_uint64_t mostBytes;
};
constexpr zip_uint64_t kGiB = zip_uint64_t{1} << 30;
constexpr std::string_view kGridSignature = vn::kGridFileSignature;
constexpr MemberKind kGridMember{kGridSignature, kGiB};
constexpr MemberKind kAnyMember{{}, 4 * kGiB};
// Deflate packs at most about 1030 to 1: a large member near that is a bomb.
constexpr double kBombRatio = 1000;
constexpr zip_uint64_t kBombFloor = zip_uint64_t{16} << 20;

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The project's own grids, in the work folder itself (any other ".grd" a user keeps
// there may be a file of another program's).
const MemberKind& KindOf(const std::string& name) {
    return vn::project::IsSavedGrid(name) ? kGridMember : kAnyMember;
}

[[noreturn]] void RefuseMember(const fs::path& archive, const std::string& member, const std::string& why) {
    Fail("The project archive " + Quoted(archive) + " holds the member '" + member + "', " + why +
         "; nothing was unpacked.");
}

bool IsSymbolicLink(zip_t* z, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// Refuses a member that is a link, declares more than a member of its kind holds,
// or packs so tightly that it can only be a bomb.
void CheckMember(zip_t* z, const Member& m, const zip_stat_t& stat, const std::string& raw,
                 const fs::path& archive) {
    if (IsSymbolicLink(z, m.index)) RefuseMember(archive, raw, "a symbolic link");
    if (m.isFolder) return;
    const MemberKind& kind = KindOf(m.name);
    if (m.size > kind.mostBytes)
        RefuseMember(archive, raw,
                     "which unpacks to " + std::to_string(m.size) + " bytes, far more than a project's " +
                         "file of its kind holds (" + std::to_string(kind.mostBytes) + ")");
    const zip_uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    if (m.size > kBombFloor && static_cast<double>(m.size) > kBombRatio * static_cast<double>(packed))
        RefuseMember(archive, raw,
                     "which unpacks from " + std::to_string(packed) + " bytes to " + std::to_string(m.size) +
                         ": no project file packs that tightly");
}

bool LeavesTarget(const std::string& name) {
    if (name.empty() || name.front() == '/') return true;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// Every member of the archive, refused as a whole when one would land outside the
// target, is a link, is too large for its kind, or has a twin whose name differs
// only in letter case (one file on the systems the projects travel to).
std::vector<Member> MembersOf(zip_t* z, const fs::path& archive) {
    std::vector<Member> members;
    if (!z) return members;
    std::map<std::string, std::string> byLoweredName;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw)
            Fail("The project archive " + Quoted(archive) + " has an unreadable member: " + ZipErrorText(z));
        std::string name = vn::WithSlashes(raw);
        if (LeavesTarget(name))
            Fail("The project archive " + Quoted(archive) + " holds the member '" + raw +
                 "', whose path leaves the folder it is unpacked into; nothing was unpacked.");
        const bool isFolder = name.back() == '/';
        if (isFolder) name.pop_back();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            Fail("The project archive " + Quoted(archive) + " has a member without a size: '" + raw + "'.");
        members.push_back({static_cast<zip_uint64_t>(i), name, isFolder, stat.size});
        CheckMember(z, members.back(), stat, raw, archive);
        const auto [twin, first] = byLoweredName.emplace(Lowered(name), raw);
        if (!first && !isFolder)
            Fail("The project archive " + Quoted(archive) + " holds both '" + twin->second + "' and '" + raw +
                 "', names that differ only in letter case; nothing was unpacked.");
    }
    return members;
}

// The grid head read so far: the signature's bytes, then a version this
// program reads (a one-byte number: versions up to 127).
void CheckGridHead(const std::string& head, std::string_view signature, const std::string& damaged) {
    if (signature.empty()) return;
    if (!signature.starts_with(std::string_view(head).substr(0, std::min(head.size(), signature.size()))))
        Fail(damaged + "it is not a grid file).");
    if (head.size() <= signature.size()) return;
    const unsigned version = static_cast<unsigned char>(head[signature.size()]);
    if (version == 0 || version > vn::kGridFileVersion)
        Fail(damaged + "it is a grid file of " +
             (version & 0x80 ? std::string("a later version") : "version " + std::to_string(version)) +
             ", this program reads up to version " + std::to_string(vn::kGridFileVersion) + ").");
}

// The bytes a member is unpacked through: one block for every member of an
// unpack, as large as the largest (at most a MiB), never filled before use (a
// fresh, zeroed MiB a member was most of the time of opening a project of
// many small files).
class UnpackBuffer {
public:
    explicit UnpackBuffer(const std::vector<const Member*>& members) {
        zip_uint64_t largest = 1;
        for (const Member* m : members) largest = std::max(largest, m->size);
        size_ = static_cast<std::size_t>(std::min<zip_uint64_t>(largest, kMostBytes));
        bytes_ = std::make_unique_for_overwrite<char[]>(size_);
    }
    char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    static constexpr zip_uint64_t kMostBytes = zip_uint64_t{1} << 20;
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

void WriteMember(zip_t* z, const Member& m, const fs::path& dest, const fs::path& archive,
                 const UnpackBuffer& buffer) {
    const std::string damaged =
        "The member '" + m.name + "' of the project archive " + Quoted(archive) + " cannot be unpacked (";
    zip_file_t* in = zip_fopen_index(z, m.index, 0);
    if (!in) Fail(damaged + ZipErrorText(z) + ").");
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(in, zip_fclose);
    std::ofstream out(dest, std::ios::binary | std::ios::trunc);
    if (!out) Fail("Cannot write " + Quoted(dest) + " while unpacking " + Quoted(archive) + ".");
    const std::string_view signature = KindOf(m.name).signature;
    // A grid member's head (signature and version) is checked from its first
    // bytes, before the rest is unpacked: a foreign or newer grid costs no disk.
    const std::size_t headSize = signature.empty() ? 0 : signature.size() + 1;
    std::string head;
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer.data(), buffer.size());
        if (n < 0) Fail(damaged + zip_error_strerror(zip_file_get_error(in)) + ").");
        if (n == 0) break;
        total += static_cast<zip_uint64_t>(n);
        // A member may not unpack to more than its header declares: the free space
        // was checked against the declared sizes.
        if (total > m.size)
            Fail(damaged + "it unpacks to more than the " + std::to_string(m.size) + " bytes it declares).");
        if (head.size() < headSize) {
            head.append(buffer.data(),
                        std::min<std::size_t>(static_cast<std::size_t>(n), headSize - head.size()));
            CheckGridHead(head, signature, damaged);
        }
        out.write(buffer.data(), n);
    }
    if (total > 0 && head.size() < headSize) Fail(damaged + "it is not a grid file).");
    if (!out.flush()) Fail("Cannot write " + Quoted(dest) + " while unpacking " + Quoted(archive) + ".");
}

// Writes the members whose names match the pattern (empty: all) under the target
// folder; returns the names of the files written.
// Refuses, before anything is written, members whose declared sizes together
// exceed the free space of the target's disk.
void CheckFreeSpace(const std::vector<const Member*>& members, const fs::path& target,
                    const fs::path& archive) {
    zip_uint64_t needed = 0;
    for (const Member* m : members) needed += m->size;
    std::error_code ec;
    fs::path existing = target;
    while (!existing.empty() && !fs::exists(existing, ec)) existing = existing.parent_path();
    const fs::space_info space = fs::space(existing.empty() ? fs::path(".") : existing, ec);
    if (!ec && needed > space.available)
        Fail("The project archive " + Quoted(archive) + " unpacks to " + std::to_string(needed) +
             " bytes, more than the " + std::to_string(space.available) + " bytes free for " +
             Quoted(target) + "; nothing was unpacked.");
}

std::vector<std::string> Unpack(zip_t* z, const std::vector<Member>& members, const fs::path& target,
                                const std::string& pattern, const fs::path& archive) {
    std::vector<const Member*> chosen;
    for (const Member& m : members)
        if (!m.isFolder && (pattern.empty() || vn::MatchesWildcard(m.name, pattern))) chosen.push_back(&m);
    CheckFreeSpace(chosen, target, archive);
    const UnpackBuffer buffer(chosen);
    std::vector<std::string> written;
    for (const Member& m : members) {
        if (!pattern.empty() && !vn::MatchesWildcard(m.name, pattern)) continue;
        const fs::path dest = target / m.name;
        if (m.isFolder) {
            std::error_code ec;
            fs::create_directories(dest, ec);
            if (ec)
                Fail("The member '" + m.name + "' of the project archive " + Quoted(archive) +
                     " cannot be unpacked: " + ec.message() + ".");
            continue;
        }
        try {
            fs::create_directories(dest.parent_path());
            WriteMember(z, m, dest, archive, buffer);
        } catch (const fs::filesystem_error& e) {
            Fail("The member '" + m.name + "' of the project archive " + Quoted(archive) +
                 " cannot be unpacked: " + e.code().message() + ".");
        }
        written.push_back(m.name);
    }
    return written;
}

// ---- packing: what goes in ------------------------------------------------------

bool IsOneOf(const fs::path& file, const std::vector<fs::path>& others) {
    std::error_code ec;
    for (const fs::path& other : others)
        if (fs::equivalent(file, other, ec)) return true;
    return false;
}

// A file to pack, as it was when the folder was walked.
struct PackEntry {
    fs::path file;
    std::string name; // the member name, with "/" separators
    std::uint64_t size;
    std::uint32_t mode;
    std::time_t modified;
};

PackEntry EntryFor(const fs::path& file, const std::string& memberName) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || access(file.c_str(), R_OK) != 0)
        Fail("Cannot read " + Quoted(file) + " to pack it.");
    if (!S_ISREG(st.st_mode)) Fail("Cannot pack " + Quoted(file) + ": it is not a plain file.");
    return {file, memberName, static_cast<std::uint64_t>(st.st_size), static_cast<std::uint32_t>(st.st_mode),
            st.st_mtime};
}

// The files of the folder that belong to the project (ProjectFileNames.h),
// each under its path relative to the work folder: innerPath is the folder's
// own ("" for the work folder). The archives being written are left out when
// they lie in the folder.
void ListPackEntries(const fs::path& folder, const std::string& innerPath,
                     const std::vector<fs::path>& leftOut, std::vector<PackEntry>& entries) {
    for (const vn::FolderEntry& e : vn::ListFolder(folder)) {
        const std::string relative = innerPath.empty() ? e.name : innerPath + "/" + e.name;
        if (e.isFolder) {
            if (vn::project::FolderBelongsToTheProject(relative))
                ListPackEntries(folder / e.name, relative, leftOut, entries);
        } else if (vn::project::BelongsToTheProject(relative) && !IsOneOf(folder / e.name, leftOut)) {
            entries.push_back(EntryFor(folder / e.name, relative));
        }
    }
}

// ---- packing: deflate on all cores ------------------------------------------------
//
// A member up to the packing's whole-member limit is deflated in one piece by
// libdeflate (at level 9 about twice as fast as zlib's level 9 and no larger). A
// larger member is cut into chunks of a fixed size so that its parts deflate
// side by side: each chunk is deflated by zlib, primed with the 32 KiB before it,
// and ends on a byte boundary (a sync flush) unless it is the member's last; the
// chunks joined in order are one deflate stream. What a piece deflates to
// depends only on the file's bytes and the packing, so the archive is the same
// whatever the number of threads.
//
// The quickest packing deflates at level 1, and whole up to a far larger size:
// libdeflate's level 1 is about two and a half times as fast as zlib's, which
// the chunks would need, and nearly as small.

constexpr std::uint64_t kWholeMemberLimit = std::uint64_t{16} << 20;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
constexpr std::size_t kDeflateWindow = std::size_t{32} << 10;

struct Deflation {
    int level;
    std::uint64_t wholeLimit; // a member up to this size is deflated in one piece
};

Deflation DeflationOf(VN5::Packing packing) {
    if (packing == VN5::Packing::Quickest) return {1, std::uint64_t{256} << 20};
    return {static_cast<int>(kStrongest), kWholeMemberLimit};
}

struct Chunk {
    std::size_t entry;
    std::uint64_t offset;
    std::size_t length;
    bool last; // the member's last chunk
};

struct DeflatedChunk {
    std::string bytes;
    std::uint32_t crc = 0; // of the chunk's own unpacked bytes
    std::string error;
    bool done = false;
};

std::vector<Chunk> ChunksOf(const std::vector<PackEntry>& entries, const Deflation& deflation) {
    std::vector<Chunk> chunks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint64_t size = entries[i].size;
        if (size <= deflation.wholeLimit) {
            chunks.push_back({i, 0, static_cast<std::size_t>(size), true});
            continue;
        }
        std::uint64_t offset = 0;
        do {
            const std::size_t length =
                static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, size - offset));
            chunks.push_back({i, offset, length, offset + length == size});
            offset += length;
        } while (offset < size);
    }
    return chunks;
}

// The chunk with as much of what precedes it as deflate can refer back to.
std::string ReadChunk(const PackEntry& entry, const Chunk& chunk, std::size_t dictionary) {
    std::string bytes(dictionary + chunk.length, '\0');
    const int fd = ::open(entry.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("Cannot read " + Quoted(entry.file) + " to pack it.");
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got,
                                  static_cast<off_t>(chunk.offset - dictionary + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            Fail("Cannot read " + Quoted(entry.file) + " to pack it: " + std::strerror(error) + ".");
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < bytes.size())
        Fail("Cannot read " + Quoted(entry.file) + " to pack it: it became shorter while it was packed.");
    return bytes;
}

struct LibdeflateFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// A whole member in one piece. The room for the result is not filled first: of a
// large member's room only the pages deflate writes are ever touched.
void DeflateWhole(std::string_view input, int level, DeflatedChunk& out) {
    thread_local std::unique_ptr<libdeflate_compressor, LibdeflateFree> compressors[kStrongest + 1];
    auto& compressor = compressors[level];
    if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
    if (!compressor) Fail("Cannot start deflating: out of memory.");
    const std::size_t room = libdeflate_deflate_compress_bound(compressor.get(), input.size());
    const std::unique_ptr<char[]> result(new char[room]);
    const std::size_t produced =
        libdeflate_deflate_compress(compressor.get(), input.data(), input.size(), result.get(), room);
    if (produced == 0) Fail("Deflating failed.");
    out.bytes.assign(result.get(), produced); // held until written: only what it deflated to
    out.crc = libdeflate_crc32(0, input.data(), input.size());
}

// A chunk of a member cut into several.
void DeflateChunk(const std::string& input, std::size_t dictionary, bool last, int level,
                  DeflatedChunk& out) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail("Cannot start deflating.");
    std::unique_ptr<z_stream, int (*)(z_stream*)> ender(&z, deflateEnd);
    auto* data = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    if (dictionary > 0) deflateSetDictionary(&z, data, static_cast<uInt>(dictionary));
    const std::size_t length = input.size() - dictionary;
    z.next_in = data + dictionary;
    z.avail_in = static_cast<uInt>(length);
    // Room for the whole result plus the sync flush's empty block, so one call suffices.
    out.bytes.resize(deflateBound(&z, static_cast<uLong>(length)) + 16);
    std::size_t produced = 0;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + produced);
        z.avail_out = static_cast<uInt>(out.bytes.size() - produced);
        const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        produced = out.bytes.size() - z.avail_out;
        if (status == Z_STREAM_ERROR) Fail("Deflating failed.");
        if (z.avail_out > 0 && z.avail_in == 0 && (!last || status == Z_STREAM_END)) break;
        out.bytes.resize(out.bytes.size() * 2);
    }
    out.bytes.resize(produced);
    out.bytes.shrink_to_fit();
    out.crc =
        static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), data + dictionary, static_cast<uInt>(length)));
}

DeflatedChunk DeflatePiece(const PackEntry& entry, const Chunk& chunk, const Deflation& deflation) {
    DeflatedChunk result;
    try {
        const std::size_t dictionary =
            static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateWindow, chunk.offset));
        const std::string input = ReadChunk(entry, chunk, dictionary);
        if (entry.size <= deflation.wholeLimit)
            DeflateWhole(input, deflation.level, result);
        else
            DeflateChunk(input, dictionary, chunk.last, deflation.level, result);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    result.done = true;
    return result;
}

// Deflates the chunks on worker threads and hands them out in order; with no
// worker (a thread setting of 1) the taker deflates each chunk itself. Workers
// only start chunks that lie within a window of bytes after the one taken last,
// which bounds the memory held; within it the longest waiting chunk goes first,
// so a member deflated whole is not left running alone at the end. A taker
// waiting for its chunk is told so every kWaitTurn (the window's turn).
class ChunkPipeline {
public:
    ChunkPipeline(const std::vector<PackEntry>& entries, std::vector<Chunk> chunks, unsigned threads,
                  Deflation deflation)
        : entries_(entries), chunks_(std::move(chunks)), deflation_(deflation), results_(chunks_.size()),
          started_(chunks_.size(), false), offsets_(chunks_.size() + 1, 0) {
        const std::size_t count =
            std::min<std::size_t>(threads == 0 ? vn::WorkThreads() : threads, chunks_.size());
        for (std::size_t i = 0; i < chunks_.size(); ++i) offsets_[i + 1] = offsets_[i] + chunks_[i].length;
        window_ = kWholeMemberLimit + std::uint64_t{16} * count * kChunkBytes;
        chunksAhead_ = std::size_t{64} * std::max<std::size_t>(count, 1);
        if (count > 1) workers_.Start(count, [this] { Work(); });
    }
    ~ChunkPipeline() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        workers_.Join();
    }
    ChunkPipeline(const ChunkPipeline&) = delete;
    ChunkPipeline& operator=(const ChunkPipeline&) = delete;

    const std::vector<Chunk>& chunks() const { return chunks_; }

    // Waits for chunk i (taken in order) and gives it out; a failure throws.
    // waiting runs, without the lock, while the chunk is not ready.
    DeflatedChunk Take(std::size_t i, const std::function<void()>& waiting) {
        if (workers_.Size() == 0)
            return Checked(DeflatePiece(entries_[chunks_[i].entry], chunks_[i], deflation_));
        std::unique_lock lock(mutex_);
        while (!changed_.wait_for(lock, kWaitTurn, [&] { return results_[i].done; })) {
            lock.unlock();
            waiting();
            lock.lock();
        }
        DeflatedChunk result = std::move(results_[i]);
        taken_ = i + 1;
        lock.unlock();
        changed_.notify_all();
        return Checked(std::move(result));
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::chrono::milliseconds kWaitTurn{50};

    static DeflatedChunk Checked(DeflatedChunk result) {
        if (!result.error.empty()) Fail(result.error);
        return result;
    }

    // The longest chunk not yet started that ends within the window (the first
    // of equals), or kNone; the chunk the taker waits for may start whatever its
    // size. The window is counted in bytes, so that members deflated whole do not
    // pile up in memory, and, so that a folder of many small files is not
    // scanned whole at every start, in chunks too.
    std::size_t NextToStart() {
        while (firstWaiting_ < chunks_.size() && started_[firstWaiting_]) ++firstWaiting_;
        const std::uint64_t end = offsets_[taken_] + window_;
        const std::size_t last = std::min(chunks_.size(), taken_ + chunksAhead_);
        std::size_t best = kNone;
        for (std::size_t i = firstWaiting_; i < last && offsets_[i] < end; ++i)
            if (!started_[i] && (i == taken_ || offsets_[i + 1] <= end) &&
                (best == kNone || chunks_[i].length > chunks_[best].length))
                best = i;
        return best;
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            std::size_t i = kNone;
            changed_.wait(lock, [&] {
                if (stop_) return true;
                i = NextToStart();
                return i != kNone || firstWaiting_ >= chunks_.size();
            });
            if (stop_ || i == kNone) return;
            started_[i] = true;
            lock.unlock();
            DeflatedChunk result = DeflatePiece(entries_[chunks_[i].entry], chunks_[i], deflation_);
            lock.lock();
            results_[i] = std::move(result);
            changed_.notify_all();
        }
    }

    const std::vector<PackEntry>& entries_;
    const std::vector<Chunk> chunks_;
    const Deflation deflation_;
    std::vector<DeflatedChunk> results_;
    std::vector<bool> started_;
    std::vector<std::uint64_t> offsets_; // of each chunk in all the members' bytes together
    std::uint64_t window_ = 0;
    std::size_t chunksAhead_ = 1;
    std::size_t firstWaiting_ = 0;
    std::size_t taken_ = 0;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    vn::Crew workers_; // last: joined before the rest goes
};

// ---- packing: the zip structure ----------------------------------------------------

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kVersionPlain = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kMadeOnUnix = 3 << 8;
constexpr std::uint16_t kFlagUtf8Name = 1 << 11;
constexpr std::uint32_t kNo32 = 0xFFFFFFFF;
constexpr std::uint16_t kNo16 = 0xFFFF;
// A member this large keeps its sizes in the zip64 field: its deflated size, not
// known when the header is written, could pass 4 GiB.
constexpr std::uint64_t kZip64Sizes = 0xF0000000;

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void Put64(std::string& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v & 0xFFFFFFFF));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}
std::uint32_t Capped32(std::uint64_t v) {
    return v >= kNo32 ? kNo32 : static_cast<std::uint32_t>(v);
}

// Non-ASCII names that are valid UTF-8 are marked as such.
bool IsUtf8Beyond7Bit(const std::string& text) {
    bool beyond = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t extra = c < 0x80         ? 0
                                  : (c >> 5) == 6  ? 1
                                  : (c >> 4) == 14 ? 2
                                  : (c >> 3) == 30 ? 3
                                                   : 9;
        if (extra == 9 || i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        beyond = beyond || extra > 0;
        i += extra + 1;
    }
    return beyond;
}

// The modification time as the zip headers keep it: local time, two-second steps, from 1980.
std::pair<std::uint16_t, std::uint16_t> DosTimeAndDate(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    if (tm.tm_year < 80) return {0, (1 << 5) | 1};
    return {static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2)),
            static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday)};
}

// A member as written: what both its headers say.
struct WrittenMember {
    const PackEntry* entry;
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t headerOffset = 0;
    bool bigSizes() const { return entry->size >= kZip64Sizes; }
};

// The fields from "version needed" to the name's length, shared by both headers.
std::string CommonHeaderFields(const WrittenMember& m, std::uint16_t version, std::uint16_t extraLength) {
    std::string out;
    const auto [time, date] = DosTimeAndDate(m.entry->modified);
    Put16(out, version);
    Put16(out, IsUtf8Beyond7Bit(m.entry->name) ? kFlagUtf8Name : 0);
    Put16(out, kMethodDeflate);
    Put16(out, time);
    Put16(out, date);
    Put32(out, m.crc);
    Put32(out, m.bigSizes() ? kNo32 : static_cast<std::uint32_t>(m.packedSize));
    Put32(out, m.bigSizes() ? kNo32 : static_cast<std::uint32_t>(m.entry->size));
    Put16(out, static_cast<std::uint16_t>(m.entry->name.size()));
    Put16(out, extraLength);
    return out;
}

std::string LocalHeader(const WrittenMember& m) {
    std::string extra;
    if (m.bigSizes()) {
        Put16(extra, kZip64ExtraId);
        Put16(extra, 16);
        Put64(extra, m.entry->size);
        Put64(extra, m.packedSize);
    }
    std::string out;
    Put32(out, kLocalHeaderSignature);
    out += CommonHeaderFields(m, m.bigSizes() ? kVersionZip64 : kVersionPlain,
                              static_cast<std::uint16_t>(extra.size()));
    return out + m.entry->name + extra;
}

std::string CentralHeader(const WrittenMember& m) {
    std::string fields;
    if (m.bigSizes()) {
        Put64(fields, m.entry->size);
        Put64(fields, m.packedSize);
    }
    if (m.headerOffset >= kNo32) Put64(fields, m.headerOffset);
    std::string extra;
    if (!fields.empty()) {
        Put16(extra, kZip64ExtraId);
        Put16(extra, static_cast<std::uint16_t>(fields.size()));
        extra += fields;
    }
    const std::uint16_t version = extra.empty() ? kVersionPlain : kVersionZip64;
    std::string out;
    Put32(out, kCentralHeaderSignature);
    Put16(out, kMadeOnUnix | kVersionZip64);
    out += CommonHeaderFields(m, version, static_cast<std::uint16_t>(extra.size()));
    Put16(out, 0); // comment length
    Put16(out, 0); // disk
    Put16(out, 0); // internal attributes
    Put32(out, (m.entry->mode & 0xFFFF) << 16);
    Put32(out, Capped32(m.headerOffset));
    return out + m.entry->name + extra;
}

std::string EndRecords(std::uint64_t count, std::uint64_t centralOffset, std::uint64_t centralSize) {
    std::string out;
    if (count >= kNo16 || centralOffset >= kNo32 || centralSize >= kNo32) {
        const std::uint64_t zip64EndOffset = centralOffset + centralSize;
        Put32(out, kZip64EndSignature);
        Put64(out, 44); // what follows this field
        Put16(out, kMadeOnUnix | kVersionZip64);
        Put16(out, kVersionZip64);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, count);
        Put64(out, count);
        Put64(out, centralSize);
        Put64(out, centralOffset);
        Put32(out, kZip64LocatorSignature);
        Put32(out, 0);
        Put64(out, zip64EndOffset);
        Put32(out, 1);
    }
    const std::uint16_t count16 = count >= kNo16 ? kNo16 : static_cast<std::uint16_t>(count);
    Put32(out, kEndSignature);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, count16);
    Put16(out, count16);
    Put32(out, Capped32(centralSize));
    Put32(out, Capped32(centralOffset));
    Put16(out, 0); // comment length
    return out;
}

// The archive file being written, buffered; bytes already written can be patched.
// A failure names the archive the user saves (shownAs), never the temporary
// file the bytes go to first.
class ArchiveOutput {
public:
    ArchiveOutput(const fs::path& path, const fs::path& shownAs) : shownAs_(shownAs) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) Failed();
    }
    ~ArchiveOutput() {
        if (fd_ >= 0) ::close(fd_);
    }
    ArchiveOutput(const ArchiveOutput&) = delete;
    ArchiveOutput& operator=(const ArchiveOutput&) = delete;

    std::uint64_t size() const { return flushed_ + buffer_.size(); }

    void Append(const std::string& bytes) {
        buffer_ += bytes;
        if (buffer_.size() >= kFlushAt) Flush();
    }

    void Patch(std::uint64_t at, const std::string& bytes) {
        if (at >= flushed_) {
            buffer_.replace(static_cast<std::size_t>(at - flushed_), bytes.size(), bytes);
            return;
        }
        Flush();
        WriteAll(bytes, at);
    }

    // Everything on the disk, or an error.
    void Finish() {
        Flush();
        if (::fsync(fd_) != 0) Failed();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Failed();
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t{4} << 20;

    void Flush() {
        WriteAll(buffer_, flushed_);
        flushed_ += buffer_.size();
        buffer_.clear();
    }
    void WriteAll(const std::string& bytes, std::uint64_t at) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n =
                ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Failed();
            done += static_cast<std::size_t>(n);
        }
    }
    [[noreturn]] void Failed() const {
        Fail("Cannot save " + Quoted(shownAs_) + ": " + vn::files::WriteFailureReason(errno) + ".");
    }

    fs::path shownAs_;
    int fd_ = -1;
    std::string buffer_;
    std::uint64_t flushed_ = 0;
};

// What a save tells while it packs: the share of the data written after each
// piece, and that it is waiting for the next (a large member deflated whole).
struct PackProgress {
    std::function<void(double share)> written;
    std::function<void()> waiting;
};

// Writes the entries as a zip archive, members in the entries' order.
void WriteZip(const fs::path& path, const fs::path& shownAs, const std::vector<PackEntry>& entries,
              unsigned threads, Deflation deflation, const PackProgress& progress) {
    ChunkPipeline pipeline(entries, ChunksOf(entries, deflation), threads, deflation);
    const double pieces = static_cast<double>(pipeline.chunks().size());
    ArchiveOutput out(path, shownAs);
    std::vector<WrittenMember> written;
    written.reserve(entries.size());
    std::size_t chunk = 0;
    for (const PackEntry& entry : entries) {
        WrittenMember m{&entry};
        m.headerOffset = out.size();
        m.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
        out.Append(LocalHeader(m)); // the sizes and check sum follow once the data is out
        for (bool last = false; !last; ++chunk) {
            const DeflatedChunk d = pipeline.Take(chunk, progress.waiting);
            const Chunk& c = pipeline.chunks()[chunk];
            m.crc = static_cast<std::uint32_t>(crc32_combine(m.crc, d.crc, static_cast<z_off_t>(c.length)));
            m.packedSize += d.bytes.size();
            out.Append(d.bytes);
            progress.written(static_cast<double>(chunk + 1) / pieces);
            last = c.last;
        }
        out.Patch(m.headerOffset, LocalHeader(m));
        written.push_back(m);
    }
    const std::uint64_t centralOffset = out.size();
    for (const WrittenMember& m : written) out.Append(CentralHeader(m));
    out.Append(EndRecords(written.size(), centralOffset, out.size() - centralOffset));
    out.Finish();
}

// ---- packing: new archive, or more members in an existing one -----------------------

void AddFile(zip_t* z, const PackEntry& entry) {
    zip_source_t* source = zip_source_file(z, entry.file.c_str(), 0, 0);
    if (!source) Fail("Cannot pack " + Quoted(entry.file) + ": " + ZipErrorText(z));
    const zip_int64_t index =
        zip_file_add(z, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        Fail("Cannot pack " + Quoted(entry.file) + ": " + ZipErrorText(z));
    }
    if (zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kStrongest) != 0)
        Fail("Cannot pack " + Quoted(entry.file) + ": " + ZipErrorText(z));
}

// The temporary names of a save: ".<archive name>.<pid>-<random>.tmp".
std::string TempNamePrefix(const fs::path& target) {
    return "." + target.filename().string() + ".";
}

// The process id of a name of the temporary pattern, 0 when the name is not one.
pid_t TempNameOwner(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return 0;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || middle.find_first_not_of("0123456789") != dash ||
        middle.find_first_not_of("0123456789abcdef", dash + 1) != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::strtol(middle.c_str(), nullptr, 10));
}

// The process id of a save's temporary name of any archive, 0 for another name.
pid_t AnyTempNameOwner(const std::string& name) {
    if (name.size() < 6 || name.front() != '.' || !name.ends_with(".tmp")) return 0;
    const std::size_t dot = name.rfind('.', name.size() - 5);
    if (dot == 0 || dot == std::string::npos) return 0;
    return TempNameOwner(name, name.substr(0, dot + 1));
}

// Temporary files that earlier saves left when they were killed: those whose
// process is gone (a save running meanwhile keeps its own).
void RemoveStaleTempFiles(const fs::path& folder, const std::function<pid_t(const std::string&)>& ownerOf) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = ownerOf(it->path().filename().string());
        if (owner <= 0 || (owner != getpid() && Qivutils::ProcessRunning(owner))) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
}

// The owner of a temporary name of a save of this archive.
std::function<pid_t(const std::string&)> SavesOf(const fs::path& target) {
    return [prefix = TempNamePrefix(target)](const std::string& name) { return TempNameOwner(name, prefix); };
}

std::string RandomHex() {
    static std::random_device device;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", device(), device());
    return text;
}

// A new, empty file beside the target, removed again unless kept.
class TempFileBeside {
public:
    explicit TempFileBeside(const fs::path& target) {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        RemoveStaleTempFiles(folder, SavesOf(target));
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name =
                TempNamePrefix(target) + std::to_string(getpid()) + "-" + RandomHex() + ".tmp";
            path_ = folder / name;
            const int fd = ::open(path_.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            if (errno != EEXIST) break;
        }
        Fail("Cannot save " + Quoted(target) + ": " + vn::files::WriteFailureReason(errno));
    }
    ~TempFileBeside() {
        std::error_code ignored;
        if (!kept_) fs::remove(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

// An empty selection gives a file of length 0.
void PackNew(const fs::path& archive, const fs::path& folder, unsigned threads, Deflation deflation,
             const PackProgress& progress) {
    std::error_code ec;
    if (fs::is_directory(archive, ec)) Fail("Cannot save " + Quoted(archive) + ": it is a folder");
    TempFileBeside temp(archive);
    std::vector<PackEntry> entries;
    ListPackEntries(folder, {}, {archive, temp.path()}, entries);
    if (!entries.empty()) WriteZip(temp.path(), archive, entries, threads, deflation, progress);
    std::error_code noOldArchive;
    const fs::perms oldPerms = fs::status(archive, noOldArchive).permissions();
    if (!noOldArchive && fs::exists(archive)) fs::permissions(temp.path(), oldPerms, noOldArchive);
    if (::rename(temp.path().c_str(), archive.c_str()) != 0)
        Fail("Cannot save " + Quoted(archive) + ": " + vn::files::WriteFailureReason(errno) + ".");
    temp.Keep();
}

void AddToExisting(const fs::path& archive, const fs::path& folder, const std::string& innerPath) {
    int code = 0;
    ZipPtr z(zip_open(archive.c_str(), ZIP_CREATE, &code));
    if (!z) Fail("Cannot open the project archive " + Quoted(archive) + ": " + ZipErrorText(code));
    std::vector<PackEntry> entries;
    ListPackEntries(folder / innerPath, vn::WithSlashes(innerPath), {archive}, entries);
    for (const PackEntry& entry : entries) AddFile(z.get(), entry);
    if (zip_close(z.get()) != 0)
        Fail("Cannot save the project archive " + Quoted(archive) + ": " + ZipErrorText(z.get()));
    z.release();
}

// ---- restoring ----------------------------------------------------------------

// A fresh hidden folder inside the work folder (so on the same file system), removed at the end.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& inside) {
        std::string pattern = (inside / ".unpacking-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("Cannot make a folder to unpack into in " + Quoted(inside) + ".");
        path_ = pattern;
    }
    ~StagingFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Refuses a restore that would have to put a file where a folder is, or a folder
// where a file is kept (files directly in the work folder are replaced anyway).
void CheckFits(const fs::path& unpacked, const fs::path& folder, bool top) {
    for (const fs::directory_entry& e : fs::directory_iterator(unpacked)) {
        const fs::path dest = folder / e.path().filename();
        if (!fs::exists(dest)) continue;
        const bool destIsFolder = fs::is_directory(dest);
        if (e.is_directory() && destIsFolder) {
            CheckFits(e.path(), dest, false);
        } else if (e.is_directory() ? !top : destIsFolder) {
            Fail("The archive member " + Quoted(e.path().filename()) + " clashes with " + Quoted(dest) +
                 "; nothing was restored.");
        }
    }
}

void DeleteFilesIn(const fs::path& folder) {
    for (const vn::FolderEntry& e : vn::ListFolder(folder))
        if (!e.isFolder) fs::remove(folder / e.name);
}

void MoveInto(const fs::path& from, const fs::path& folder) {
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path dest = folder / e.path().filename();
        if (e.is_directory() && fs::is_directory(dest))
            MoveInto(e.path(), dest);
        else
            fs::rename(e.path(), dest);
    }
}

bool IsNonEmptyFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}

// The archive's file name without folder and extension; "\" counts as a separator too.
std::string TitleOf(const fs::path& archive) {
    return archive.stem().string();
}

// A new archive of the folder, the progress bar following the data written (a
// large project takes seconds) and the window given its turn while a large
// member is deflated.
void PackFolder(const std::string& archive, const std::string& folder, VN5::Packing packing,
                unsigned threads) {
    constexpr double kSteps = 1000.0;
    const vn::ProgressSteps bar("Saving " + archive, kSteps);
    PackNew(Qivutils::NativePath(archive), Qivutils::NativePath(folder), threads, DeflationOf(packing),
            {[&bar](double share) { bar.Fraction(share); }, [&bar] { bar.KeepAlive(); }});
}

} // namespace

namespace VN5 {

void ArchiveFolder(const std::string& archive, const std::string& folder, const std::string& innerPath) {
    ArchiveFolder(archive, folder, innerPath, 0);
}

void ArchiveFolder(const std::string& archive, const std::string& folder, const std::string& innerPath,
                   unsigned threads) {
    vn::Guarded("ArchiveFolder", 1428, [&] {
        if (innerPath.empty())
            PackFolder(archive, folder, Packing::Smallest, threads);
        else
            AddToExisting(Qivutils::NativePath(archive), Qivutils::NativePath(folder), innerPath);
    });
}

void ArchiveFolder(const std::string& archive, const std::string& folder, Packing packing, unsigned threads) {
    vn::Guarded("ArchiveFolder", 1428, [&] { PackFolder(archive, folder, packing, threads); });
}

void RemoveLeftoverSaves(const std::string& archive) {
    const fs::path target = Qivutils::NativePath(archive);
    RemoveStaleTempFiles(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                         SavesOf(target));
}

void RemoveLeftoverSavesIn(const std::string& folder) {
    RemoveStaleTempFiles(Qivutils::NativePath(folder), AnyTempNameOwner);
}

void RestoreFolder(const std::string& archive, const std::string& folder) {
    vn::Guarded("RestoreFolder", 1430, [&] {
        const fs::path source = Qivutils::NativePath(archive);
        const fs::path work = Qivutils::NativePath(folder);
        ZipPtr z = OpenForReading(source);
        if (!z) return;
        const std::vector<Member> members = MembersOf(z.get(), source);
        fs::create_directories(work);
        StagingFolder staging(work);
        Unpack(z.get(), members, staging.path(), {}, source);
        CheckFits(staging.path(), work, true);
        DeleteFilesIn(work);
        MoveInto(staging.path(), work);
    });
}

std::string ExtractLinkedFile(const std::string& archive, const std::string& member, bool rename,
                              const std::string& workFolder) {
    return vn::Guarded("ExtractLinkedFile", 1431, [&] {
        const fs::path source = Qivutils::NativePath(archive);
        const fs::path target = fs::path(Qivutils::NativePath(workFolder)) / TitleOf(source);
        fs::create_directories(target);
        ZipPtr z = OpenForReading(source);
        const std::string pattern = vn::WithSlashes(member);
        const std::vector<std::string> written =
            Unpack(z.get(), MembersOf(z.get(), source), target, pattern, source);

        // A plain name matched without regard to case: the result is the member as the archive spells it.
        const bool plainName = pattern.find_first_of("*?") == std::string::npos;
        fs::path result = target / (plainName && written.size() == 1 ? written.front() : pattern);
        if (rename) {
            const fs::path renamed = target / (TitleOf(source) + result.extension().string());
            std::error_code ignored;
            fs::remove(renamed, ignored);
            // An empty member is renamed too: a model without features has an
            // empty feature file, and the model's other files need it beside them.
            if (fs::is_regular_file(result, ignored)) fs::rename(result, renamed);
            result = renamed;
        }
        return IsNonEmptyFile(result) ? result.string() : std::string();
    });
}

std::string ExtractLinkedFile(const std::string& archive, const std::string& member, bool rename) {
    return ExtractLinkedFile(archive, member, rename, vn::App().strWorkFolder);
}

void QivRestoreFolder(const std::string& archive, OrlithGrid* /*gridControl*/, const std::string& folder) {
    const fs::path source = Qivutils::NativePath(archive);
    const fs::path copy = fs::path(Qivutils::NativePath(folder)) / source.filename();
    vn::Guarded("QivRestoreFolder", 1432, [&] {
        if (!fs::exists(source)) vn::Raise(53, "The archive " + Quoted(source) + " does not exist.");
        fs::create_directories(copy.parent_path());
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    });
    // The previous version's archives are in the old grid control's own format;
    // nothing here reads it, so no entry can be taken out. The folder's files are
    // kept rather than deleted for an unpack that cannot happen.
    std::string entry = "QivRestoreFolder: " + copy.string() +
                        " is an archive of the previous version, which this version cannot open";
    vn::GetProgramLog().WriteLog(entry);
    VN5::ShowMessage("An error occurred while processing " + copy.string() + "\r\n" +
                         "Archives of the previous version cannot be opened by this version.",
                     vb::OKOnly, vn::kProgramTitle);
}

} // namespace VN5
