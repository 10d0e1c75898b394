#pragma once
// One binary model file of fixed-size records. While the model is open its records
// live in memory: reads and writes address them by index, and the changed range is
// written back in one block by Flush (and by Close), so a method's file work costs
// one read and one write of each file however many records it touches.
//
// Records that an operation only read are kept when the file closes, with the
// file's identity (FileIdentity.h). The next opening of the same path still opens
// the file, and takes the kept records instead of reading it when the file is the
// same on disk and had settled when they were read; anything else reads it afresh.
// Records this object wrote are kept too, with the identity the file had once
// they were written: they are the file's content for as long as that identity
// holds, settled or not, so the next step of the same run takes them unread, and
// a file anyone changes afterwards is read afresh. Records changed in memory and
// never written are not kept.
//
// A method that makes a file and works on it at once can hand it over open
// (HandOverOpen): the next opening of the same path takes it as it stands, records
// and changes not yet written, and the file is written once, by the step that
// closes it.
//
// A method that works on a model without changing its files loads them apart
// (LoadApart): the records are the file's, but what is written stays in memory,
// and closing writes and keeps nothing. The records can be taken away (TakeApart)
// and held apart again later (HoldApart) within the same method.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LargeMemory.h"
#include "core/WorkThreads.h"
#include "platform/fileidentity/FileIdentity.h"

