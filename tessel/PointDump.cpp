#include "PointDump.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FailureCodes.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "SharedRoutines.h"
#include "TesselTolerances.h"
#include "TextFormat.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

constexpr size_t kMaxCode = 39;
constexpr size_t kSkippedLength = 10; // pieces this long or shorter are skipped

// The conversions of "%*[\"]%[^\",]%*[\"],%lf,%lf,%lf,%ld,%c,%d,%d" over one piece.
class DumpScanner {
public:
    explicit DumpScanner(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}

    bool Quotes() {
        if (p_ == end_ || *p_ != '"') return false;
        while (p_ != end_ && *p_ == '"') ++p_;
        return true;
    }
    bool Code(std::string_view& out) {
        const char* start = p_;
        while (p_ != end_ && *p_ != '"' && *p_ != ',') ++p_;
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        return p_ != start;
    }
    bool Comma() {
        if (p_ == end_ || *p_ != ',') return false;
        ++p_;
        return true;
    }
    bool Real(double& out) {
        if (!Sign()) return false;
        if (PlainDecimal(out)) return true;
        auto r = std::from_chars(p_, end_, out, std::chars_format::general);
        if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return false;
        p_ = r.ptr;
        return true;
    }
    bool Whole(long long& out) {
        if (!Sign()) return false;
        auto r = std::from_chars(p_, end_, out);
        if (r.ec != std::errc()) return false;
        p_ = r.ptr;
        return true;
    }
    bool Char(char& out) {
        if (p_ == end_) return false;
        out = *p_++;
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // A plain decimal ("-123.456", at most 19 digits, at most 22 decimals, no
    // exponent) read as an integer divided by a power of ten. Both are exact
    // doubles and the one division rounds correctly, so the value is the one
    // from_chars gives; anything else is left to from_chars.
    bool PlainDecimal(double& out) {
        static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const char* p = p_;
        bool negative = *p == '-';
        if (negative) ++p;
        uint64_t mantissa = 0;
        int digits = 0, decimals = 0;
        for (; p != end_ && IsDigit(*p) && digits < 19; ++p, ++digits) mantissa = mantissa * 10 + (*p - '0');
        if (digits == 0) return false;
        if (p != end_ && *p == '.') {
            const char* fraction = ++p;
            for (; p != end_ && IsDigit(*p) && digits < 19; ++p, ++digits, ++decimals)
                mantissa = mantissa * 10 + (*p - '0');
            if (p == fraction) return false;
        }
        if (p != end_ && (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E')) return false;
        if (mantissa > (uint64_t{1} << 53) || decimals > 22) return false;
        double value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
        out = negative ? -value : value;
        p_ = p;
        return true;
    }
    static bool IsBlank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    // Skips blanks and a '+' (from_chars takes '-' itself, never '+').
    bool Sign() {
        while (p_ != end_ && IsBlank(*p_)) ++p_;
        if (p_ != end_ && *p_ == '+') {
            ++p_;
            if (p_ != end_ && (*p_ == '-' || *p_ == '+')) return false;
        }
        return p_ != end_;
    }

    const char* p_;
    const char* end_;
};

bool InRange(long long v, long long lo, long long hi) {
    return v >= lo && v <= hi;
}

// Files the dump's points one at a time into the open model. Features are found by
// code through a table (codes are distinct, so this finds what a search of the
// feature file would), and a feature whose points arrive out of order keeps an
// ordered index of its chain so that each insertion finds its place directly.
class DumpIndexer {
public:
    explicit DumpIndexer(ModelState& m) : m_(m) {}
    // Files the point of a line; `sameCode`: the line's code is that of the point
    // filed just before, so its feature is the current one.
    bool AddPoint(const DumpLine& line, bool sameCode = false);
    // Leaves the last point filed in the model's point, as filing it one write at
    // a time would.
    void Finish();

private:
    void StoreChain(int32_t featureNumber);
    bool AppendPoint(const DumpLine& line, int32_t featureNumber, int32_t successor);
    int32_t FindFeature(std::string_view code);
    bool LinkIntoChain(int32_t featureNumber, int32_t pt, int32_t& successor);
    bool InsertOutOfOrder(int32_t featureNumber, int32_t pt, int32_t& successor);
    std::map<int32_t, int32_t>& ChainIndex(int32_t featureNumber);

    ModelState& m_;
    std::unordered_map<std::string, int32_t> featureByCode_;
    std::unordered_map<int32_t, std::map<int32_t, int32_t>> chainIndex_; // pt -> pent
};

int32_t DumpIndexer::FindFeature(std::string_view code) {
    if (m_.nfeat > 0 && m_.currentFeature > 0 && m_.feature.Name() == code) return m_.currentFeature;
    auto it = featureByCode_.find(std::string(code));
    return it == featureByCode_.end() ? 0 : it->second;
}

std::map<int32_t, int32_t>& DumpIndexer::ChainIndex(int32_t featureNumber) {
    auto [it, made] = chainIndex_.try_emplace(featureNumber);
    if (made) { // index the chain as it stands, from its start
        int32_t pent = m_.feature.Start;
        for (int32_t steps = 0; pent != 0 && steps < m_.feature.Num; ++steps) {
            const PointRecord& p = m_.bxy.At(static_cast<size_t>(pent - 1));
            it->second.emplace_hint(it->second.end(), p.pt, pent);
            pent = p.scent;
        }
    }
    return it->second;
}

// The new point goes before the first point of the chain with a greater number.
bool DumpIndexer::InsertOutOfOrder(int32_t featureNumber, int32_t pt, int32_t& successor) {
    FeatureRecord& f = m_.feature;
    std::map<int32_t, int32_t>& chain = ChainIndex(featureNumber);
    auto next = chain.lower_bound(pt);
    if (next == chain.end() || next->first == pt) return false;
    int32_t endScent = m_.bxy.At(static_cast<size_t>(f.End - 1)).scent;
    int32_t previous = next == chain.begin() ? (endScent != 0 ? f.End : 0) : std::prev(next)->second;
    if (next == chain.begin()) f.Start = m_.npts;
    successor = next->second;
    if (previous != 0) {
        if (!ReadPoint(m_, previous)) return false;
        m_.point.scent = m_.npts;
        if (!WritePoint(m_, previous)) return false;
    }
    chain.emplace_hint(next, pt, m_.npts);
    return true;
}

bool DumpIndexer::LinkIntoChain(int32_t featureNumber, int32_t pt, int32_t& successor) {
    FeatureRecord& f = m_.feature;
    f.Num += 1;
    const int32_t oldEnd = f.End;
    if (oldEnd < 1 || static_cast<size_t>(oldEnd) > m_.bxy.Count()) return false;
    PointRecord& end = m_.bxy.At(static_cast<size_t>(oldEnd - 1));
    if (pt <= end.pt) return InsertOutOfOrder(featureNumber, pt, successor);
    f.End = m_.npts;
    successor = end.scent;
    end.scent = m_.npts;
    m_.bxy.Touch(static_cast<size_t>(oldEnd - 1));
    if (chainIndex_.empty()) return true; // no chain arrived out of order yet
    if (auto it = chainIndex_.find(featureNumber); it != chainIndex_.end())
        it->second.emplace_hint(it->second.end(), pt, m_.npts);
    return true;
}

bool DumpIndexer::AddPoint(const DumpLine& line, bool sameCode) {
    m_.npts += 1;
    if (m_.npts > kMaxPoints || line.code.size() > kMaxCode) return false;
    int32_t number = sameCode ? m_.currentFeature : FindFeature(line.code);
    int32_t successor = 0;
    if (number == 0) {
        number = ++m_.nfeat;
        m_.feature = FeatureRecord{};
        m_.feature.SetName(line.code);
        m_.feature.Type = line.type;
        m_.feature.Num = 1;
        m_.feature.Start = m_.feature.End = m_.npts;
        featureByCode_.emplace(std::string(line.code), number);
        if (!WriteFeature(m_, number)) return false;
    } else {
        if (number != m_.currentFeature && !ReadFeature(m_, number)) return false;
        m_.currentFeature = number;
        if (!LinkIntoChain(number, line.pt, successor)) return false;
        StoreChain(number);
    }
    m_.currentFeature = number;
    return AppendPoint(line, number, successor);
}

// Stores the chain of the current feature (its count, start and end: all that
// filing a point changes in it) in its record. The record is the current feature
// otherwise, so this is writing the whole feature, without copying a record just
// changed field by field (the processor stalls on such a copy).
void DumpIndexer::StoreChain(int32_t featureNumber) {
    const size_t index = static_cast<size_t>(featureNumber - 1);
    FeatureRecord& stored = m_.ftr.At(index);
    stored.Num = m_.feature.Num;
    stored.Start = m_.feature.Start;
    stored.End = m_.feature.End;
    m_.ftr.Touch(index);
}

// Appends the point's record, its fields set in place for the same reason.
bool DumpIndexer::AppendPoint(const DumpLine& line, int32_t featureNumber, int32_t successor) {
    const size_t index = static_cast<size_t>(m_.npts - 1);
    if (!m_.bxy.Write(index, PointRecord{})) return false;
    PointRecord& p = m_.bxy.At(index);
    p.pt = line.pt;
    p.x = line.x;
    p.y = line.y;
    p.z = line.z;
    p.Set(kNonc, line.nonc & 1);
    p.Set(kBseg, line.bseg & 1);
    p.Set(kStr, m_.feature.Type != 'P');
    p.scent = successor;
    p.find = featureNumber;
    return true;
}

void DumpIndexer::Finish() {
    if (m_.npts > 0 && static_cast<size_t>(m_.npts) <= m_.bxy.Count())
        m_.point = m_.bxy.At(static_cast<size_t>(m_.npts - 1));
}

bool ParseDumpFields(std::string_view piece, DumpLine& out);

// Whether a line ends just before `at` in the text: after a line feed, or after a
// carriage return the text shows is not followed by one (a CR LF pair is never
// split). A line end always ends a piece, so text cut there reads as one text.
bool LineEndsBefore(std::string_view text, size_t at) {
    const char c = text[at - 1];
    return c == '\n' || (c == '\r' && at < text.size() && text[at] != '\n');
}

// The dump file read in chunks that end just after a line end (or at the file's
// end), whichever line ends it uses; the pieces of the chunks, one after the
// other, are those of the whole text. What follows a chunk's last line end is
// carried over to the next chunk, so no more than a chunk and a line is held.
class DumpFile {
public:
    DumpFile() = default;
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;
    ~DumpFile() {
        if (file_) std::fclose(file_);
    }
    // Only a regular file is a dump: a folder opens for reading too, with a
    // meaningless size.
    bool Open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "rb");
        struct stat s {};
        if (!file_ || fstat(fileno(file_), &s) != 0 || !S_ISREG(s.st_mode) || s.st_size < 0) return false;
        size_ = static_cast<size_t>(s.st_size);
        return true;
    }
    size_t Size() const { return size_; }
    // Reads the next chunk into `buffer`, `block` bytes at a time until a line
    // end is met; `chunk` is its text. False when none is left.
    bool NextChunk(std::vector<char>& buffer, size_t block, std::string_view& chunk) {
        size_t held = carried_.size();
        if (buffer.size() < held + block) buffer.resize(held + block);
        std::copy(carried_.begin(), carried_.end(), buffer.begin());
        size_t used = 0;
        size_t noFeed = held; // what is carried over holds no line end it can be cut after
        while (!ended_ && used == 0) {
            if (buffer.size() < held + block) buffer.resize(held + block);
            const size_t got = std::fread(buffer.data() + held, 1, block, file_);
            held += got;
            if (got < block) {
                ended_ = true;
                failed_ = std::ferror(file_) != 0;
            }
            size_t end = held;
            while (end > noFeed && !LineEndsBefore(std::string_view(buffer.data(), held), end)) --end;
            if (end > noFeed) used = end;
            noFeed = held;
        }
        if (used == 0) used = held; // the end of the file
        carried_.assign(buffer.begin() + static_cast<ptrdiff_t>(used),
                        buffer.begin() + static_cast<ptrdiff_t>(held));
        chunk = std::string_view(buffer.data(), used);
        return used > 0;
    }
    bool Failed() const { return failed_; }

private:
    std::FILE* file_ = nullptr;
    size_t size_ = 0;
    std::vector<char> carried_;
    bool ended_ = false, failed_ = false;
};

// One piece of the dump as read: its length and, unless it is skipped, whether its
// fields were read and lie within reach.
struct ReadPiece {
    DumpLine line;
    uint32_t length = 0; // at most kMaxPiece
    bool read = false;
    bool sameCode = false; // read, as was the piece before, with the same code
};

// Coordinates and levels beyond kMaxCoordinate, where the tolerances of the
// geometric tests no longer hold, make the line unreadable.
bool WithinReach(const DumpLine& line) {
    return std::fabs(line.x) <= kMaxCoordinate && std::fabs(line.y) <= kMaxCoordinate &&
           std::fabs(line.z) <= kMaxCoordinate;
}

// The dump is read in chunks: small ones first, so that filing starts early, then
// kBlock bytes each. Chunks are parsed on a thread for each kWorthThreads bytes
// of the dump, up to the thread setting less the caller's: a smaller dump is read on the caller's thread
// alone, where starting threads would cost more than they save.
constexpr size_t kFirstBlock = size_t{1} << 15;
constexpr size_t kBlock = size_t{1} << 17;
constexpr size_t kWorthThreads = size_t{1} << 18;

size_t BlockOfChunk(size_t k) {
    return k < 2 ? kFirstBlock << k : kBlock;
}

// A chunk of the dump with its pieces read. Parts serve chunk after chunk, so
// their storage is allocated once, by the thread that makes them: storage first
// allocated by a thread of the reading may stay with that thread's heap, and so
// with the process, after the reading.
struct DumpPart {
    // Bytes a line of a point takes at the least in most dumps (a chunk of shorter
    // lines grows its part's storage as it is read).
    static constexpr size_t kTypicalLine = 32;

