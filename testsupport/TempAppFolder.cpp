#include "TempAppFolder.h"

#include "core/AppGlobals.h"
#include "platform/profile/FileContents.h"
#include "platform/profile/PrivateProfile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vn::test {
namespace fs = std::filesystem;

namespace {

void Remember(const char* name, std::string& value, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    if (had) value = v;
}

void Restore(const char* name, const std::string& value, bool had) {
    if (had)
        ::setenv(name, value.c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

TempAppFolder::TempAppFolder() {
    std::string pattern = (fs::temp_directory_path() / "vn-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    Remember("XDG_CONFIG_HOME", oldConfig_, hadConfig_);
    Remember("VARNEL_DATA", oldData_, hadData_);
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    ::setenv("VARNEL_DATA", dataRoot().c_str(), 1);
    fs::create_directories(dataRoot());
    ResetAppState();
    profile::ForgetCachedFiles();
}

TempAppFolder::~TempAppFolder() {
    Restore("XDG_CONFIG_HOME", oldConfig_, hadConfig_);
    Restore("VARNEL_DATA", oldData_, hadData_);
    ResetAppState();
    profile::ForgetCachedFiles();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string TempAppFolder::appFolder() const {
    return root_ + "/config/varnel";
}

std::string TempAppFolder::write(const std::string& relativePath, const std::string& contents) const {
    fs::path path = fs::path(root_) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}

std::string TempAppFolder::read(const std::string& path) {
    return files::ReadWholeFile(path).value_or("<missing>");
}

} // namespace vn::test
