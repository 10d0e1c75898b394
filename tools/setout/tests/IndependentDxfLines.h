#pragma once
// The lines of a DXF file as an independent reader (ezdxf, through
// testdata/setout/bg_lines.py and Debian's python3) sees them, one a line:
// "LINE <layer> x1 y1 x2 y2".
#include "HeadlessRun.h"

#include <cstdio>
#include <string>

namespace vn::test {

inline std::string IndependentDxfLines(const std::string& dxf) {
    const std::string command =
        "/usr/bin/python3 '" + TestDataPath("setout/bg_lines.py") + "' '" + dxf + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

} // namespace vn::test
