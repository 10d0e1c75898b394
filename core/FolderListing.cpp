#include "FolderListing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vn {
namespace {

bool NameLess(const FolderEntry& a, const FolderEntry& b) {
    return std::lexicographical_compare(
        a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
}

} // namespace

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<FolderEntry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(WithSlashes(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        entries.push_back(
            {it->path().filename().string(), it->is_directory(typeError), it->is_symlink(typeError)});
    }
    std::stable_sort(entries.begin(), entries.end(), NameLess);
    return entries;
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace vn
