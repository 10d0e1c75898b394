#include "WorkFolders.h"

#include "core/ProjectArchive.h"
#include "core/QivFiles.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vn::shell {

namespace {

std::string RandomPart() {
    std::random_device device;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
    return text;
}

constexpr const char* kRescuePrefix = "RESCUE-";
constexpr const char* kUndoPrefix = "UNDO-";

std::string ArchiveBeside(const std::string& workFolder, const char* prefix) {
    const fs::path folder(workFolder);
    return (folder.parent_path() / (prefix + folder.filename().string() + ".VN5")).string();
}

bool HoldsData(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0 && !ec;
}

// The owner of a rescue archive's name ("RESCUE-VN<pid>-<hex>.VN5"); 0 for another name.
long RescueArchiveOwner(const std::string& name) {
    const std::size_t prefix = std::char_traits<char>::length(kRescuePrefix);
    if (name.size() <= prefix + 4 || name.compare(0, prefix, kRescuePrefix) != 0 ||
        name.compare(name.size() - 4, 4, ".VN5") != 0)
        return 0;
    return WorkFolderOwner(name.substr(prefix, name.size() - prefix - 4));
}

// The owner of an undo archive's name ("UNDO-VN<pid>-<hex>.VN5"); 0 for another name.
long UndoArchiveOwner(const std::string& name) {
    constexpr std::string_view prefix = kUndoPrefix;
    if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".VN5")) return 0;
    return WorkFolderOwner(name.substr(prefix.size(), name.size() - prefix.size() - 4));
}

} // namespace

bool ProgramRunning(long pid) {
    return Qivutils::ProcessRunning(pid);
}

std::string RescueArchivePath(const std::string& workFolder) {
    return ArchiveBeside(workFolder, kRescuePrefix);
}

std::string UndoArchivePath(const std::string& workFolder) {
    return ArchiveBeside(workFolder, kUndoPrefix);
}

std::string RescueArchiveToOffer(const std::string& workFolder) {
    const fs::path own = RescueArchivePath(workFolder);
    if (HoldsData(own)) return own.string();
    return RescueArchiveLeftBehind(workFolder);
}

std::string RescueArchiveLeftBehind(const std::string& workFolder) {
    const fs::path own = RescueArchivePath(workFolder);
    std::error_code ec;
    fs::path newest;
    fs::file_time_type newestTime{};
    for (const fs::directory_entry& entry : fs::directory_iterator(own.parent_path(), ec)) {
        const long owner = RescueArchiveOwner(entry.path().filename().string());
        if (owner <= 0 || ProgramRunning(owner) || !HoldsData(entry.path())) continue;
        const fs::file_time_type time = entry.last_write_time(ec);
        if (newest.empty() || time > newestTime) newest = entry.path(), newestTime = time;
    }
    return newest.string();
}

bool DiscardRescueLeftBehind(const std::string& archive, const std::string& workFolder) {
    const fs::path file(archive);
    if (archive.empty() || file.parent_path() != fs::path(workFolder).parent_path()) return false;
    const long owner = RescueArchiveOwner(file.filename().string());
    if (owner <= 0 || owner == ::getpid() || ProgramRunning(owner)) return false;
    std::error_code ec;
    return fs::remove(file, ec);
}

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
        const std::string name = entry.path().filename().string();
        const bool folder = entry.is_directory(ec);
        // A folder's undo archive undoes nothing once its program has ended (a
        // rescue archive stays: it is offered).
        // A folder beside a work folder named after it ("<work folder>.import",
        // where an import into a new project reads) is its program's too.
        const long owner = folder ? WorkFolderOwner(name.substr(0, name.find('.'))) : UndoArchiveOwner(name);
        if (owner <= 0 || owner == ::getpid() || ProgramRunning(owner)) continue;
        if (folder)
            fs::remove_all(entry.path(), ec);
        else
            fs::remove(entry.path(), ec);
    }
    // Rescue and undo archives whose save was killed half-way.
    VN5::RemoveLeftoverSavesIn(temp);
}

void RemoveWorkFolder(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
}

} // namespace vn::shell
