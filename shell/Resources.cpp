#include "Resources.h"

#include "core/AppFolders.h"

#include <cctype>
#include <filesystem>

namespace vn::shell {

namespace fs = std::filesystem;

std::string ResourcesFolder() {
    std::error_code ec;
    const std::string beside = vn::ProgramFolder() + "/resources";
    if (fs::is_directory(beside, ec)) return beside;
    return std::string(VN_SOURCE_TREE) + "/resources";
}

bool ProvideShippedSymbols(const std::string& symbolsFolder, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(symbolsFolder, ec) || !fs::is_empty(symbolsFolder, ec)) return true;
    for (const fs::directory_entry& entry : fs::directory_iterator(ResourcesFolder(), ec)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (extension != ".VDF" || !entry.is_regular_file(ec)) continue;
        if (!fs::copy_file(entry.path(), fs::path(symbolsFolder) / entry.path().filename(), ec)) {
            error = "The symbol " + entry.path().filename().string() + " was not copied into " +
                    symbolsFolder + ": " + ec.message();
            return false;
        }
    }
    return true;
}

} // namespace vn::shell
