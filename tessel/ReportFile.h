#pragma once
// The model's text report (.RPT): lines appended through a large buffer, each "\n"
// written as CR LF.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace TESSELLib {

class ReportFile {
public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile() { Close(); }

    // Opens for appending (created when missing), or emptied when `empty`.
    bool Open(const std::string& path, bool empty);
    // Opens for appending only a file that exists; false, and nothing made, else.
    bool OpenPresent(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    bool Append(std::string_view text);
    bool Flush();
    bool Close();

private:
    bool Buffer(std::FILE* file); // takes the file opened, with the large buffer

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::string line_;
};

} // namespace TESSELLib