    // Storage for chunks of `block` bytes.
    explicit DumpPart(size_t block) {
        text.resize(block + DumpPieces::kMaxPiece);
        pieces.reserve(block / kTypicalLine);
    }

    std::vector<char> text;
    std::string_view chunk;
    std::vector<ReadPiece> pieces;

    void ReadPieces() {
        pieces.clear();
        DumpPieces cut(chunk);
        std::string_view content;
        size_t length = 0;
        ReadPiece piece;
        while (cut.Next(content, length)) {
            const bool readBefore = piece.read;
            const std::string_view codeBefore = piece.line.code;
            piece.length = static_cast<uint32_t>(length);
            piece.read =
                length > kSkippedLength && ParseDumpFields(content, piece.line) && WithinReach(piece.line);
            piece.sameCode = piece.read && readBefore && piece.line.code == codeBefore;
            pieces.push_back(piece);
        }
    }
};

// Has the kernel map the pages of memory just ahead of a writer that fills it in
// order, on a thread of its own: the point records are written once each, and the
// filing thread would otherwise wait at every new page for the kernel to map it.
// Mapping a page leaves its content as it is, so nothing depends on when (or
// whether) it is done.
class PagesAhead {
public:
    PagesAhead() {
        mapper_.Start(1, [this] { Run(); });
    } // with no thread the writer maps its own pages
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;
    ~PagesAhead() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        asked_.notify_one();
        mapper_.Join();
    }
    // Asks for the pages of [from, to) to be mapped; the pages of the memory asked
    // for before are left behind.
    void Ask(const void* from, const void* to) {
        {
            std::lock_guard lock(mutex_);
            from_ = reinterpret_cast<uintptr_t>(from);
            to_ = reinterpret_cast<uintptr_t>(to);
        }
        asked_.notify_one();
    }

private:
    void Run() {
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        std::unique_lock lock(mutex_);
        for (;;) {
            asked_.wait(lock, [&] { return stop_ || done_ + page <= to_; });
            if (stop_) return;
            // Whole pages only: the pages the range shares with its neighbours are
            // left to the writer.
            const uintptr_t from = (std::max(from_, done_) + page - 1) / page * page;
            const uintptr_t to = to_ / page * page;
            done_ = std::max(done_, to);
            if (from >= to) continue;
            lock.unlock();
            madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable asked_;
    uintptr_t from_ = 0, to_ = 0, done_ = 0;
    bool stop_ = false;
    vn::Crew mapper_; // last: it ends first, its thread gone before what it reads
};

// Keeps the pages of the next kRecordsAhead point records mapped ahead of the
// filing, within the records reserved for the dump (beyond them the records may
// move).
class PointPagesAhead {
public:
    PointPagesAhead(const RecordFile<PointRecord>& bxy, size_t reserved) : bxy_(bxy), reserved_(reserved) {}
    void Advance() {
        const size_t count = bxy_.Count();
        if (count == 0 || count >= reserved_) return;
        const PointRecord* first = &bxy_.At(0);
        pages_.Ask(first + count, first + std::min(reserved_, count + kRecordsAhead));
    }

private:
    static constexpr size_t kRecordsAhead = size_t{1} << 13;
    const RecordFile<PointRecord>& bxy_;
    size_t reserved_;
    PagesAhead pages_;
};

bool ReadPointDump(ModelState& m, const ModelFileSet& set) {
    m.fra.Close();
    m.tri.Close();
    DumpFile dump;
    if (!dump.Open(set.Name("SRT"))) return false;
    if (!m.bxy.Create(set.Name("BXY")) || !m.ftr.Create(set.Name("FTR")) ||
        !m.rpt.Open(set.Name("RPT"), true))
        return false;
    m.nfeat = m.currentFeature = m.nframe = m.npts = 0;
    const size_t reserved = dump.Size() / 32;
    m.bxy.Reserve(reserved);

    DumpIndexer indexer(m);
    bool title = true; // the first piece is the title
    auto fileChunk = [&](const DumpPart& part) {
        bool filedBefore = false; // the piece before was filed
        for (const ReadPiece& piece : part.pieces) {
            if (title || piece.length <= kSkippedLength) {
                title = false;
                filedBefore = false;
                continue;
            }
            if (!piece.read || !indexer.AddPoint(piece.line, piece.sameCode && filedBefore)) return false;
            filedBefore = true;
        }
        return true;
    };
    // Chunks are read from the file in order and their pieces read on other
    // threads, several chunks at once, while the points of the chunks before are
    // filed, in order, on this thread.
    const size_t threads = std::min(WorkThreads() - 1, dump.Size() / kWorthThreads);
    std::vector<DumpPart> parts;
    parts.reserve(threads + 2);
    while (parts.size() < (threads == 0 ? 1 : threads + 2)) parts.emplace_back(std::min(kBlock, dump.Size()));
    auto partOf = [&](size_t k) -> DumpPart& { return parts[k % parts.size()]; };
    std::optional<PointPagesAhead> pagesAhead;
    if (threads > 0) pagesAhead.emplace(std::as_const(m.bxy), reserved);
    auto fileNext = [&](size_t k) {
        if (pagesAhead) pagesAhead->Advance();
        return fileChunk(partOf(k));
    };
    bool filed = RunInOrder(
        threads, parts.size(),
        [&](size_t k) { return dump.NextChunk(partOf(k).text, BlockOfChunk(k), partOf(k).chunk); },
        [&](size_t k) { partOf(k).ReadPieces(); }, fileNext);
    indexer.Finish();
    if (!filed) return false;
    return !dump.Failed(); // the files are written by IndexPointDump
}

bool CloseFeatures(ModelState& m) {
    for (int32_t n = 1; n <= m.nfeat; ++n) {
        if (!ReadFeature(m, n)) return false;
        const FeatureRecord& f = m.feature;
        if (f.Num == 0) continue;
        if (!ReadPoint(m, f.End)) return false;
        if (f.Type == 'A' && f.Start != f.End) {
            m.point.scent = f.Start;
        } else {
            m.point.scent = 0;
            m.point.Set(kBseg, false);
        }
        if (!WritePoint(m, f.End)) return false;
    }
    return m.bxy.Flush();
}

// Report text gathered from many lines and written a large piece at a time: a
// feature's chain gives a line per point. The lines are short, so each is written
// whole, as ReportLine writes it.
class ReportBatch {
public:
    explicit ReportBatch(ModelState& m) : m_(m) {}
    Text& text() { return text_; }
    // Writes the gathered text once it is large, or always when `all`.
    bool Write(bool all = false) {
        if (!all && text_.str().size() < kPiece) return true;
        bool ok = m_.reportsSuppressed || m_.rpt.Append(text_.str());
        if (!ok) DebugLog(m_, text_.str());
        text_.clear();
        return ok;
    }
    bool Link(int32_t pent, int32_t scent) {
        text_ << "Pnt " << Pad{pent, -3} << " links to " << Pad{scent, -3} << '\n';
        return Write();
    }

private:
    static constexpr size_t kPiece = 1 << 16;
    ModelState& m_;
    Text text_;
};

// True when the user answered No to a debug message: the files are closed and
// indexing ends with success.
bool StoppedAt(ModelState& m, const std::string& message) {
    if (ShowMessage(m, message) != kAnswerStop) return false;
    CloseModelFiles(m);
    return true;
}

} // namespace

namespace {

// The fields of a piece that holds no NUL byte.
bool ParseDumpFields(std::string_view piece, DumpLine& out) {
    DumpScanner s(piece);
    long long pt = 0, nonc = 0, bseg = 0;
    bool ok = s.Quotes() && s.Code(out.code) && s.Quotes() && s.Comma() && s.Real(out.x) && s.Comma() &&
              s.Real(out.y) && s.Comma() && s.Real(out.z) && s.Comma() && s.Whole(pt) && s.Comma() &&
              s.Char(out.type) && s.Comma() && s.Whole(nonc) && s.Comma() && s.Whole(bseg);
    constexpr long long kIntMin = std::numeric_limits<int32_t>::min();
    constexpr long long kIntMax = std::numeric_limits<int32_t>::max();
    if (!ok || !InRange(pt, kIntMin, kIntMax) || !InRange(nonc, kIntMin, kIntMax) ||
        !InRange(bseg, kIntMin, kIntMax))
        return false;
    // "inf" and "nan" read as numbers but are no coordinates.
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z)) return false;
    out.pt = static_cast<int32_t>(pt);
    out.nonc = static_cast<int>(nonc);
    out.bseg = static_cast<int>(bseg);
    return true;
}

