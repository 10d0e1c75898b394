#pragma once
// One line in the program's log, headed by the control member that writes it.
#include <string>

#include "core/ProgramLog.h"

namespace cad {

inline void Log(const std::string& member, const std::string& text) {
    std::string line = member + ": " + text;
    vn::GetProgramLog().WriteLog(line);
}

} // namespace cad
