#pragma once
// The program's command line:
//   VN51 [PROJECT]
//   VN51 --headless --script FILE.scr [--answers FILE] [--picks FILE] [PROJECT]
//   VN51 --list-unbuilt   (the command keywords no subsystem has registered yet)
//   VN51 --list-keywords  (the command keywords a subsystem has registered)
//   VN51 --help           (the usage, exit 0)
// PROJECT is the file opened after start-up. Everything after the options is
// taken whole as that one path (a quoted path keeps its quotes here; start-up
// removes them).
#include <string>
#include <vector>

namespace vn::shell {

struct ProgramOptions {
    bool headless = false;
    bool listUnbuilt = false;
    bool listKeywords = false;
    bool help = false; // --help or -h: the usage is printed and nothing else runs
    std::string script;
    std::string answers;
    std::string picks;
    std::string project;
};

// False with the reason in error for an unknown option, an option missing its
// value, or --headless without --script.
bool ParseProgramOptions(const std::vector<std::string>& arguments, ProgramOptions& options,
                         std::string& error);

inline constexpr const char* kUsage =
    "usage: VN51 [PROJECT]\n"
    "       VN51 --headless --script FILE.scr [--answers FILE] [--picks FILE] [PROJECT]\n"
    "       VN51 --list-unbuilt\n"
    "       VN51 --list-keywords\n"
    "       VN51 --help\n";

} // namespace vn::shell