// The first byte at or after `at` and before `end` that is below 14: every line
// end and NUL byte is one. Eight bytes at a time: the lowest byte flagged by the
// borrow test is the first such byte.
size_t NextControlByte(const char* s, size_t at, size_t end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
        for (; at + 8 <= end; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, s + at, sizeof word);
            uint64_t below = (word - kOnes * 14) & ~word & kHighBits;
            if (below != 0) return at + static_cast<size_t>(std::countr_zero(below)) / 8;
        }
    }
    for (; at < end; ++at)
        if (static_cast<unsigned char>(s[at]) < 14) return at;
    return end;
}

} // namespace

bool ParseDumpLine(std::string_view piece, DumpLine& out) {
    return ParseDumpFields(piece.substr(0, piece.find('\0')), out);
}

bool DumpPieces::Next(std::string_view& content, size_t& length) {
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    const size_t span = std::min(kMaxPiece, text_.size() - start);
    const char* from = text_.data() + start;
    size_t end = span, nul = span;
    for (size_t at = NextControlByte(from, 0, span); at < span; at = NextControlByte(from, at + 1, span)) {
        if (from[at] == '\n' || from[at] == '\r') {
            end = at;
            break;
        }
        if (from[at] == '\0' && nul == span) nul = at;
    }
    pos_ = start + end;
    bool lineEnd = end < span;
    if (lineEnd) {
        char c = text_[pos_++];
        if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    content = text_.substr(start, std::min(end, nul));
    length = nul < end ? nul : end + (lineEnd ? 1 : 0);
    return true;
}

bool IndexPointDump(ModelState& m, const ModelFileSet& set, bool triangulateNext) {
    // Points the triangulation works on next are handed over open and written once,
    // when it ends, while it writes the triangles.
    const bool handOver = triangulateNext && !m.debugMode;
    const bool read = ReadPointDump(m, set);
    if (read && handOver) m.bxy.HandOverOpen(set.Name("BXY"));
    // The points before the features: a disk that fills leaves what it always left.
    if (!read || !m.bxy.Flush() || !m.ftr.Flush()) {
        FailWithCode(m, kDumpUnreadable);
        return false;
    }
    if (StoppedAt(m, Text() << "\nAdded npts " << m.npts << "\nFiles Generated\n")) return true;
    if (!CloseFeatures(m)) {
        FailWithCode(m, kFeaturesNotClosed);
        return false;
    }
    if (StoppedAt(m, "\n!Features Closed!\n")) return true;
    if (!WriteModelSummary(m) || !m.rpt.Flush()) {
        FailWithCode(m, kIndexSummaryFailed);
        return false;
    }
    if (!handOver && (!WriteFeatureReport(m) || !m.rpt.Flush())) {
        FailWithCode(m, kFeatureReportFailed);
        return false;
    }
    if (StoppedAt(m, "!Features Traced!\n")) return true;
    if (!DumpPoints(m) || !(handOver ? CloseAllButPoints(m) : CloseModelFiles(m))) {
        FailWithCode(m, kIndexPointDumpFailed);
        return false;
    }
    return true;
}

bool WriteFeatureReport(ModelState& m) {
    ReportBatch report(m);
    auto fail = [&] { // what was gathered before the failure stays in the report
        report.Write(true);
        return false;
    };
    report.text() << "nfeat=" << m.nfeat << '\n';
    for (int32_t n = 1; n <= m.nfeat; ++n) {
        if (!ReadFeature(m, n)) return fail();
        const FeatureRecord f = m.feature;
        report.text() << "\nFeature " << Pad{n, -3} << '=' << PadText{f.Name(), -40, 40}
                      << "\nType=" << f.Type << " Num=" << Pad{f.Num, -3} << " Start=" << Pad{f.Start, -3}
                      << " End=" << Pad{f.End, -3} << '\n';
        int32_t pent = f.Start;
        for (int32_t steps = 0; pent != 0 && steps < m.npts; ++steps) { // bounded against corrupt chains
            if (!ReadPoint(m, pent)) return fail();
            if (!report.Link(pent, m.point.scent)) return false;
            pent = m.point.scent;
            if (pent == f.Start) break;
        }
    }
    report.text() << "\nadditional links if any:\n";
    for (int32_t pent = 1; pent <= m.npts; ++pent) {
        if (!ReadPoint(m, pent)) return fail();
        if (m.point.find != 0) continue;
        if (m.point.scent != 0) {
            if (!report.Link(pent, m.point.scent)) return false;
        } else {
            report.text() << "Pnt " << Pad{pent, -3} << " unlinked\n";
            if (!report.Write()) return false;
        }
    }
    report.text() << '\n';
    return report.Write(true);
}

} // namespace TESSELLib
