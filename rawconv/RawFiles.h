// The converter's two file types: a buffered, seekable input read in large blocks,
// and a buffered output that replaces its target only once everything is written.
//
// Converters never touch the file system themselves: the dispatcher opens both
// files, hands them over in a ConverterContext and closes them afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rawconv {

class JobValueGuard;

// How far a conversion is, told to a callback as the share of the run done (0 to
// 1): at each block of the input read, the share of that file read, within the
// run's stage; at each block written, the share told last again. A caller on its
// window's thread gives the window its turn there. Without a callback, silent.
class ConversionProgress {
public:
    using Callback = void (*)(double fraction, void* user);

    ConversionProgress() = default;
    ConversionProgress(Callback callback, void* user) : callback_(callback), user_(user) {}

    // The files read and written next make the share from..to of the run.
    void Stage(double from, double to) {
        from_ = from, to_ = to;
        Report(from);
    }
    // A block read: the file's bytes up to at of size.
    void Read(std::int64_t at, std::int64_t size) {
        const double share = size > 0 ? static_cast<double>(at) / static_cast<double>(size) : 1.0;
        Report(from_ + (to_ - from_) * (share < 1.0 ? share : 1.0));
    }
    // A block written: no new share, the caller's turn all the same.
    void Wrote() { Report(last_); }

private:
    void Report(double fraction) {
        last_ = fraction;
        if (callback_) callback_(fraction, user_);
    }

    Callback callback_ = nullptr;
    void* user_ = nullptr;
    double from_ = 0.0, to_ = 1.0, last_ = 0.0;
};

// A file opened for reading. Bytes come from a block buffer; Seek and Tell work on
// byte offsets from the start of the file, so a reader can look ahead and step back.
class RawInput {
public:
    static constexpr int kEnd = -1;

    RawInput() = default;
    ~RawInput();
    RawInput(const RawInput&) = delete;
    RawInput& operator=(const RawInput&) = delete;

    // Opens a regular file for reading; false when it does not exist, is a folder or
    // cannot be read.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    // Each block read is told to progress (null: none), as a share of the file's size.
    void ReportTo(ConversionProgress* progress) { progress_ = progress; }

    // The next byte (0..255), or kEnd at the end of the file.
    int Get() {
        if (pos_ == size_ && !Fill()) return kEnd;
        return static_cast<unsigned char>(buffer_[pos_++]);
    }
    int Peek() {
        if (pos_ == size_ && !Fill()) return kEnd;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    // Up to n bytes into dst; returns how many were read (fewer only at the end).
    std::size_t Read(char* dst, std::size_t n);
    // Byte offset of the next byte to be read.
    std::int64_t Tell() const { return blockStart_ + static_cast<std::int64_t>(pos_); }
    // Moves to an offset from the start (clamped to 0); false when the file cannot seek.
    bool SeekTo(std::int64_t offset);
    // Moves by a signed number of bytes from the current position.
    bool Seek(std::int64_t delta) { return SeekTo(Tell() + delta); }
    // Back to the start, its lines counted afresh: for a reader that looks
    // through the file once before it reads it.
    bool Rewind() {
        if (!SeekTo(0)) return false;
        lineNumber_ = lineStart_ = 0;
        nextLineNumber_ = 1;
        return true;
    }

    // Physical line (from 1) on which the last line returned by ReadRawLine began;
    // 0 before the first. Notes use it to name where a reader met bad input.
    std::int64_t LineNumber() const { return lineNumber_; }
    // Byte offset at which that line began, so a reader can come back to it with SeekTo.
    std::int64_t LineStart() const { return lineStart_; }

private:
    friend bool ReadRawLine(RawInput& input, std::string& line, bool keepEmptyLines);
    bool Fill(); // reads the next block; false at the end of the file or on error

    int fd_ = -1;
    std::string path_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    std::int64_t blockStart_ = 0; // file offset of buffer_[0]
    std::int64_t lineNumber_ = 0;
    std::int64_t nextLineNumber_ = 1;
    std::int64_t lineStart_ = 0;
    std::int64_t fileSize_ = 0;
    ConversionProgress* progress_ = nullptr;
};

// A file being written. The bytes go to a new file beside the target, which takes the
// target's name when Close succeeds; a failed write leaves any earlier file untouched.
class RawOutput {
public:
    RawOutput() = default;
    ~RawOutput();
    RawOutput(const RawOutput&) = delete;
    RawOutput& operator=(const RawOutput&) = delete;

    // Creates (or, on Close, replaces) the file at path; false when it cannot be made.
    bool Create(const std::string& path);
    // Creates a new file of a unique name: base, a unique part, then suffix. Path()
    // tells the name chosen. Written in place (the temporary job).
    bool CreateUnique(const std::string& base, const std::string& suffix);

    void Write(std::string_view bytes) {
        if (bytes.empty()) return;
        if (guard_ && traceWrites_) Guarded(bytes);
        if (fd_ >= 0 && bytes.size() <= kOutputBlock - used_) {
            std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            WriteSlowly(bytes);
        }
    }
    void Put(char c) { Write(std::string_view(&c, 1)); }
    // Writes what is buffered and gives the file its name. Returns false when any write
    // failed (the target then keeps whatever it held before). Closing twice is harmless.
    bool Close();
    // Abandons the file: the partial file is removed, the target left as it was.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    // Each block written is told to progress (null: none).
    void ReportTo(ConversionProgress* progress) { progress_ = progress; }
    bool Failed() const { return failed_; }
    // Why the file could not be made or written, in the system's words ("No space
    // left on device", "it is a folder"); "" when nothing failed or no reason is known.
    std::string FailureReason() const;
    // The file's final name (the target, not the file being written beside it).
    const std::string& Path() const { return path_; }
    // The check each job line written goes through (null: none): each block
    // as it is written out, or, with traceWrites, each write as it is made
    // (slower: the guard then knows the input line of each).
    void GuardWith(JobValueGuard* guard, bool traceWrites = false) {
        guard_ = guard;
        traceWrites_ = traceWrites;
    }
    JobValueGuard* Guard() const { return guard_; }

    static constexpr std::size_t kOutputBlock = 1 << 18;

private:
    void Flush();
    void Guarded(std::string_view bytes);
    void WriteSlowly(std::string_view bytes);
    void Fail(int fault); // marks the file failed, keeping the first failure's errno

    int fd_ = -1;
    bool failed_ = false;
    int fault_ = 0; // the errno of the first failure
    std::string path_;
    std::string writingPath_; // the file written; equals path_ when written in place
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    ConversionProgress* progress_ = nullptr;
    JobValueGuard* guard_ = nullptr;
    bool traceWrites_ = false;
};

// Bytes a converter holds back to write after everything else (the coordinate
// records a DC file gathers at the end of its job). They are kept in blocks
// mapped whole and filled once: megabytes of them are never copied as they
// grow, nor their pages faulted in one by one.
class HeldBytes {
public:
    HeldBytes() = default;
    ~HeldBytes();
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    void Append(std::string_view bytes);
    bool Empty() const { return blocks_.empty(); }
    void WriteTo(RawOutput& output) const;

private:
    struct Block {
        char* data;
        std::size_t used;
    };
    std::vector<Block> blocks_;
};

// True when both paths name one existing file (hard links and symbolic links included).
bool SameFile(const std::string& a, const std::string& b);
// Removes a file, ignoring errors.
void RemoveFile(const std::string& path);

} // namespace rawconv
