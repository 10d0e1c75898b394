#pragma once
// One binary model file of fixed-size records. While the model is open its records
// live in memory: reads and writes address them by index, and the changed range is
// written back in one block by Flush (and by Close), so a method's file work costs
// one read and one write of each file however many records it touches.
#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace TESSELLib {

template <class Record> class RecordFile {
    static_assert(std::is_trivially_copyable_v<Record>);

public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() { Close(); }

    // Opens an existing file for reading and writing and loads its records.
    bool OpenExisting(const std::string& path) {
        Close();
        file_ = std::fopen(path.c_str(), "r+b");
        if (!file_) return false;
        if (std::fseek(file_, 0, SEEK_END) != 0) return Abandon();
        long length = std::ftell(file_);
        if (length < 0 || std::fseek(file_, 0, SEEK_SET) != 0) return Abandon();
        size_t count = static_cast<size_t>(length) / sizeof(Record);
        partialTail_ = static_cast<size_t>(length) % sizeof(Record) != 0;
        records_.resize(count);
        if (count && std::fread(records_.data(), sizeof(Record), count, file_) != count) return Abandon();
        return true;
    }

    // Creates the file, or empties it when present, for reading and writing.
    bool Create(const std::string& path) {
        Close();
        file_ = std::fopen(path.c_str(), "w+b");
        return file_ != nullptr;
    }

    bool IsOpen() const { return file_ != nullptr; }
    size_t Count() const { return records_.size(); }
    bool PartialTail() const { return partialTail_; }

    bool Read(size_t index, Record& out) const {
        if (!file_ || index >= records_.size()) return false;
        out = records_[index];
        return true;
    }

    // Writes record `index`; the index just past the end appends, any further fails.
    bool Write(size_t index, const Record& record) {
        if (!file_ || index > records_.size()) return false;
        if (index == records_.size()) {
            records_.push_back(record);
            partialTail_ = false;
        } else {
            records_[index] = record;
        }
        Touch(index);
        return true;
    }

    // Direct access for the hot paths; the caller marks what it changed.
    Record& At(size_t index) { return records_[index]; }
    const Record& At(size_t index) const { return records_[index]; }
    void MarkDirty(size_t from, size_t to) {
        if (from >= to) return;
        size_t last = (to - 1) / kPage;
        if (dirtyPages_.size() <= last) dirtyPages_.resize(last + 1, false);
        for (size_t page = from / kPage; page <= last; ++page) dirtyPages_[page] = true;
    }
    // Marks one record changed in place.
    void Touch(size_t index) {
        size_t page = index / kPage;
        if (dirtyPages_.size() <= page) dirtyPages_.resize(page + 1, false);
        dirtyPages_[page] = true;
    }
    void Reserve(size_t count) { records_.reserve(count); }

    // Writes the changed records back, run by run of changed pages; false when a
    // write failed.
    bool Flush() {
        if (!file_) return true;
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
            page = end;
        }
        dirtyPages_.clear();
        return std::fflush(file_) == 0 && ok;
    }

    // Flushes and closes; a file not open is skipped. False when a write failed.
    bool Close() {
        if (!file_) return true;
        bool ok = Flush();
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        std::vector<Record>().swap(records_);
        dirtyPages_.clear();
        partialTail_ = false;
        return ok;
    }

private:
    bool Abandon() {
        std::fclose(file_);
        file_ = nullptr;
        records_.clear();
        dirtyPages_.clear();
        return false;
    }

    std::FILE* file_ = nullptr;
    std::vector<Record> records_;
    bool partialTail_ = false;
    static constexpr size_t kPage = 1024; // records per unit of change tracking
    std::vector<bool> dirtyPages_;
};

} // namespace TESSELLib
