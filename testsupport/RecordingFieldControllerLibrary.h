#pragma once
// Recording fake of the data-transfer engine's library object
// (survey/FieldControllerLibrary.h): every call as one line, in order.
#include <stdexcept>
#include <string>
#include <vector>

#include "survey/FieldControllerLibrary.h"

namespace vn::test {

class RecordingFieldControllerLibrary final : public FieldControllerLibrary {
public:
    bool Open(std::intptr_t, const std::string& dataRoot) override {
        record("Open " + dataRoot);
        return openResult;
    }
    bool Version(std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d) override {
        record("Version");
        a = version[0], b = version[1], c = version[2], d = version[3];
        return versionKnown;
    }
    void SetLibraryName(const std::string& name) override { record("Name " + name); }
    void AddFieldCode(const std::string& code) override { record("Code " + code); }
    void SetFieldCodeDescription(const std::string& description) override { record("Desc " + description); }
    void AddNumericAttribute(const std::string& name, const std::string&, double, double, double, int,
                             int) override {
        record("Numeric " + name);
    }
    void AddTextAttribute(const std::string& name, const std::string&, int, int) override {
        record("Text " + name);
    }
    void BuildStructure() override { record("Build"); }
    void Upload() override { record("Upload"); }

    bool openResult = true;
    bool versionKnown = true;
    std::int32_t version[4] = {2, 0, 19, 0};
    std::string failOn; // a call line that throws instead
    std::vector<std::string>* log = &calls;
    std::vector<std::string> calls;

private:
    void record(const std::string& line) {
        log->push_back(line);
        if (!failOn.empty() && line == failOn) throw std::runtime_error("engine refused " + line);
    }
};

} // namespace vn::test
