#include "ImporterLog.h"

#include "core/AppFolders.h"
#include "core/VnError.h"

#include <exception>

namespace importer {

std::string ImporterLogPath() {
    return vn::AppFolder() + "/" + kImporterName + ".LOG";
}

ImporterLogScope::ImporterLogScope(INIutils::ProgramLogFile& log) : previous_(&vn::GetProgramLog()) {
    vn::SetProgramLog(&log);
}

ImporterLogScope::~ImporterLogScope() {
    vn::SetProgramLog(previous_);
}

void ReportFailure(const char* member, const std::string& boxText) {
    vn::RecordPendingError(std::current_exception(), member);
    INIutils::WriteLog(std::string_view(member));
    INIutils::ShowErrorBox(boxText + "\r\n" + vn::Err().Description);
    vn::Err().Clear();
}

} // namespace importer
