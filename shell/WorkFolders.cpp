#include "WorkFolders.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vn::shell {

namespace {

bool ProcessRunning(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string RandomPart() {
    std::random_device device;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
    return text;
}

} // namespace

std::string MakeWorkFolder(const std::string& temp) {
    std::error_code ec;
    fs::create_directories(temp, ec);
    for (;;) {
        const std::string folder = temp + "/VN" + std::to_string(::getpid()) + "-" + RandomPart();
        if (fs::create_directory(folder, ec)) return folder;
        if (ec) return folder; // the caller's next file operation reports the failure
    }
}

long WorkFolderOwner(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 2, "VN") != 0) return 0;
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos || name.size() - dash - 1 != 8) return 0;
    long pid = 0;
    auto [end, ec] = std::from_chars(name.data() + 2, name.data() + dash, pid);
    return ec == std::errc() && end == name.data() + dash && pid > 0 ? pid : 0;
}

void RemoveAbandonedWorkFolders(const std::string& temp) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp, ec)) {
        const long owner = WorkFolderOwner(entry.path().filename().string());
        if (owner > 0 && owner != ::getpid() && entry.is_directory(ec) && !ProcessRunning(owner))
            fs::remove_all(entry.path(), ec);
    }
}

void RemoveWorkFolder(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
}

} // namespace vn::shell
