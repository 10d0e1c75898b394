/*
 * Runs the program from tests as a shell command inside a temporary folder and hands back its
 * output, error text and exit status. A scenario's files are first copied into that folder, then
 * named in the arguments, and the finished command goes through one pipe reader. What a run leaves
 * in the folder is there for the next, so a chain of scenarios can build on one project. A
 * launcher, such as the one that sets processor and memory bounds, is put in front of the program.
 */
#include "HeadlessRun.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include <elf.h>
#include <link.h>
#include <sys/wait.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VN_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VN_HAS_ADDRESS_SANITIZER
#define VN_HAS_ADDRESS_SANITIZER 0
#endif

namespace vn::test {

namespace fs = std::filesystem;

ProgramRun RunCommandLine(const std::string& command) {
    ProgramRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // The status is -1 when the shell itself did not exit normally, for example when a signal
    // ended it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The pipe carries standard output only, so standard error goes to a file that is read once the
// command has ended. The arguments and the launcher reach the shell unquoted: they may hold
// several words and must bring their own quotes.
ProgramRun RunProgram(const TempAppFolder& folder, const std::string& arguments,
                      const std::string& launcher) {
    const std::string errorsFile = folder.root() + "/.program-stderr";
    const std::string command = "cd '" + folder.root() + "' && XDG_CONFIG_HOME='" + folder.root() +
                                "/config' VARNEL_DATA='" + folder.dataRoot() + "' " + launcher +
                                (launcher.empty() ? "" : " ") + "'" VN51_PROGRAM "' " + arguments + " 2>'" +
                                errorsFile + "'";
    ProgramRun run = RunCommandLine(command);
    run.errors = TempAppFolder::read(errorsFile);
    fs::remove(errorsFile);
    return run;
}

namespace {

int FindInterpreter(dl_phdr_info* info, std::size_t, void* found) {
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_INTERP)
            *static_cast<std::string*>(found) =
                reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    return 1; // the program itself only, the first object listed
}

} // namespace

std::string DynamicLoader() {
    std::string path;
    dl_iterate_phdr(FindInterpreter, &path);
    return path;
}

std::string TestDataPath(const std::string& relativePath) {
    return std::string(VN_TESTDATA_DIR) + "/" + relativePath;
}

// The answers and picks files are optional, but a missing script makes copy_file throw.
// "day/import" runs as "import.scr".
ProgramRun RunScenario(const TempAppFolder& folder, const std::string& scenario, const std::string& extra,
                       const std::string& launcher) {
    const std::string name = fs::path(scenario).filename().string();
    std::string arguments = "--headless --script '" + name + ".scr'";
    for (const char* kind : {"answers", "picks"}) {
        const fs::path source = TestDataPath(scenario + "." + kind);
        if (!fs::exists(source)) continue;
        fs::copy_file(source, folder.root() + "/" + name + "." + kind, fs::copy_options::overwrite_existing);
        arguments += std::string(" --") + kind + " '" + name + "." + kind + "'";
    }
    fs::copy_file(TestDataPath(scenario + ".scr"), folder.root() + "/" + name + ".scr",
                  fs::copy_options::overwrite_existing);
    return RunProgram(folder, arguments + (extra.empty() ? "" : " " + extra), launcher);
}

ProgramRun MakeTheDaysProject(const TempAppFolder& folder, const std::vector<std::string>& steps) {
    for (const char* name : {"control.stn", "site.gsi"})
        fs::copy_file(TestDataPath(std::string("day/") + name), folder.root() + "/" + name,
                      fs::copy_options::overwrite_existing);
    ProgramRun run;
    for (const std::string& step : steps) {
        run = RunScenario(folder, step, step == "day/import" ? "" : "Day.VN5");
        if (run.status != 0) {
            // The first failing step ends the chain, its name put before its output.
            run.output = step + ":\n" + run.output;
            return run;
        }
    }
    return run;
}

std::string BoundedLauncher(const RunBounds& bounds) {
    const std::string cpu = "prlimit --cpu=" + std::to_string(bounds.cpuSeconds);
#if defined(__SANITIZE_ADDRESS__) || VN_HAS_ADDRESS_SANITIZER
    // AddressSanitizer reserves a vast address space, so resident memory is bounded instead.
    return "env ASAN_OPTIONS=\"${ASAN_OPTIONS}:hard_rss_limit_mb=" + std::to_string(bounds.memoryMegabytes) +
           "\" " + cpu;
#else
    // The address space holds the libraries and the threads' stacks besides the work.
    constexpr long long kMappedBesides = 3072;
    // Megabytes become bytes: a bound of 1024 gives 4096 << 20 = 4294967296, which needs the
    // constant's long long.
    return cpu + " --as=" + std::to_string((bounds.memoryMegabytes + kMappedBesides) << 20);
#endif
}

} // namespace vn::test
