// Times the program VN51 run headless: start-up to a ready command line (a
// one-command script, the whole process from start to exit, median of runs),
// and a script of 100,000 zooms through the dispatcher with the feedback, the
// command log and the undo bracket included; the log the run saves is read back
// and its entries counted, so a run that dispatched nothing fails. Targets:
// start-up under 0.3 s, over 50,000 commands per second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchLimits.h"

namespace fs = std::filesystem;

namespace {

struct Sandbox {
    fs::path root = fs::temp_directory_path() / ("vn-bench-shell-" + std::to_string(::getpid()));
    Sandbox() {
        fs::create_directories(root / "config/varnel");
        fs::create_directories(root / "data/styles");
        std::ofstream(root / "data/styles/Master.LIB") << "library\r\n";
        std::ofstream(root / "config/varnel/varnel.ini")
            << "[FOLDERS]\r\nMASTERLIB=" << (root / "data/styles/Master.LIB").string() << "\r\n";
    }
    ~Sandbox() { fs::remove_all(root); }
    std::string Project() const { return (root / "run.VN5").string(); }
    // "ze" a number of times; the last ones save the project so its log can be counted.
    std::string Script(const std::string& name, int commands, bool save = false) const {
        std::ofstream script(root / name, std::ios::binary);
        for (int i = 0; i < commands; ++i) script << "ze\r\n";
        if (save) script << "saveas " << Project() << "\r\n";
        return (root / name).string();
    }
};

double RunSeconds(const Sandbox& box, const std::string& script) {
    const std::string command = "XDG_CONFIG_HOME='" + (box.root / "config").string() + "' VARNEL_DATA='" +
                                (box.root / "data").string() + "' '" VN51_PROGRAM "' --headless --script '" +
                                script + "' >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) std::fprintf(stderr, "VN51 ended with status %d\n", status);
    return seconds;
}

// The zooms in the saved project's command log.
long LoggedCommands(const Sandbox& box) {
    std::FILE* pipe = ::popen(("unzip -p '" + box.Project() + "' QivWSPH.BIN").c_str(), "r");
    if (!pipe) return 0;
    const std::string entry = "Command Executed : ze\r\n";
    std::string log;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) log.append(buffer, n);
    ::pclose(pipe);
    long count = 0;
    for (std::size_t at = log.find(entry); at != std::string::npos; at = log.find(entry, at + entry.size()))
        ++count;
    return count;
}

} // namespace

int main() {
    Sandbox box;
    const std::string one = box.Script("one.scr", 1);
    std::vector<double> startups;
    for (int i = 0; i < 7; ++i) startups.push_back(RunSeconds(box, one));
    std::sort(startups.begin(), startups.end());
    const double startup = startups[startups.size() / 2];
    std::printf(
        "start-up to a ready command line and exit (median of 7): %.3f s for 1 command (target < 0.3 s)\n",
        startup);

    constexpr int kCommands = 100000;
    const double total = RunSeconds(box, box.Script("many.scr", kCommands, true));
    const double rate = kCommands / std::max(total - startup, 1e-9);
    const long logged = LoggedCommands(box);
    std::printf("script of %d commands (%ld logged): %.3f s in all, %.0f commands/s after start-up (target > "
                "50000)\n",
                kCommands, logged, total, rate);
    vn::bench::Limits limits;
    limits.Require("the saved log holds every command (" + std::to_string(logged) + " of " +
                       std::to_string(kCommands) + ")",
                   logged == kCommands);
    limits.AtMost("start-up seconds", startup, 0.3);
    limits.AtLeast("commands a second", rate, 50000);
    return limits.ExitStatus();
}
