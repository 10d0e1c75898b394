#pragma once
// The importer's own log and error box. The library keeps a log of its own,
// "prjVN5FileImporter.LOG" in the per-user application folder, which is switched
// in as the program log while a public member runs (and the host's put back
// after), so failures inside the importer never land in the host's log.
#include <memory>
#include <string>

#include "core/ProgramLog.h"

namespace importer {

inline constexpr const char* kImporterName = "prjVN5FileImporter";

// The importer log's path.
std::string ImporterLogPath();

class ImporterLogScope {
public:
    explicit ImporterLogScope(INIutils::ProgramLogFile& log);
    ~ImporterLogScope();
    ImporterLogScope(const ImporterLogScope&) = delete;
    ImporterLogScope& operator=(const ImporterLogScope&) = delete;

private:
    vn::ProgramLog* previous_;
};

// For a public member's handler, with the failure being handled: logs the
// member's name with the failure, shows the error box with the text followed by
// the failure's description (which names the file), and clears the failure.
void ReportFailure(const char* member, const std::string& boxText);

} // namespace importer
