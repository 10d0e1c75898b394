#pragma once
// Temporary files and folders of the file tests, unique per process and test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace cadengine::testing {

inline std::string TempPath(const std::string& name) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return (std::filesystem::temp_directory_path() /
            ("vn_cad_" + std::to_string(::getpid()) + "_" + test + "_" + name))
        .string();
}

// A fresh folder, removed at the end of the test.
class TempFolder {
public:
    TempFolder() : path_(TempPath("folder")) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    size_t FileCount() const {
        using It = std::filesystem::directory_iterator;
        return static_cast<size_t>(std::distance(It(path_), It()));
    }

private:
    std::filesystem::path path_;
};

} // namespace cadengine::testing
