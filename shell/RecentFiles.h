#pragma once
// The two recent-file lists: recent projects (list 0, settings section "MRU")
// and recent data files (list 1, "DATAMRU"), entries 1 (newest) to 10 in
// AppGlobals' user settings, written at the user level. Paths are kept as
// written: folder names on this system differ by case, so an upper-cased path
// would name no file; entries are compared without regard to case instead.
#include <string>
#include <vector>

namespace VN5 {

inline constexpr int kRecentFiles = 10;

// Drops entries whose file is gone, puts the path at the head of the chosen
// list (moving it up when it is there already; the oldest entry drops out) and
// writes both lists. A path relative to the current folder is stored in full.
// Error 1450.
void UpdateMRU(const std::string& path, int list);

// The entry an "mru N" or "datamru N" argument names, 1 to 10, read whole by
// the number rule (blanks around it allowed). Anything else ("2abc", "2,0",
// "99", nothing) is refused naming it (vn::CommandRefused; the open project
// stays), never taken as the entry of its leading digits.
int RecentFileEntry(const std::string& keyword, const std::string& argument);

// The menu tools "mru 1".."mru 10" and "datamru 1".."datamru 10": a caption
// "&<n> <file name>" for an entry, hidden for an empty one.
struct RecentFileTool {
    std::string name;
    std::string caption;
    bool visible = false;
};
std::vector<RecentFileTool> MRUTools();

} // namespace VN5