namespace TESSELLib {

// An allocator whose vectors leave records they grow by unset: the records
// loaded from a file are read straight into them, without a pass of zeros first.
template <class T> struct UnsetOnGrow : std::allocator<T> {
    template <class U> struct rebind { using other = UnsetOnGrow<U>; };
    UnsetOnGrow() = default;
    template <class U> UnsetOnGrow(const UnsetOnGrow<U>&) noexcept {}
    template <class U> void construct(U*) noexcept {}
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using vn::files::FileIdentity;
using vn::files::IdentifyOpenFile;

template <class Record> class RecordFile {
    static_assert(std::is_trivially_copyable_v<Record>);

public:
    // The records in memory.
    using Records = std::vector<Record, UnsetOnGrow<Record>>;

    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() { Close(); }

    // Opens an existing file for reading and writing and loads its records (or
    // takes the kept ones when the file is unchanged).
    bool OpenExisting(const std::string& path) {
        if (TakeOver(path)) return true;
        Close();
        Reset();
        return Load(path, "r+b", true, 0);
    }

    // Loads the records of an existing file (or takes the kept ones when the file is
    // unchanged) apart from it: the file is closed at once and never written.
    // Records kept from another file stay kept. `room` more records can be added
    // without moving the records.
    bool LoadApart(const std::string& path, size_t room = 0) {
        Close();
        Reset();
        if (!Load(path, "rb", false, room)) return false;
        ReserveLarge(records_, records_.size() + room); // the kept records taken
        std::fclose(file_);
        file_ = nullptr;
        path_.clear();
        apart_ = true;
        return true;
    }
    // Holds `records` apart from any file, as LoadApart leaves them.
    void HoldApart(Records&& records) {
        Close();
        Reset();
        records_ = std::move(records);
        NoteChange();
        apart_ = true;
    }
    // Takes the records held apart, changes and all, and closes; nothing else
    // when the records are not held apart.
    Records TakeApart() {
        Records taken;
        if (apart_) taken.swap(records_);
        Close();
        return taken;
    }

    // Creates the file, or empties it when present, for reading and writing.
    bool Create(const std::string& path) {
        Close();
        kept_ = Kept{};
        Reset();
        file_ = std::fopen(path.c_str(), "r+b");
        if (!file_) file_ = std::fopen(path.c_str(), "w+b");
        openedAs_ = path;
        NoteChange();
        created_ = true;
        return file_ != nullptr;
    }

    // Whether records are kept from one opening to the next (on by default).
    void KeepRecords(bool on) {
        keep_ = on;
        if (!on) kept_ = Kept{};
    }

    // Names the records as loaded: the same number as long as they are the same
    // records unchanged, 0 once anything may have changed them.
    uint64_t ContentId() const { return file_ && !changed_ ? contentId_ : 0; }
    // Names the records as they stand, changed or not: the same number until
    // anything may change them (what is worked out from them holds while it stays).
    uint64_t CurrentContent() {
        if (current_ == 0) current_ = NewContentId();
        return current_;
    }

    bool IsOpen() const { return file_ != nullptr || apart_; }
    size_t Count() const { return records_.size(); }
    bool PartialTail() const { return partialTail_; }

    bool Read(size_t index, Record& out) const {
        if (!IsOpen() || index >= records_.size()) return false;
        out = records_[index];
        return true;
    }

    // Writes record `index`; the index just past the end appends, any further fails.
    bool Write(size_t index, const Record& record) {
        if (!IsOpen() || index > records_.size()) return false;
        NoteChange();
        if (index == records_.size()) {
            GrowLarge(records_); // a table of millions grows into huge pages, not page by page
            records_.push_back(record);
            partialTail_ = false;
        } else {
            records_[index] = record;
        }
        Touch(index);
        return true;
    }

    // Direct access for the hot paths; the caller marks what it changed. Writable
    // access counts as a change for the records kept after closing.
    Record& At(size_t index) {
        NoteChange();
        return records_[index];
    }
    const Record& At(size_t index) const { return records_[index]; }
    void MarkDirty(size_t from, size_t to) {
        NoteChange();
        if (from >= to) return;
        size_t last = (to - 1) / kPage;
        if (dirtyPages_.size() <= last) dirtyPages_.resize(last + 1, false);
        for (size_t page = from / kPage; page <= last; ++page) dirtyPages_[page] = true;
    }
    // Marks one record changed in place.
    void Touch(size_t index) {
        NoteChange();
        size_t page = index / kPage;
        if (dirtyPages_.size() <= page) dirtyPages_.resize(page + 1, false);
        dirtyPages_[page] = true;
    }
    void Reserve(size_t count) { ReserveLarge(records_, count); }
    // Drops the records from `count` on; the file is cut to match when flushed.
    void Shorten(size_t count) {
        if (count >= records_.size()) return;
        NoteChange();
        records_.resize(count);
        cut_ = true;
    }

    // Fills a file just created with `count` records: `make(first, out, n)` makes
    // records first .. first + n - 1 into out, a piece at a time, and each piece
    // is written while the next is made. For a file written once in full and not
    // changed afterwards while open. While records are kept (KeepRecords) they are
    // made in place and stay for reading and for the next opening; otherwise the
    // pieces are dropped as written and Count() stays 0. False when a write failed.
    template <class Make> bool WriteThrough(size_t count, Make make) {
        if (!file_ || !records_.empty()) return false;
        NoteChange();
        constexpr size_t kPiece = size_t{1} << 16;
        if (keep_) records_.assign(count, Record{});
        std::vector<Record> pieces[2];
        std::future<bool> writing;
        bool ok = true;
        for (size_t first = 0, turn = 0; first < count; first += kPiece, turn ^= 1) {
            const size_t n = std::min(kPiece, count - first);
            Record* out = records_.data() + first;
            if (records_.empty()) { // its last write ended before the one in flight began
                pieces[turn].resize(n);
                out = pieces[turn].data();
            }
            make(first, out, n);
            if (writing.valid()) ok = writing.get() && ok;
            writing =
                vn::Alongside([this, out, n] { return std::fwrite(out, sizeof(Record), n, file_) == n; });
        }
        if (writing.valid()) ok = writing.get() && ok;
        writtenThrough_ = count;
        written_ = true;
        return std::fflush(file_) == 0 && CutTo(count) && ok;
    }

    // Writes `records` as the whole file at `path`, made or emptied, and closes it;
    // while records are kept (KeepRecords) they stay as its records for the next
    // opening, which takes them unread. False when the file could not be written.
    bool WriteWhole(const std::string& path, Records&& records) {
        Close();
        kept_ = Kept{};
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        bool ok = records.empty() ||
                  std::fwrite(records.data(), sizeof(Record), records.size(), file) == records.size();
        FileIdentity identity;
        ok = std::fflush(file) == 0 && ok;
        const bool identified = ok && IdentifyOpenFile(file, identity);
        ok = std::fclose(file) == 0 && ok;
        if (ok && identified && keep_)
            kept_ = Kept{true, path, identity, std::move(records), false, NewContentId()};
        return ok;
    }

    // Writes the changed records back, run by run of changed pages; false when a
    // write failed. A file handed over open is not written until it is taken over.
    bool Flush() {
        if (!file_ || !handedOverTo_.empty()) return true;
        bool ok = true;
        for (size_t page = 0; page < dirtyPages_.size();) {
            if (!dirtyPages_[page]) {
                ++page;
                continue;
            }
            size_t end = page;
            while (end < dirtyPages_.size() && dirtyPages_[end]) ++end;
            size_t from = page * kPage, to = std::min(end * kPage, records_.size());
            if (from < to)
                ok = ok && std::fseek(file_, static_cast<long>(from * sizeof(Record)), SEEK_SET) == 0 &&
                     std::fwrite(records_.data() + from, sizeof(Record), to - from, file_) == to - from;
            written_ = written_ || from < to;
            page = end;
        }
        dirtyPages_.clear();
        if (cut_) {
            ok = std::fflush(file_) == 0 && CutTo(records_.size()) && ok;
            written_ = true;
            cut_ = false;
        }
        return std::fflush(file_) == 0 && (!created_ || CutTo(std::max(records_.size(), writtenThrough_))) &&
               ok;
    }

    // Flushes and closes; a file not open is skipped. False when a write failed.
    // Records read and left unchanged, or written, are kept for the next opening.
    bool Close() {
        if (apart_) Reset();
        if (!file_) return true;
        handedOverTo_.clear();
        bool ok = Flush();
        if (ok && keep_ && changed_ && written_ && IdentifyOpenFile(file_, identity_)) {
            kept_ = Kept{true,         std::move(openedAs_), identity_, std::move(records_),
                         partialTail_, CurrentContent()};
            path_.clear();
        }
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        if (!ok) kept_ = Kept{};
        if (ok && keep_ && !changed_ && !path_.empty())
            kept_ = Kept{true, std::move(path_), identity_, std::move(records_), partialTail_, contentId_};
        Reset();
        return ok;
    }

    // Leaves the file open for the next OpenExisting of `path`, which takes it,
    // records, changes and all, instead of reading it: for a method that makes the
    // file and works on it at once. Until then Flush writes nothing; Close, or an
    // opening of anything else, writes every change as always, so a method that
    // ends before taking it over leaves the file as if it had been written at once.
    // While records are not kept (KeepRecords), every opening reads the file: no
    // hand-over then. Nor is there one when the disk has no room for the records
    // now: written at once, they fail where they always did.
    void HandOverOpen(const std::string& path) {
        if (file_ && keep_ && RoomForRecords()) handedOverTo_ = path;
    }

private:
    // Opens the file in `mode` and loads its records, or takes the kept ones when
    // the file is unchanged. Kept records of another file are dropped first when
    // `dropOthers` (their memory given back before the new is read). Records read
    // have room for `room` more.
    bool Load(const std::string& path, const char* mode, bool dropOthers, size_t room) {
        file_ = std::fopen(path.c_str(), mode);
        if (!file_) return false; // records kept stay for the next opening of their file
        openedAs_ = path;
        FileIdentity identity;
        bool identified = IdentifyOpenFile(file_, identity);
        if (identified && kept_.valid && kept_.path == path && kept_.identity.SameFile(identity)) {
            records_ = std::move(kept_.records);
            partialTail_ = kept_.partialTail;
            contentId_ = kept_.contentId;
            current_ = contentId_;
            path_ = std::move(kept_.path);
            identity_ = kept_.identity;
            kept_ = Kept{};
            return true;
        }
        if (dropOthers || kept_.path == path) {
            // The kept records' room, mapped already, takes the records read: a file
            // written back by others (an undo) is read again without mapping its
            // room afresh.
            Records room = std::move(kept_.records);
            room.clear();
            records_.swap(room);
            kept_ = Kept{};
        }
        if (std::fseek(file_, 0, SEEK_END) != 0) return Abandon();
        long length = std::ftell(file_);
        if (length < 0 || std::fseek(file_, 0, SEEK_SET) != 0) return Abandon();
        size_t count = static_cast<size_t>(length) / sizeof(Record);
        partialTail_ = static_cast<size_t>(length) % sizeof(Record) != 0;
        ReserveLarge(records_, count + room);
        records_.resize(count); // unset until read
        if (count && std::fread(records_.data(), sizeof(Record), count, file_) != count) return Abandon();
        contentId_ = NewContentId();
        current_ = contentId_;
        if (identified && identity.settled) {
            path_ = path;
            identity_ = identity;
        }
        return true;
    }

    // What Close keeps: the records and the identity of the file they were read from.
    struct Kept {
        bool valid = false;
        std::string path;
        FileIdentity identity;
        Records records;
        bool partialTail = false;
        uint64_t contentId = 0;
    };

    static uint64_t NewContentId() {
        static std::atomic<uint64_t> last{0};
        return ++last;
    }

    void NoteChange() {
        changed_ = true;
        current_ = 0;
    }

    // Takes the file handed over open for `path`; false when there is none.
    bool TakeOver(const std::string& path) {
        if (!file_ || handedOverTo_.empty() || handedOverTo_ != path) return false;
        handedOverTo_.clear();
        return true;
    }

    void Reset() {
        Records().swap(records_);
        handedOverTo_.clear();
        dirtyPages_.clear();
        partialTail_ = false;
        created_ = false;
        cut_ = false;
        writtenThrough_ = 0;
        changed_ = false;
        written_ = false;
        contentId_ = 0;
        current_ = 0;
        path_.clear();
        openedAs_.clear();
        apart_ = false;
    }

    // Whether the records can be written later: the file is a regular file (a
    // device tells only when written to), the process may make it that large, and
    // the disk gives the room, claimed now past the file's end without changing
    // its size. A file system that claims no room ahead leaves the write to tell.
    bool RoomForRecords() {
        struct stat s {};
        if (fstat(fileno(file_), &s) != 0 || !S_ISREG(s.st_mode)) return false;
        const off_t bytes = static_cast<off_t>(records_.size() * sizeof(Record));
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            static_cast<rlim_t>(bytes) > limit.rlim_cur)
            return false;
        if (bytes == 0 || fallocate(fileno(file_), FALLOC_FL_KEEP_SIZE, 0, bytes) == 0) return true;
        if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG) return true;
        (void)ftruncate(fileno(file_), s.st_size); // gives back what was claimed in part
        return false;
    }

