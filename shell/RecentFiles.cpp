#include "RecentFiles.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

namespace VN5 {

namespace {

using Entries = std::array<std::string, 11>; // [1]..[10]

bool SameFile(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// Position by position, an entry naming no file is dropped and the ones behind
// it move up; the entry moved into a checked place is not checked again.
void DropDeadEntries(Entries& entries) {
    for (int i = 1; i <= kRecentFiles; ++i) {
        if (Exists(entries[i])) continue;
        for (int j = i; j < kRecentFiles; ++j) entries[j] = entries[j + 1];
        entries[kRecentFiles].clear();
    }
}

void PutAtHead(Entries& entries, const std::string& path) {
    int p = kRecentFiles + 1;
    for (int i = 1; i <= kRecentFiles; ++i)
        if (SameFile(entries[i], path)) {
            p = i;
            break;
        }
    for (int i = std::min(p, kRecentFiles); i > 1; --i) entries[i] = entries[i - 1];
    entries[1] = path;
}

void Write(const Entries& entries, const char* section) {
    for (int i = 1; i <= kRecentFiles; ++i) VN5SetINI(section, std::to_string(i), entries[i], UserLevel);
}

// The full path of a file named relative to the current folder: an entry must
// still name its file when the program next runs from another folder.
std::string FullPath(const std::string& path) {
    const std::string native = Qivutils::NativePath(path);
    std::error_code ec;
    if (native.empty() || native.front() == '/') return native;
    const std::filesystem::path full = std::filesystem::absolute(native, ec);
    return ec ? native : full.lexically_normal().string();
}

} // namespace

void UpdateMRU(const std::string& newPath, int list) {
    // A copy: the caller may pass an entry of the list that is about to move.
    const std::string path = FullPath(newPath);
    vn::Guarded("UpdateMRU", 1450, [&] {
        vn::UserSettings& user = vn::App().UserSettings;
        DropDeadEntries(user.strMRU);
        DropDeadEntries(user.strDataMRU);
        if (list == 0) PutAtHead(user.strMRU, path);
        if (list == 1) PutAtHead(user.strDataMRU, path);
        Write(user.strMRU, "MRU");
        Write(user.strDataMRU, "DATAMRU");
    });
}

int RecentFileEntry(const std::string& keyword, const std::string& argument) {
    const std::string typed = vb::Trim(argument);
    if (typed.empty()) vn::RefuseInput(keyword + ": which entry? Give its number, 1 to 10");
    const double entry = vn::TypedNumber(keyword, typed);
    if (entry != std::floor(entry) || entry < 1 || entry > kRecentFiles)
        vn::RefuseInput(keyword + ": there is no entry " + typed + " (the list holds 1 to 10)");
    return static_cast<int>(entry);
}

std::vector<RecentFileTool> MRUTools() {
    const vn::UserSettings& user = vn::App().UserSettings;
    std::vector<RecentFileTool> tools;
    for (int n = 1; n <= kRecentFiles; ++n)
        for (auto [prefix, entries] :
             {std::pair{"mru ", &user.strMRU}, std::pair{"datamru ", &user.strDataMRU}}) {
            const std::string& entry = (*entries)[n];
            RecentFileTool tool{prefix + std::to_string(n), {}, !entry.empty()};
            if (tool.visible) tool.caption = "&" + std::to_string(n) + " " + Qivutils::GetFileName(entry);
            tools.push_back(std::move(tool));
        }
    return tools;
}

} // namespace VN5
