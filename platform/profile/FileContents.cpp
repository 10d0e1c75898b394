#include "FileContents.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vn::files {
namespace fs = std::filesystem;

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        if (error) *error = path + ": is a folder, not a file";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = path + ": cannot be opened: " + std::strerror(errno);
        return std::nullopt;
    }
    // Read straight into the text, sized from the file's length and grown when
    // the file is longer than it said (a file being written, or one of /proc):
    // read to its end either way.
    struct stat status {};
    const bool sized = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    std::string text(sized ? static_cast<std::size_t>(status.st_size) + 1 : std::size_t{1} << 16, '\0');
    std::size_t used = 0;
    int fault = 0;
    for (;;) {
        if (used == text.size()) text.resize(text.size() * 2);
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got == 0) break;
        if (got > 0) {
            used += static_cast<std::size_t>(got);
        } else if (errno != EINTR) {
            fault = errno;
            break;
        }
    }
    ::close(fd);
    if (fault != 0) {
        if (error) *error = path + ": cannot be read: " + std::strerror(fault);
        return std::nullopt;
    }
    text.resize(used);
    return text;
}

std::string WhyUnreadable(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return "the file was not found";
    if (!fs::is_regular_file(path, ec)) return "it is a folder or a device, not a file";
    if (!std::ifstream(path, std::ios::binary)) return "the file cannot be read (no permission)";
    if (fs::file_size(path, ec) == 0 || ec) return "the file is empty";
    return {};
}

std::string WriteFailureReason(int fault) {
    switch (fault) {
    case ENOENT:
        return "the folder does not exist";
    case ENOTDIR:
        return "a part of the folder path is a file, not a folder";
    case ENOSPC:
    case EDQUOT:
        return "the disk is full (No space left on device)";
    case EROFS:
        return "the folder is read-only (Read-only file system)";
    case EACCES:
    case EPERM:
        return "no permission to write in the folder (Permission denied)";
    case EISDIR:
        return "it is a folder";
    default:
        return std::strerror(fault);
    }
}

std::string WhyUnwritable(const std::string& path) {
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) return WriteFailureReason(EISDIR);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::exists(folder, ec)) return WriteFailureReason(ENOENT);
    if (!fs::is_directory(folder, ec)) return WriteFailureReason(ENOTDIR);
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY) return WriteFailureReason(EROFS);
        // A file system of no blocks at all (/proc, /sys) is the system's view
        // of itself, not a full disk: no file of the user's can be made there.
        if (disk.f_blocks == 0)
            return "the folder is one of the system's own (such as /proc or /sys), which holds no files";
        if (disk.f_bavail == 0) return WriteFailureReason(ENOSPC);
    }
    if (::access(folder.c_str(), W_OK) != 0) return WriteFailureReason(EACCES);
    // A name longer than the folder's file system takes, or a path longer than
    // the system passes on, can never be written.
    const long longestName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if ((longestName > 0 && target.filename().native().size() > static_cast<std::size_t>(longestName)) ||
        path.size() >= PATH_MAX)
        return "the file name is longer than the file system takes (" +
               std::string(std::strerror(ENAMETOOLONG)) + ")";
    return {};
}

