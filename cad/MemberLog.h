#pragma once
// Lines in the program's log written by the CAD control: headed by the member
// that writes it, or as they stand.
#include <string>

#include "core/ProgramLog.h"

namespace cad {

inline void Log(const std::string& member, const std::string& text) {
    std::string line = member + ": " + text;
    vn::GetProgramLog().WriteLog(line);
}

// A step of a long operation (start-up, a new drawing, the switch to paper
// space) in the program's log, as it stands.
inline void Trace(const std::string& text) {
    std::string line = text;
    vn::GetProgramLog().WriteLog(line);
}

} // namespace cad
