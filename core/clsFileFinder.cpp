#include "clsFileFinder.h"

#include "FolderListing.h"
#include "WildcardMatch.h"

void clsFileFinder::Find(std::string& folder, const std::string& filter, bool subFolders) {
    Files.clear();
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    SearchFolder(folder, filter, subFolders);
}

void clsFileFinder::SearchFolder(const std::string& folder, const std::string& filter, bool subFolders) {
    const std::vector<vn::FolderEntry> entries = vn::ListFolder(folder);
    for (const vn::FolderEntry& e : entries)
        if (!e.isFolder && vn::MatchesWildcard(e.name, filter)) Files.push_back(folder + e.name);
    if (!subFolders) return;
    // A linked folder is not walked: a link back up the tree would be walked without end.
    for (const vn::FolderEntry& e : entries)
        if (e.isFolder && !e.isLink) SearchFolder(folder + e.name + "/", filter, true);
}