    // Cuts a file this created to `count` records, after what it held before.
    bool CutTo(size_t count) {
        return ftruncate(fileno(file_), static_cast<off_t>(count * sizeof(Record))) == 0;
    }

    bool Abandon() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        kept_ = Kept{};
        Reset();
        return false;
    }

    std::FILE* file_ = nullptr;
    Records records_;
    bool partialTail_ = false;
    bool changed_ = false;      // anything may have changed the records since loading
    bool written_ = false;      // records were written to the file since loading
    bool created_ = false;      // made by Create: cut to its records when flushed
    bool cut_ = false;          // records were dropped from the end: the file is cut when flushed
    size_t writtenThrough_ = 0; // records WriteThrough wrote
    uint64_t contentId_ = 0;    // names the records as loaded
    uint64_t current_ = 0;      // names them as they stand; 0 until asked after a change
    std::string path_;          // path and identity of a settled file, kept on close
    std::string openedAs_;      // the path the file was opened or created by
    FileIdentity identity_;
    std::string handedOverTo_; // the path whose next opening takes this file open
    bool apart_ = false;       // the records are held apart from any file (LoadApart)
    bool keep_ = true;
    Kept kept_;
    static constexpr size_t kPage = 1024; // records per unit of change tracking
    std::vector<bool> dirtyPages_;
};

} // namespace TESSELLib
