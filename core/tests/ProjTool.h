/*
 * Feeds lines of input to a shell command through a temporary file, because popen gives a pipe in
 * one direction only, and turns what the command prints into rows of numbers. ProjNumbers writes
 * values as one such input line.
 */
#pragma once
// Runs one of PROJ's command-line tools over lines of input and reads back the
// numbers of each output line: the independent reference of the geodesy tests.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace vn::test {

inline std::vector<std::vector<double>> RunProjTool(const std::string& command,
                                                    const std::vector<std::string>& input) {
    char path[] = "/tmp/vn_proj_input_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    close(fd);
    {
        std::ofstream out(path);
        for (const std::string& line : input) out << line << '\n';
    }
    // The brackets make the redirection feed the first program of the command even when it is a
    // pipeline.
    FILE* pipe = popen(("(" + command + ") < " + path).c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::vector<std::vector<double>> rows;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        std::istringstream line(buffer);
        std::vector<double> numbers;
        // Reading stops at the first word that is no number: "12.5 3 x 7" gives 12.5 and 3.
        for (double v; line >> v;) numbers.push_back(v);
        if (!numbers.empty()) rows.push_back(numbers);
    }
    const int status = pclose(pipe);
    std::remove(path);
    if (status != 0 || rows.size() != input.size()) throw std::runtime_error("PROJ tool failed: " + command);
    return rows;
}

inline std::string ProjNumbers(std::initializer_list<double> values) {
    std::string line;
    char buffer[40];
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, "%.12f ", v);
        line += buffer;
    }
    return line;
}

} // namespace vn::test
