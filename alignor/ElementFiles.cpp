#include "ElementFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace ROADSLib {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The permissions of the file being replaced; a new file gets the usual ones.
mode_t ModeFor(const std::string& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::string TemplateExtension(int kind, bool left) {
    return std::string("B") + static_cast<char>('0' + kind) + (left ? 'L' : 'R');
}

std::optional<std::string> ElementFileName(const std::string& tempFolder, const std::string& frgPath,
                                           const std::string& ext) {
    const size_t separator = frgPath.find_last_of("\\/");
    if (separator == std::string::npos) return std::nullopt;
    const size_t nameStart = separator + 1;
    if (frgPath.size() < nameStart + 4) return std::nullopt; // a name and a 3-letter extension
    std::string path = tempFolder;
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
    path.append(frgPath, nameStart, frgPath.size() - 3 - nameStart);
    return path + ext;
}

bool ReadRest(std::FILE* file, std::string& bytes) {
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    return !std::ferror(file);
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason) {
    // A new file beside the target, renamed over it only when whole.
    const size_t separator = path.find_last_of('/');
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    std::string temporary = folder + "." + path.substr(folder.size()) + ".XXXXXX";
    int fault = 0;
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        fault = errno;
    } else {
        for (std::string_view rest = bytes; !rest.empty() && fault == 0;) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                fault = n < 0 ? errno : EIO;
            else
                rest.remove_prefix(static_cast<size_t>(n));
        }
        ::fchmod(fd, ModeFor(path));
        if (::close(fd) != 0 && fault == 0) fault = errno;
        if (fault == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) fault = errno;
        if (fault != 0) ::unlink(temporary.c_str());
    }
    if (fault != 0 && reason) *reason = std::strerror(fault);
    return fault == 0;
}

} // namespace ROADSLib
