/*
 * Gives each test its own scratch folder and known model settings, then clears both away. SetUp
 * must run before a path is built, since PathOf joins names to the folder made here. WriteDump
 * returns the path that Index takes, and both work on the one model state that Model() gives the
 * whole process.
 */
#include "TesselFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/PointDump.h"

namespace tessel_test {

void TesselTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would otherwise nest folders.
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps test programs running at the same time apart.
    folder = std::filesystem::temp_directory_path() / ("tessel-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    TESSELLib::ModelState& m = TESSELLib::Model();
    m.debugMode = false;
    m.frameFactor = 0.1;
    m.reportsSuppressed = false;
    m.host = &host;
}

void TesselTest::TearDown() {
    // The whole state goes, so that nothing a test changed (settings, kept
    // records, the walk) reaches the next one, even when the test failed.
    TESSELLib::CloseModelFiles(TESSELLib::Model());
    TESSELLib::ResetModel();
    std::filesystem::remove_all(folder);
}

std::string TesselTest::WriteDump(const std::string& name, const std::vector<std::string>& lines) {
    std::string text = "VN5 Mass Triangulation Dump\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    std::string path = PathOf(name);
    WriteBytes(path, text);
    return path;
}

bool TesselTest::Index(const std::string& path) {
    return TESSELLib::IndexPointDump(TESSELLib::Model(), TESSELLib::ModelFileSet(path));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    // The unsigned char keeps bytes from 0x80 up from being sign-extended into the hash; the
    // product wraps modulo 2^64.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

bool LimitAddressSpaceTo(uint64_t room) {
    long kilobytes = 0; // the address space in use, from /proc/self/status
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmSize:", 7) == 0) kilobytes = std::atol(line + 7);
        std::fclose(status);
    }
    // VmSize is in kilobytes: 200000 with room 1048576 gives 204800000 + 1048576 = 205848576
    // bytes.
    const rlim_t limit = static_cast<rlim_t>(kilobytes) * 1024 + static_cast<rlim_t>(room);
    // The hard limit drops too, so an unprivileged process cannot raise it again; hence the forked
    // child.
    const rlimit tight{limit, limit};
    return kilobytes != 0 && setrlimit(RLIMIT_AS, &tight) == 0;
}

} // namespace tessel_test
