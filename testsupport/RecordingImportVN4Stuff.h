#pragma once
// Recording fake of the old-file import (survey/hosts/ImportVN4Stuff.h). onImport,
// when set, stands in for what the import does to the library.
#include <functional>
#include <string>
#include <vector>

#include "survey/hosts/ImportVN4Stuff.h"

namespace vn::test {

class RecordingImportVN4Stuff final : public ImportVN4Stuff {
public:
    void ImportOldLibrary(const std::string& file, bool isNew) override {
        calls.push_back({file, isNew});
        if (onImport) onImport(file, isNew);
    }
    void ImportVN4Project(const std::string& file) override { projects.push_back(file); }
    struct Call {
        std::string file;
        bool isNew;
    };
    std::vector<Call> calls;
    std::vector<std::string> projects;
    std::function<void(const std::string&, bool)> onImport;
};

} // namespace vn::test
