#pragma once
// Outside readers of what the tests produce: a command's output, and the
// lines of a DXF file as an independent reader (ezdxf, through
// testdata/setout/bg_lines.py and Debian's python3) sees them, one a line:
// "LINE <layer> x1 y1 x2 y2".
#include "testsupport/HeadlessRun.h"

#include <cstdio>
#include <string>

namespace vn::test {

// What a command line prints (standard output and errors), byte for byte.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n); // bytes, NULs too
        pclose(pipe);
    }
    return out;
}

inline std::string IndependentDxfLines(const std::string& dxf) {
    return CommandOutput("/usr/bin/python3 '" + TestDataPath("setout/bg_lines.py") + "' '" + dxf + "'");
}

} // namespace vn::test
