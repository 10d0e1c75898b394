#pragma once
// Lists what a folder holds: the paths of the entries that match a file pattern,
// a folder's own matches before those of its sub-folders, depth first. Entries
// are taken in name order (letters compared without regard to case), the order
// the system gave on the original platform. Only files are collected; a
// sub-folder whose name matches the pattern is walked, not listed.
#include <string>
#include <vector>

class clsFileFinder {
public:
    // Full paths found by the last Find.
    std::vector<std::string> Files;

    // Empties Files and searches the folder; the folder receives a trailing "/"
    // when it ends in neither "/" nor "\". A folder that does not exist gives no files.
    void Find(std::string& folder, const std::string& filter, bool subFolders);

    // One step of the search: the folder (ending in a separator) and, when asked, its sub-folders.
    void SearchFolder(const std::string& folder, const std::string& filter, bool subFolders);
};
