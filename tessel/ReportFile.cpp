#include "ReportFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace TESSELLib {

bool ReportFile::Open(const std::string& path, bool empty) {
    Close();
    return Buffer(std::fopen(path.c_str(), empty ? "wb" : "ab"));
}

bool ReportFile::OpenPresent(const std::string& path) {
    Close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    std::FILE* file = ::fdopen(fd, "ab");
    if (!file) ::close(fd);
    return Buffer(file);
}

bool ReportFile::Buffer(std::FILE* file) {
    file_ = file;
    if (!file_) return false;
    buffer_.resize(1 << 20);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    return true;
}

bool ReportFile::Append(std::string_view text) {
    if (!file_) return false;
    line_.clear();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            line_.append(text.substr(at));
            break;
        }
        line_.append(text.substr(at, end - at)).append("\r\n");
        at = end + 1;
    }
    return std::fwrite(line_.data(), 1, line_.size(), file_) == line_.size();
}

bool ReportFile::Flush() {
    return !file_ || (std::fflush(file_) == 0 && !std::ferror(file_));
}

bool ReportFile::Close() {
    if (!file_) return true;
    bool ok = Flush();
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

} // namespace TESSELLib
