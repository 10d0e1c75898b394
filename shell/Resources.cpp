#include "Resources.h"

#include "core/AppFolders.h"

#include <filesystem>

namespace vn::shell {

std::string ResourcesFolder() {
    std::error_code ec;
    const std::string beside = vn::ProgramFolder() + "/resources";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    return std::string(VN_SOURCE_TREE) + "/resources";
}

} // namespace vn::shell
