/*
 * Wraps the file system and child processes for callers that pass paths with either separator. The
 * open, copy, rename and delete calls first put a path through NativePath or ResolveFileName. Open
 * streams live in one process-wide table under small integer handles: OpenFile adds an entry, the
 * read and write calls look it up through StreamOf, and CloseFile removes it. Copies go through
 * CopyOne, which replaces a target as a whole. A second process-wide list holds the programs
 * StartProgram launched until they are reaped, and a static ScratchFolder lasts until the program
 * ends.
 */
#include "QivFiles.h"
#include "WildcardMatch.h"

#include "AppFolders.h"
#include "Cp1252Text.h"
#include "Messages.h"
#include "QivFormat.h"
#include "SharedUtils.h"
#include "VbNumber.h"
#include "VnError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Qivutils {
namespace fs = std::filesystem;
namespace {

// The table is a function-local static, built at first use. Its ordering by handle is what
// NextFreeHandle relies on to find a gap.
std::map<int, std::FILE*>& FileTable() {
    static std::map<int, std::FILE*> table;
    return table;
}

// Gives the lowest unused number from 1 up: with 1, 2 and 4 open, the walk stops at 4 and returns
// 3. Closed numbers are reused, so a handle kept after CloseFile may later name another file.
int NextFreeHandle() {
    int handle = 1;
    for (const auto& [h, f] : FileTable()) {
        if (h != handle) break;
        ++handle;
    }
    return handle;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::size_t LastSeparator(std::string_view path) {
    return path.find_last_of("\\/");
}

// Opens a stream in one of the program's modes; nullptr with errno set on failure.
std::FILE* OpenStream(const std::string& path, int mode) {
    switch (mode) {
    case InputNotEmpty:
    case Input:
    case BinaryRead:
        return std::fopen(path.c_str(), "rb");
    case Append:
        return std::fopen(path.c_str(), "ab");
    case Output:
        return std::fopen(path.c_str(), "wb");
    case Random:
    case Binary:
    case Random2:
    case BinaryWrite: {
        // No fopen mode reads and writes anywhere in a file, creates it when missing and keeps its
        // contents: "r+" does not create and "w+" empties. So open creates the file and fdopen
        // wraps the descriptor; "wb" given to fdopen does not truncate.
        int fd = ::open(path.c_str(), (mode == BinaryWrite ? O_WRONLY : O_RDWR) | O_CREAT, 0666);
        if (fd < 0) return nullptr;
        std::FILE* f = ::fdopen(fd, mode == BinaryWrite ? "wb" : "r+b");
        // A failed fdopen does not take over the descriptor, so it has to be closed here.
        if (!f) ::close(fd);
        return f;
    }
    default:
        // Zero tells ShowOpenFailure that the system has no reason to show for an unknown mode.
        errno = 0;
        return nullptr;
    }
}

void ShowOpenFailure(const std::string& path, int error) {
    VN5::ShowMessage("Error Opening " + path + "\n" + (error ? std::strerror(error) : ""), vb::OKOnly,
                     vn::kProgramTitle);
}

// Files of a pattern's folder whose names match its file part (any case; "*.*"
// also matches names without a dot).
std::vector<fs::path> MatchingEntries(const std::string& pattern, bool folders) {
    std::string native = NativePath(pattern);
    fs::path folder = fs::path(native).parent_path();
    std::string mask = fs::path(native).filename().string();
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
        bool isFolder = e.is_directory(ec);
        if (isFolder != folders) continue;
        if (vn::MatchesWildcard(e.path().filename().string(), mask)) found.push_back(e.path());
    }
    // Directory order is unspecified; sorting makes the order of copies and deletions repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// A source that stops giving its bytes halfway: the copy is abandoned.
struct SourceReadFailed {};

// The copy is written beside the target and renamed over it only when whole,
// so a failed copy (a full disk, a read-only share) leaves the target as it
// was. A copy onto the file itself (the same path, or a name that differs only
// in case and so resolves to it) leaves the file as it is.
bool CopyOne(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    // This has to come before the target is replaced. A target that does not exist yet makes
    // equivalent return false, and the copy goes on.
    if (fs::equivalent(from, to, ec)) return true;
    std::ifstream in(from, std::ios::binary);
    const auto unreadable = [&] {
        if (error) *error = "Cannot read " + from.string() + ": " + vn::files::WhyUnreadable(from.string());
        return false;
    };
    if (!in) return unreadable();
    try {
        return vn::files::ReplaceFileContentsWith(
            to.string(),
            [&in](const vn::files::ContentSink& sink) {
                std::vector<char> buffer(1 << 16);
                // The last, shorter block makes read fail but still leaves a count: 100000 bytes
                // arrive as 65536 and then 34464, and the next read gives 0 and ends the loop.
                while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
                    if (!sink({buffer.data(), static_cast<std::size_t>(in.gcount())})) return;
                // A normal end of file sets eof and fail but not bad. Throwing leaves the callback
                // without the normal return that would let a cut-short source pass for a complete
                // one.
                if (in.bad()) throw SourceReadFailed{};
            },
            error);
    } catch (const SourceReadFailed&) {
        return unreadable();
    }
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // A failed file_size returns the largest value, so one unreadable file makes the sizes differ.
    // When both fail the sizes are equal, and ec gives the false answer. Comparing sizes first
    // also avoids reading files that cannot match.
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    const auto first = vn::files::ReadWholeFile(a.string());
    const auto second = vn::files::ReadWholeFile(b.string());
    return first && second && *first == *second;
}

// Programs started without waiting; reaped once they have ended.
std::vector<pid_t>& Unwaited() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapEndedPrograms() {
    // waitpid gives 0 while the program still runs. Its pid (now reaped) and -1 (no longer a
    // child) both take it off the list.
    std::erase_if(Unwaited(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Spawns a program with its arguments, without a shell; the process id or -1.
pid_t Spawn(const std::vector<std::string>& command) {
    if (command.empty()) return -1;
    std::vector<char*> argv;
    // posix_spawnp wants a null-ended array of char*. The pointers refer to the strings in
    // command, which outlive the call.
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Waits for a started program, yielding to the user interface meanwhile; a
// program that cannot be executed exits with 127.
int WaitForExit(pid_t pid) {
    // Polls with WNOHANG instead of blocking, so YieldToUi runs between checks. A program ended by
    // a signal has no exit code and gives -1, as does a wait that fails for a reason other than an
    // interruption.
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        YieldToUi();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string JoinForDisplay(const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& a : command) text += (text.empty() ? "" : " ") + a;
    return text;
}

} // namespace

int OpenFile(const std::string& path, int mode, bool show) {
    std::string onDisk = ResolveFileName(path);
    errno = 0;
    std::FILE* f = OpenStream(onDisk, mode);
    // The size is tested after opening so that a missing file still reaches the message below,
    // while an empty one returns -1 silently.
    if (f && mode == InputNotEmpty && GetFileLen(onDisk) <= 0) {
        std::fclose(f);
        return -1;
    }
    if (!f) {
        // The message names the path as the caller gave it, not the resolved one.
        if (show) ShowOpenFailure(path, errno);
        return -1;
    }
    int handle = NextFreeHandle();
    FileTable()[handle] = f;
    return handle;
}

void CloseFile(int handle) {
    auto it = FileTable().find(handle);
    if (it == FileTable().end()) return;
    std::fclose(it->second);
    FileTable().erase(it);
}

std::FILE* StreamOf(int handle) {
    auto it = FileTable().find(handle);
    return it == FileTable().end() ? nullptr : it->second;
}

bool WriteText(int handle, std::string_view text) {
    std::FILE* f = StreamOf(handle);
    return f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
}

bool WriteLine(int handle, std::string_view text) {
    // CR LF is left out when the text itself could not be written.
    return WriteText(handle, text) && WriteText(handle, "\r\n");
}

bool EndOfFile(int handle) {
    std::FILE* f = StreamOf(handle);
    if (!f) return true;
    // feof turns true only after a read has hit the end, so one byte is read and pushed back to
    // look ahead.
    int c = std::fgetc(f);
    if (c == EOF) return true;
    std::ungetc(c, f);
    return false;
}

// Reads blocks of 512 bytes and then moves the position back to just after the terminator. For
// "ab\r\ncd" at position 0, the CR is at 2, after becomes 4, the stream is set to 4 and the line
// is "ab".
bool ReadTextLine(int handle, std::string& line) {
    line.clear();
    std::FILE* f = StreamOf(handle);
    if (!f) return false;
    const long start = std::ftell(f);
    char chunk[512];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        std::size_t before = line.size();
        line.append(chunk, got);
        // Searching from before skips the bytes of earlier chunks, which are known to hold no
        // terminator.
        std::size_t end = line.find_first_of("\r\n", before);
        if (end == std::string::npos) continue;
        // A CR that ends the text read so far may be followed by an LF in the next chunk.
        if (line[end] == '\r' && end + 1 == line.size()) {
            int next = std::fgetc(f);
            if (next != EOF && next != '\n') std::ungetc(next, f);
            line.resize(end);
            return true;
        }
        std::size_t after = end + 1;
        // A CR that ended the buffer was handled above, so here a byte follows it and line[after]
        // is in range.
        if (line[end] == '\r' && line[after] == '\n') ++after;
        // Besides moving the position, fseek clears the end-of-file mark that a short last chunk
        // has set, so the next read can go on.
        std::fseek(f, start + static_cast<long>(after), SEEK_SET);
        line.resize(end);
        return true;
    }
    return !line.empty();
}

std::int64_t GetFileLen(const std::string& path) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(ResolveFileName(path), ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool FileHasData(const std::string& path) {
    return GetFileLen(path) > 0;
}

void DeleteFiles(const std::string& pattern) {
    std::error_code ec;
    if (pattern.find('*') == std::string::npos) {
        fs::remove(ResolveFileName(pattern), ec);
        return;
    }
    for (const fs::path& p : MatchingEntries(pattern, false)) fs::remove(p, ec);
}

int CopyFiles(const std::string& source, const std::string& target, std::string* error) {
    if (source.find('*') == std::string::npos) {
        if (!FileHasData(source)) {
            if (error)
                *error = "Cannot copy " + source + ": " + vn::files::WhyUnreadable(ResolveFileName(source));
            return 0;
        }
        return CopyOne(ResolveFileName(source), ResolveFileName(target), error) ? 1 : 0;
    }
    // Only the folder part of the target counts: "out/x.dat" gives "out", and a target folder must
    // end in a separator to be used itself.
    fs::path folder = fs::path(NativePath(target)).parent_path();
    int copied = 0;
    for (const fs::path& p : MatchingEntries(source, false)) {
        // The first failure ends the run with 0, but files copied before it stay in the target
        // folder.
        if (!CopyOne(p, folder / p.filename(), error)) return 0;
        copied = 1;
    }
    if (!copied && error) *error = "No file matches " + source;
    return copied;
}

std::string CopyIntoFolder(const std::string& source, const std::string& folder, std::string* error) {
    const fs::path from = ResolveFileName(source);
    const fs::path title = from.stem(), extension = from.extension();
    fs::path to = fs::path(NativePath(folder)) / from.filename();
    std::error_code ec;
    // With a different "plan.dgn" already there, the next names tried are "plan (2).dgn" and "plan
    // (3).dgn"; they are built from the original title, so numbers do not pile up. The loop also
    // stops at the source itself or at a file with the same bytes.
    for (int n = 2; fs::exists(to, ec) && !fs::equivalent(from, to, ec) && !SameBytes(from, to); ++n)
        to = to.parent_path() / (title.string() + " (" + std::to_string(n) + ")" + extension.string());
    if (!CopyOne(from, to, error)) return {};
    return to.string();
}

int RenameFile(const std::string& oldPath, const std::string& newPath) {
    // This test must come before the removal below, or a missing or empty old file would cost the
    // caller the file at the new path.
    if (!FileHasData(oldPath)) return 0;
    std::string from = ResolveFileName(oldPath), to = ResolveFileName(newPath);
    std::error_code ec;
    // A new name that differs only in case resolves to the old file itself: it is
    // renamed to the name as given, never removed first.
    if (fs::equivalent(from, to, ec))
        to = NativePath(newPath);
    else
        fs::remove(to, ec);
    fs::rename(from, to, ec);
    // rename cannot move a file between file systems, so there it becomes a copy followed by
    // removing the old file. A copy that fails leaves the error in ec for the result.
    if (ec == std::errc::cross_device_link && CopyOne(from, to, nullptr)) fs::remove(from, ec);
    return ec && !fs::exists(to) ? 0 : 1;
}

void MakeFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directory(NativePath(path), ec);
}

void RemoveFolder(const std::string& path) {
    std::error_code ec;
    // The folder test keeps a plain file of that name from being deleted, since fs::remove would
    // take it too.
    if (fs::is_directory(NativePath(path), ec)) fs::remove(NativePath(path), ec);
}

int CountFiles(const std::string& pattern, int attribute) {
    return static_cast<int>(MatchingEntries(pattern, attribute == 16).size());
}

std::string GetUniqueFileName(const std::string& path) {
    // A name is free when neither it nor its BAK twin holds bytes, so an empty file does not block
    // it. If "plan.dgn" or "plan.BAK" holds data, "plan(1).dgn" is tried next, together with
    // "plan(1).BAK".
    auto free = [](const std::string& p) {
        return !FileHasData(p) && !FileHasData(INIutils::ChangeExtension(p, "BAK"));
    };
    if (free(path)) return path;
    std::string name = INIutils::ChangeExtension(path, "");
    std::string ext = GetExtension(path);
    for (int i = 1;; ++i) {
        std::string candidate = name + "(" + std::to_string(i) + ")" + (ext.empty() ? "" : "." + ext);
        if (free(candidate)) return candidate;
    }
}

std::string GetFileName(std::string_view path) {
    std::size_t i = LastSeparator(path);
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string GetFolder(std::string_view path) {
    std::size_t i = LastSeparator(path);
    return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i));
}

std::string GetPath(std::string_view path) {
    return GetFolder(path);
}

std::string GetExtension(std::string_view path) {
    std::size_t i = path.rfind('.');
    return i == std::string_view::npos ? std::string() : std::string(path.substr(i + 1));
}

std::string GetFileTitle(std::string_view path) {
    return INIutils::ChangeExtension(GetFileName(path), "");
}

bool StartsWithDrive(std::string_view path) {
    if (path.size() < 3 || path[1] != ':' || !IsSeparator(path[2])) return false;
    char letter = vb::UCase(path.substr(0, 1))[0];
    return letter >= 'A' && letter <= 'Z';
}

std::string NativePath(std::string_view path) {
    // "C:\data\x" becomes "/data/x" and a bare "C:" becomes empty, while "C:x" has no separator
    // after the colon and keeps its prefix.
    if (StartsWithDrive(path) || (path.size() == 2 && path[1] == ':')) path.remove_prefix(2);
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// An exact name wins without a folder scan. Otherwise the last part of the path is compared
// without regard to ASCII case; the folder part must already be right.
std::string ResolveFileName(std::string_view path) {
    std::string native = NativePath(path);
    std::error_code ec;
    if (native.empty() || fs::exists(native, ec)) return native;
    fs::path p(native);
    fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    // Names are the file system's UTF-8: only ASCII letters fold, so that a
    // byte of a multi-byte character never matches another character's.
    const auto upper = [](std::string name) {
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return name;
    };
    const std::string wanted = upper(p.filename().string());
    std::vector<fs::path> matches;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (upper(e.path().filename().string()) == wanted) matches.push_back(e.path());
    // With no match the given name comes back, so a file about to be created gets the caller's
    // spelling.
    if (matches.empty()) return native;
    // Several names may differ only in case; sorting makes the choice among them the same on each
    // call.
    std::sort(matches.begin(), matches.end());
    // A bare name was looked up in ".", and taking the file name drops the "./" that the scan put
    // in front.
    return p.parent_path().empty() ? matches.front().filename().string() : matches.front().string();
}

namespace {

constexpr std::string_view kScratchPrefix = "varnel-";
constexpr std::size_t kScratchRandomPart = 6; // mkdtemp's XXXXXX

// The process id in a scratch folder's name ("varnel-<pid>-XXXXXX"); 0 for another name.
long ScratchFolderOwner(std::string_view name) {
    if (!name.starts_with(kScratchPrefix)) return 0;
    name.remove_prefix(kScratchPrefix.size());
    const std::size_t dash = name.find('-');
    // For "varnel-4711-aB3xYz" the rest is "4711-aB3xYz": the dash is at 4 and 11 - 4 - 1 = 6
    // characters follow it, as required.
    if (dash == std::string_view::npos || name.size() - dash - 1 != kScratchRandomPart) return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    // Parsing must end exactly at the dash, so "12x" is rejected, as are an overflowing number and
    // a pid of 0 or less.
    return ec == std::errc() && end == name.data() + dash && pid > 0 ? pid : 0;
}

// The scratch folders under parent left by this user's programs that have ended.
void RemoveEndedScratchFolders(const std::string& parent) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent, ec)) {
        const long owner = ScratchFolderOwner(entry.path().filename().string());
        if (owner <= 0 || owner == ::getpid() || ProcessRunning(owner)) continue;
        struct stat st {};
        // lstat does not follow a symbolic link, so a link carrying such a name is not taken for a
        // folder and stays.
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        fs::remove_all(entry.path(), ec);
    }
}

} // namespace

ScratchFolder::ScratchFolder(const std::string& parent) : owner_(::getpid()) {
    if (parent.empty()) return;
    RemoveEndedScratchFolders(parent);
    std::string pattern = (fs::path(parent) / (std::string(kScratchPrefix) + std::to_string(owner_) + "-" +
                                               std::string(kScratchRandomPart, 'X')))
                              .string();
    // mkdtemp replaces the X's inside pattern itself, so pattern holds the real name afterwards.
    // On failure path_ stays empty, and the destructor then has nothing to remove.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // A forked child inherits this object but has another process id, so its exit leaves the
    // parent's folder alone.
    if (path_.empty() || ::getpid() != owner_) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// The result is fixed at the first call: if the folder could not be made then, later calls return
// empty too and do not try again.
std::string FindTempFolder() {
    // Made at the first call, removed when the program ends (a static's end).
    static const ScratchFolder folder = ScratchFolder(vn::SystemTempFolder());
    return folder.path();
}

int ShellOpen(const std::string& path) {
    // Success means that xdg-open was started; whether it found a program for the document is not
    // known here.
    return StartProgram({"xdg-open", NativePath(path)}) ? kShellOpenStarted : 2;
}

bool ShellAndWait(const std::vector<std::string>& command, int, bool) {
    pid_t pid = Spawn(command);
    // A missing program can show up as a failed spawn or as a child exiting with 127, and both
    // count. Other exit codes, nonzero ones included, still return true.
    if (pid < 0 || WaitForExit(pid) == 127) {
        VN5::ShowMessage("Application Missing:\n" + JoinForDisplay(command), vb::OKOnly, vn::kProgramTitle);
        return false;
    }
    return true;
}

bool StartProgram(const std::vector<std::string>& command) {
    // Ended programs are collected here, so one that has finished stays a zombie until the next
    // StartProgram call.
    ReapEndedPrograms();
    pid_t pid = Spawn(command);
    if (pid < 0) return false;
    Unwaited().push_back(pid);
    return true;
}

std::string PathArgument(std::string_view argument) {
    const std::size_t first = argument.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    argument = argument.substr(first, argument.find_last_not_of(" \t\r\n") - first + 1);
    // The length test matters for a lone quote, which is both front and back and is kept.
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        argument = argument.substr(1, argument.size() - 2);
    // A script's UTF-8 stays as it is; a name typed in a window comes as
    // Windows-1252 and is turned into the file system's UTF-8.
    return cp1252::ShownAsUtf8(argument);
}

// The text file="a b.grd" 3 gives two words, file="a b.grd" and 3. A quote that is not closed
// makes the rest of the text one word, blanks included.
std::vector<std::string> ArgumentWords(std::string_view argument) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char c : argument) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (blank && !quoted) {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is gathered.
            word.clear();
            inWord = false;
            continue;
        }
        if (c == '"') quoted = !quoted;
        word += c;
        inWord = true;
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

void WriteUserFile(const std::string& path, std::string_view contents) {
    std::string reason;
    if (!ReplaceFileContents(path, contents, &reason)) RefuseWrite(reason);
}

void RefuseWrite(const std::string& reason) {
    vn::RefuseInput(reason, kWriteRefused, "WriteUserFile");
}

bool ProcessRunning(long pid) {
    // Signal 0 sends nothing and only checks that the process exists. A child that has ended but
    // is not yet reaped still counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; // EPERM: runs as another user
}

} // namespace Qivutils
