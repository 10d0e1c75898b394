#pragma once
// A fresh folder under the system's temporary folder, removed with everything in
// it when the test ends, and small helpers to fill and read files in it.
#include <filesystem>
#include <map>
#include <string>

namespace vn::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

private:
    std::filesystem::path path_;
};

// Writes the bytes to the file, making its folders.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

// Every file under the folder (relative path with "/") and its bytes: a snapshot to compare.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

} // namespace vn::test
