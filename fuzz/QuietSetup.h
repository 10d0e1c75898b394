#pragma once
// Quiets the program's message boxes and log once per process, for the readers
// that tell the user about a bad file; settings and data files go to the
// scratch folder.
#include "FuzzSupport.h"
#include "QuietHost.h"

#include <cstdlib>

namespace fuzz {

inline void QuietProgram() {
    static QuietMessages messages;
    static QuietLog log;
    static const bool done = [] {
        ::setenv("XDG_CONFIG_HOME", (Scratch() / "config").c_str(), 1);
        ::setenv("VARNEL_DATA", (Scratch() / "data").c_str(), 1);
        vn::SetMessageRoutine(&messages);
        vn::SetProgramLog(&log);
        return true;
    }();
    (void)done;
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