namespace {

bool Fail(std::string* error, const std::string& what, int fault) {
    if (error) *error = what + ": " + WriteFailureReason(fault);
    return false;
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The permissions of the file being replaced; a new file gets the usual ones.
mode_t ModeFor(const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string gWritesFolder;
constexpr std::string_view kWriteMark = ".write-";

// While a replacement runs: the link in the marks' folder to its temporary file.
class PendingWriteMark {
public:
    explicit PendingWriteMark(const std::string& temp) {
        if (gWritesFolder.empty()) return;
        static unsigned counter = 0;
        std::error_code ec;
        const fs::path target = fs::absolute(temp, ec);
        link_ = gWritesFolder + "/" + std::string(kWriteMark) + std::to_string(::getpid()) + "-" +
                std::to_string(++counter) + "-" + fs::path(temp).extension().string().substr(1);
        if (ec || ::symlink(target.c_str(), link_.c_str()) != 0) link_.clear();
    }
    ~PendingWriteMark() {
        if (!link_.empty()) ::unlink(link_.c_str());
    }
    PendingWriteMark(const PendingWriteMark&) = delete;
    PendingWriteMark& operator=(const PendingWriteMark&) = delete;

private:
    std::string link_;
};

// The process of a mark's name, 0 when the name is no mark.
long MarkOwner(const std::string& name) {
    if (!name.starts_with(kWriteMark)) return 0;
    const std::string rest = name.substr(kWriteMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) return 0;
    return std::strtol(rest.c_str(), nullptr, 10);
}

bool ProcessAlive(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

void MarkWritesIn(const std::string& folder) {
    gWritesFolder = folder;
}

int RemoveAbandonedWrites() {
    if (gWritesFolder.empty()) return 0;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(gWritesFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const long owner = MarkOwner(it->path().filename().string());
        std::error_code ignored;
        if (owner <= 0 || owner == ::getpid() || ProcessAlive(owner) || !fs::is_symlink(it->path(), ignored))
            continue;
        // Only a temporary file of a replacement is removed: a hidden name.
        const fs::path temp = fs::read_symlink(it->path(), ignored);
        if (!ignored && temp.filename().string().starts_with(".") && fs::remove(temp, ignored)) ++removed;
        fs::remove(it->path(), ignored);
    }
    return removed;
}

std::string WhyNotText(std::string_view bytes) {
    const bool markedUtf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    const std::size_t nul = bytes.find('\0');
    if (!markedUtf16 && nul == std::string_view::npos) return {};
    // ASCII in UTF-16 has a NUL beside every character: a NUL at byte 0 or 1.
    if (markedUtf16 || nul <= 1)
        return "it is UTF-16 text, which is not read here: save it as plain (ANSI) or UTF-8 text";
    return "it holds NUL bytes at byte " + std::to_string(nul + 1) + ": it is not a text file";
}

bool ReplaceFileContents(const std::string& path, std::string_view contents, std::string* error, bool flush) {
    return ReplaceFileContentsWith(
        path, [&](const ContentSink& sink) { sink(contents); }, error, flush);
}

bool ReplaceFileContentsWith(const std::string& path, const std::function<void(const ContentSink&)>& produce,
                             std::string* error, bool flush) {
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(target, ec)) target = fs::weakly_canonical(target, ec);
    if (fs::is_directory(target, ec)) {
        if (error) *error = "Cannot write " + path + ": it is a folder";
        return false;
    }
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        // What the folder is says more than the system's code: a folder of
        // /proc answers "no such file" though it is there.
        const int fault = errno;
        if (const std::string why = WhyUnwritable(path); !why.empty() && error) {
            *error = "Cannot write " + path + ": " + why;
            return false;
        }
        return Fail(error, "Cannot write " + path, fault);
    }
    const PendingWriteMark mark(temp);
    int fault = 0; // the first failure's errno: a later call must not hide it
    const auto failed = [&fault](bool ok) {
        if (!ok && fault == 0) fault = errno ? errno : EIO;
        return !ok;
    };
    try {
        produce([&](std::string_view piece) { return fault == 0 && !failed(WriteAll(fd, piece)); });
    } catch (...) { // a producer that fails leaves no temporary file behind
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (fault == 0 && flush) failed(::fsync(fd) == 0);
    ::fchmod(fd, ModeFor(target));
    failed(::close(fd) == 0);
    if (fault == 0) failed(::rename(temp.c_str(), target.c_str()) == 0);
    if (fault == 0) return true;
    ::unlink(temp.c_str());
    return Fail(error, "Cannot write " + path, fault);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

} // namespace vn::files
