/*
 * Works out folder paths from environment variables, the process's own link under /proc and a
 * directory scan, and formats the local time. The functions keep no state between calls. AppFolder
 * alone leans on another of them, SystemTempFolder, when the environment gives it no base.
 */
#include "AppFolders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace vn {
namespace fs = std::filesystem;

std::string AppFolder() {
    fs::path base;
    // A relative XDG_CONFIG_HOME is passed over, since it would make the folder depend on the
    // working directory; HOME need only be non-empty.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".config";
    else
        base = SystemTempFolder();
    fs::path folder = base / "varnel";
    std::error_code ec;
    // A failure here only sets ec: the path is returned all the same, so a returned path does not
    // prove that the folder exists.
    fs::create_directories(folder, ec);
    return folder.string();
}

std::string SystemTempFolder() {
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    return ec || folder.empty() ? std::string("/tmp") : folder.string();
}

std::string StylesFolder(const std::string& dataRoot) {
    return dataRoot + "/STYLES";
}

std::vector<std::string> LibraryFolders(const std::string& dataRoot) {
    std::vector<std::string> folders;
    std::error_code ec;
    // With ec given, a data root that cannot be opened yields the end iterator, so the loop is
    // skipped and the list comes back empty.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dataRoot, ec)) {
        std::string name = entry.path().filename().string();
        // toupper is undefined for negative values, which a plain char holds for non-ASCII bytes;
        // hence the cast.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "STYLES" && entry.is_directory(ec)) folders.push_back(entry.path().string());
    }
    // "STYLES" itself first, the others in name order.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        const bool aExact = a.ends_with("/STYLES"), bExact = b.ends_with("/STYLES");
        return aExact != bExact ? aExact : a < b;
    });
    return folders;
}

std::string ProgramFolder() {
    std::error_code ec;
    // Without a readable link the working directory stands in for the program folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec).string() : exe.parent_path().string();
}

std::string DateTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

} // namespace vn
