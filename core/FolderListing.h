#pragma once
// The entries directly in a folder, in name order (letters compared without
// regard to case, as the original platform listed them), "." and ".." left out.
// A folder that does not exist or cannot be read lists nothing.
#include <string>
#include <vector>

namespace vn {

struct FolderEntry {
    std::string name;
    bool isFolder = false;
    bool isLink = false; // a symbolic link (isFolder tells what it points to)
};

std::vector<FolderEntry> ListFolder(const std::string& folder);

// A path with every "\" turned into "/", so that old Windows paths work too.
std::string WithSlashes(std::string path);

} // namespace vn
