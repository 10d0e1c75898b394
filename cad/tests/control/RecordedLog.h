#pragma once
// The program log's lines, kept while an instance lives, for tests that check
// what a refusal wrote.
#include "core/VnError.h"

#include <string>
#include <vector>

namespace cad::test {

class RecordedLog final : public vn::ProgramLog {
public:
    RecordedLog() { vn::SetProgramLog(this); }
    ~RecordedLog() override { vn::SetProgramLog(nullptr); }
    void WriteLog(std::string& text) override { lines.push_back(text); }
    void ShowErrorBox(const std::string&) override {}
    bool Has(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

} // namespace cad::test
